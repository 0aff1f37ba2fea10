#include "presets/PresetFile.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <optional>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
#if JUCE_WINDOWS
// Pipes and devices do not live in ordinary folders on Windows: an entry that exists and
// is no folder is a file.
bool isRegularEntry (const juce::File& file)
{
    return file.existsAsFile();
}

bool readAtMost (const juce::File& file, size_t limit, juce::MemoryBlock& bytes)
{
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    (void) in.readIntoMemoryBlock (bytes, static_cast<juce::pointer_sized_int> (limit));
    return in.getStatus().wasOk();
}

// The framework passes on no cause of a failure here; the name's length and the folder's
// access tell the ones a user can do something about.
PresetFile::Problem likelyCause (const juce::File& file)
{
    constexpr size_t longestFileName = 255; // in UTF-16 units

    if (file.getFileName().toUTF16().length() > longestFileName)
        return PresetFile::Problem::nameTooLong;

    if (! file.getParentDirectory().hasWriteAccess())
        return PresetFile::Problem::folderNotWritable;

    return PresetFile::Problem::other;
}

PresetFile::Problem writeWhole (const juce::File& file, const juce::MemoryBlock& bytes)
{
    {
        juce::FileOutputStream out (file);

        if (! out.openedOk())
            return likelyCause (file);

        if (! out.write (bytes.getData(), bytes.getSize()))
            return PresetFile::Problem::diskFull;

        out.flush();

        if (out.getStatus().failed())
            return PresetFile::Problem::diskFull;
    }

    // A short write is no error to the stream: only the size on the disk shows it.
    return file.getSize() == static_cast<juce::int64> (bytes.getSize()) ? PresetFile::Problem::none
                                                                         : PresetFile::Problem::diskFull;
}

PresetFile::Problem replaceThroughTemporary (const juce::File& target, const juce::File& temporaryFile,
                                             const juce::MemoryBlock& bytes)
{
    // The temporary file goes when this goes out of scope, unless it has become the target.
    // The move is tried a few times, as a scanner may hold the target open for a moment.
    const juce::TemporaryFile temporary (target, temporaryFile);

    if (const auto problem = writeWhole (temporary.getFile(), bytes); problem != PresetFile::Problem::none)
        return problem;

    return temporary.overwriteTargetFileWithTemporary() ? PresetFile::Problem::none : likelyCause (target);
}

