#include "presets/PresetFile.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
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
#endif
} // namespace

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

bool PresetFile::replace (const juce::File& target, const juce::MemoryBlock& bytes)
{
    // The temporary file goes when this goes out of scope, unless it has become the target.
    const juce::TemporaryFile temporary (target, temporaryFileBeside (target));

    return writeWhole (temporary.getFile(), bytes) && temporary.overwriteTargetFileWithTemporary();
}

juce::File PresetFile::temporaryFileBeside (const juce::File& target)
{
    // Beside the target, so that the move is a rename on one file system; hidden, and ending
    // in ".tmp", so that no folder listing takes it for a preset.
    return target.getParentDirectory().getNonexistentChildFile (".saving-" + juce::Uuid().toString(), ".tmp", false);
}

bool PresetFile::writeWhole (const juce::File& file, const juce::MemoryBlock& bytes)
{
    {
        juce::FileOutputStream out (file);

        // A short write (a full disk, a file-size limit) is no error to the stream: only
        // the size on the disk shows it, checked below.
        if (! out.openedOk() || ! out.write (bytes.getData(), bytes.getSize()))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return file.getSize() == static_cast<juce::int64> (bytes.getSize());
}