PresetFile::Problem removeEntry (const juce::File& file)
{
    return file.deleteFile() ? PresetFile::Problem::none : likelyCause (file);
}
#else
bool isRegularEntry (const juce::File& file)
{
    // stat follows links: a link to a preset is a preset, a link to /dev/zero is not.
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

bool readAtMostFrom (int descriptor, size_t limit, juce::MemoryBlock& bytes)
{
    bytes.setSize (limit);
    size_t total = 0;

    while (total < limit)
    {
        const auto got = ::read (descriptor, static_cast<char*> (bytes.getData()) + total, limit - total);

        if (got == 0)
            break;

        if (got < 0 && errno != EINTR)
            return false;

        if (got > 0)
            total += static_cast<size_t> (got);
    }

    bytes.setSize (total);
    return true;
}

bool readAtMost (const juce::File& file, size_t limit, juce::MemoryBlock& bytes)
{
    // Opened without blocking, so that a FIFO put in the file's place after the check cannot
    // hold the message thread; checked again on the open descriptor before a byte is read.
    const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (descriptor < 0)
        return false;

    struct stat info {};
    const auto ok = ::fstat (descriptor, &info) == 0 && S_ISREG (info.st_mode)
                    && readAtMostFrom (descriptor, limit, bytes);
    ::close (descriptor);
    return ok;
}

PresetFile::Problem problemOf (int error)
{
    switch (error)
    {
        case EACCES:
        case EPERM:
        case EROFS:
        case ENOENT:
        case ENOTDIR:
            return PresetFile::Problem::folderNotWritable;
        case ENAMETOOLONG:
            return PresetFile::Problem::nameTooLong;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: // a file-size limit, which a user meets as a full disk
            return PresetFile::Problem::diskFull;
        default:
            return PresetFile::Problem::other;
    }
}

PresetFile::Problem writeAll (int descriptor, const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const char*> (bytes.getData());

    for (size_t written = 0; written < bytes.getSize();)
    {
        const auto result = ::write (descriptor, data + written, bytes.getSize() - written);

        if (result < 0 && errno != EINTR)
            return problemOf (errno);

        // A write that takes nothing and names no cause has run out of room.
        if (result == 0)
            return PresetFile::Problem::diskFull;

        if (result > 0)
            written += static_cast<size_t> (result);
    }

    return PresetFile::Problem::none;
}

// The permission bits of the preset a save replaces, so that a re-saved preset stays as
// private, or as shared, as its owner made it; none for a new one.
std::optional<mode_t> permissionsOf (const juce::File& target)
{
    struct stat info {};

    if (::stat (target.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
        return std::nullopt;

    return info.st_mode & 0777;
}

// What a file system that keeps nothing in a cache of its own answers a sync with.
bool meansNoSyncToDo (int error)
{
    return error == EINVAL || error == ENOTSUP || error == ENOSYS
          #if EOPNOTSUPP != ENOTSUP
           || error == EOPNOTSUPP
          #endif
        ;
}

// Waits until what was written to the descriptor is on the disk, or the file system says
// it has no sync to do; false when the sync failed. On macOS a plain fsync leaves the
// bytes in the drive's own cache, which a power cut loses, so the full sync comes first;
// where it is refused (network and some external volumes refuse it) the plain one still
// has to succeed.
bool syncToDisk (int descriptor)
{
   #if JUCE_MAC
    if (::fcntl (descriptor, F_FULLFSYNC) == 0)
        return true;
   #endif

    while (::fsync (descriptor) != 0)
    {
        if (errno == EINTR)
            continue;

        return meansNoSyncToDo (errno);
    }

    return true;
}

// Written with the system's calls, not the framework's stream: only they tell why a write
// or its sync failed, and a write cut short by a full disk or a size limit shows as one.
PresetFile::Problem writeWhole (const juce::File& file, const juce::MemoryBlock& bytes, std::optional<mode_t> permissions)
{
    // Made with the replaced file's permissions from the start, so that a private preset is
    // never readable by others, not even for a moment.
    const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                    permissions.value_or (0644));

    if (descriptor < 0)
        return problemOf (errno);

    // The user's mask applies to a new file only: the bits it took off a kept one go back.
    // Best kept, not required: a file system without permission bits refuses to change them.
    if (permissions.has_value())
        (void) ::fchmod (descriptor, *permissions);

    auto problem = writeAll (descriptor, bytes);

    if (problem == PresetFile::Problem::none && ! syncToDisk (descriptor))
        problem = problemOf (errno);

    if (::close (descriptor) != 0 && problem == PresetFile::Problem::none)
        problem = problemOf (errno);

    return problem;
}

// Makes the rename itself last through a crash. Once the rename is done the folder holds
// the whole preset, old or new, under its name, so a failure here fails no save.
void syncFolderOf (const juce::File& file)
{
    const auto descriptor = ::open (file.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (descriptor >= 0)
    {
        (void) syncToDisk (descriptor);
        ::close (descriptor);
    }
}

PresetFile::Problem replaceThroughTemporary (const juce::File& target, const juce::File& temporaryFile,
                                             const juce::MemoryBlock& bytes)
{
    // The temporary file is on the disk, synced, before it takes the target's name: a crash
    // right after the rename must not leave an empty preset in place of both the old and the new.
    auto problem = writeWhole (temporaryFile, bytes, permissionsOf (target));

    // A rename replaces the target in one step: it holds either the old preset or the new one.
    if (problem == PresetFile::Problem::none
        && ::rename (temporaryFile.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        problem = problemOf (errno);

    if (problem == PresetFile::Problem::none)
        syncFolderOf (target);
    else
        (void) ::unlink (temporaryFile.getFullPathName().toRawUTF8());

    return problem;
}

PresetFile::Problem removeEntry (const juce::File& file)
{
    return ::unlink (file.getFullPathName().toRawUTF8()) == 0 ? PresetFile::Problem::none : problemOf (errno);
}
#endif
} // namespace

const juce::String PresetFile::temporaryPrefix { ".saving-" };
const juce::String PresetFile::temporarySuffix { ".tmp" };
const juce::RelativeTime PresetFile::temporaryFilesGoStaleAfter { juce::RelativeTime::hours (1.0) };

bool PresetFile::isRegularFile (const juce::File& file)
{
    return isRegularEntry (file);
}

bool PresetFile::read (const juce::File& file, juce::MemoryBlock& bytes)
{
    bytes.reset();

    // One byte more than allowed tells a file at the limit from a larger one, whatever
    // size the entry claims (a link to /dev/zero claims none).
    if (! isRegularEntry (file) || ! readAtMost (file, largestBytes + 1, bytes) || bytes.getSize() > largestBytes)
    {
        bytes.reset();
        return false;
    }

    return true;
}

PresetFile::Problem PresetFile::replace (const juce::File& target, const juce::MemoryBlock& bytes)
{
    return replaceThroughTemporary (target, temporaryFileBeside (target), bytes);
}

PresetFile::Problem PresetFile::remove (const juce::File& file)
{
    return removeEntry (file);
}

void PresetFile::removeStaleTemporaryFiles (const juce::File& folder)
{
    const auto staleBefore = juce::Time::getCurrentTime() - temporaryFilesGoStaleAfter;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, temporaryPrefix + "*" + temporarySuffix))
        if (isRegularEntry (file) && file.getLastModificationTime() < staleBefore)
            (void) removeEntry (file);
}

juce::File PresetFile::temporaryFileBeside (const juce::File& target)
{
    // Beside the target, so that the move is a rename on one file system; hidden, and ending
    // in ".tmp", so that no folder listing takes it for a preset.
    return target.getParentDirectory().getNonexistentChildFile (temporaryPrefix + juce::Uuid().toString(), temporarySuffix, false);
}
