/*
 * Tests PresetFile's reading, replacing, removing and sweeping of stale temporary files against
 * real files in one folder under the test home. Each test starts with that folder emptied and made
 * again, and removes it afterwards. Entries that could make a read block or never end, such as a
 * fifo or a link to /dev/zero, are first read in a child process under an alarm. A full disk, a
 * read-only folder and an overlong name are provoked with a file size limit, a ReadOnlyFolder and
 * a long name, and the folder listing shows whether a temporary file was left.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

#include "presets/ChildProcessChecks.h"
#include "presets/PresetFile.h"
#include "presets/ReadOnlyFolder.h"
#include "presets/TestPresetFolder.h"

namespace
{
// A block of size bytes, all set to fill, so a comparison can tell one content from another by
// length and letter.
juce::MemoryBlock bytesOf (size_t size, char fill = 'x')
{
    juce::MemoryBlock bytes (size);
    bytes.fillWith (static_cast<juce::uint8> (fill));
    return bytes;
}

juce::String contentOf (const juce::File& file)
{
    // A failed load leaves the block empty, so a missing file reads as an empty string.
    juce::MemoryBlock bytes;
    (void) file.loadFileAsData (bytes);
    return bytes.toString();
}
} // namespace

class PresetFileTest : public ::testing::Test
{
protected:
    // Under the test home, and the same for every run: a child process that re-runs the test
    // up to a death test finds, empties and fills the same folder.
    void SetUp() override
    {
        const auto unsafe = TestPresetFolder::whyThisHomeIsUnsafe();
        // A fatal assertion in SetUp stops the test before anything is written or removed.
        ASSERT_TRUE (unsafe.isEmpty()) << "refusing to write under HOME: " << unsafe;
        folder = TestPresetFolder::testHome().getChildFile ("PresetFileTest");
        // Clears whatever an earlier or killed run left, so every test starts from an empty
        // folder.
        TestPresetFolder::removeEverythingAt (folder);
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { TestPresetFolder::removeEverythingAt (folder); }

    juce::File entry (const char* name) const { return folder.getChildFile (name); }

    // The false means an entry that already exists is not overwritten.
    bool makeLink (const char* name, const juce::File& target) const { return target.createSymbolicLink (entry (name), false); }

    juce::String entriesInFolder() const
    {
        juce::StringArray names;
        // Not recursive. Hidden names are included, so a leftover temporary file starting with a
        // dot shows up here.
        for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (child.getFileName());
        // Sorted case-sensitively and joined with "|", so the result does not depend on the order
        // the file system lists entries in.
        names.sort (false);
        return names.joinIntoString ("|");
    }

    juce::File folder;
};

//==============================================================================
TEST_F (PresetFileTest, ReadsOnlyRegularFilesAndNeverMoreThanTheCap)
{
    // Must come before EXPECT_RETURNS_IN_TIME; its reason is given where it is defined.
    ChildProcessChecks::useFreshChildProcesses();

    const auto atCap = bytesOf (PresetFile::largestBytes);
    ASSERT_TRUE (entry ("empty").create());
    ASSERT_TRUE (entry ("at cap").replaceWithData (atCap.getData(), atCap.getSize()));
    const auto overCap = bytesOf (PresetFile::largestBytes + 1);
    ASSERT_TRUE (entry ("over cap").replaceWithData (overCap.getData(), overCap.getSize()));
    // A link to a regular file counts as one and is read through.
    ASSERT_TRUE (makeLink ("link to at cap", entry ("at cap")));
    ASSERT_TRUE (entry ("folder").createDirectory());
    ASSERT_EQ (mkfifo (entry ("fifo").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (makeLink ("link to fifo", entry ("fifo")));
    // Character devices: /dev/zero would never reach end of file, and /dev/null would read as
    // empty.
    ASSERT_TRUE (makeLink ("link to dev zero", juce::File ("/dev/zero")));
    ASSERT_TRUE (makeLink ("link to dev null", juce::File ("/dev/null")));
    ASSERT_TRUE (makeLink ("dangling link", entry ("gone")));

    struct Case
    {
        const char* name;
        bool regular;
        bool read;
        // 0 for every case that is refused: a failed read must leave the buffer empty.
        size_t size; // of what is read
    };

    const Case cases[] {
        { "empty", true, true, 0 },
        { "at cap", true, true, PresetFile::largestBytes },
        { "link to at cap", true, true, PresetFile::largestBytes },
        { "over cap", true, false, 0 },
        { "folder", false, false, 0 },
        { "fifo", false, false, 0 },
        { "link to fifo", false, false, 0 },
        { "link to dev zero", false, false, 0 },
        { "link to dev null", false, false, 0 },
        { "dangling link", false, false, 0 },
        { "missing", false, false, 0 },
    };

    const auto readEveryCase = [&] {
        juce::MemoryBlock bytes;
        for (const auto& c : cases)
            (void) PresetFile::read (entry (c.name), bytes);
    };
    // Every read runs first in the child, so a read that blocks on the fifo or runs on through
    // /dev/zero fails the test instead of stalling it.
    EXPECT_RETURNS_IN_TIME (readEveryCase());

    if (HasFailure())
        return; // here it would hang as well

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (PresetFile::isRegularFile (entry (c.name)), c.regular);

        // Starts with 9 bytes so the test sees read replace them on success and clear them on
        // failure.
        juce::MemoryBlock bytes ("left over", 9);
        EXPECT_EQ (PresetFile::read (entry (c.name), bytes), c.read);
        EXPECT_EQ (bytes.getSize(), c.size);

        // Only the cases that read the at-cap file have a size above 0, so comparing with atCap
        // checks the exact bytes.
        if (c.size > 0)
        {
            EXPECT_TRUE (bytes == atCap) << "other bytes than the file's";
        }
    }
}

TEST_F (PresetFileTest, ReplacesTheTargetByExactlyTheBytesOrNotAtAllAndSaysWhy)
{
    using Problem = PresetFile::Problem;
    const auto target = entry ("Target.preset");
    const auto before = bytesOf (600, 'o');
    const auto after = bytesOf (757, 'n');

    // The same call creates a missing file and replaces an existing one.
    EXPECT_EQ (PresetFile::replace (target, before), Problem::none) << "a new file";
    EXPECT_EQ (contentOf (target), before.toString());
    EXPECT_EQ (PresetFile::replace (target, after), Problem::none) << "an existing file";
    EXPECT_EQ (contentOf (target), after.toString());
    // One entry only: the replace left no temporary file beside the target.
    EXPECT_EQ (entriesInFolder(), "Target.preset");

    // A full disk or a quota: nothing, or only part of the new bytes, reach the disk.
    for (const rlim_t limit : { rlim_t (0), rlim_t (512), rlim_t (after.getSize() - 1) })
    {
        SCOPED_TRACE ("file size limit " + juce::String (static_cast<juce::int64> (limit)));
        // Each round starts from the old 600 bytes. That file is already larger than 512, but the
        // limit only stops writes that grow a file past it.
        ASSERT_TRUE (target.replaceWithData (before.getData(), before.getSize()));

        auto problem = Problem::none;
        {
            // The limit and the ignored signal last only for this block, so the checks below and
            // the next round write without them.
            ChildProcessChecks::FileSizeLimit limited (limit);
            ASSERT_TRUE (limited.wasApplied());
            problem = PresetFile::replace (target, after);
        }

        EXPECT_EQ (problem, Problem::diskFull);
        EXPECT_EQ (contentOf (target), before.toString());
        EXPECT_EQ (entriesInFolder(), "Target.preset") << "a temporary file was left";
    }

    // A folder the user may not write.
    {
        const ReadOnlyFolder readOnly (folder);
        ASSERT_TRUE (readOnly.isInForce()) << "the folder could not be made read-only";
        // Replacing and removing both need to change the folder's entries, so both fail on a
        // folder that cannot be written, even though the file itself is unchanged.
        EXPECT_EQ (PresetFile::replace (target, after), Problem::folderNotWritable);
        EXPECT_EQ (PresetFile::remove (target), Problem::folderNotWritable);
    }
    EXPECT_EQ (contentOf (target), before.toString());
    EXPECT_EQ (entriesInFolder(), "Target.preset");

    // A name longer than a file name may be: the file system says so at the last step.
    EXPECT_EQ (PresetFile::replace (folder.getChildFile (juce::String::repeatedString ("n", 249) + ".preset"), after),
               Problem::nameTooLong);
    EXPECT_EQ (entriesInFolder(), "Target.preset") << "a temporary file was left";

    // A folder in the target's place cannot be replaced.
    ASSERT_TRUE (target.deleteFile());
    // The target is now a folder that is not empty, which cannot be renamed over.
    ASSERT_TRUE (target.getChildFile ("inside").create());
    EXPECT_EQ (PresetFile::replace (target, after), Problem::other);
    EXPECT_TRUE (target.isDirectory());
    EXPECT_EQ (entriesInFolder(), "Target.preset") << "a temporary file was left";
}

TEST_F (PresetFileTest, AReplacedFileKeepsItsPermissionsAndANewOneGetsTheUsualOnes)
{
    const auto target = entry ("Target.preset");
    const auto bytes = bytesOf (300);
    // Only the permission bits, or -1 when stat fails.
    const auto permissionsOf = [] (const juce::File& file) {
        struct stat info {};
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? static_cast<int> (info.st_mode & 0777) : -1;
    };

    // A preset its owner keeps private stays private, a shared one shared.
    const auto octal = [] (mode_t mode) { return "0" + juce::String (std::to_string ((mode >> 6) & 7) + std::to_string ((mode >> 3) & 7) + std::to_string (mode & 7)); };

    for (const mode_t kept : { 0600u, 0640u, 0664u, 0644u, 0444u })
    {
        SCOPED_TRACE ("a file of mode " + octal (kept));
        // Ten bytes first, so the replace below has to change the content and not just leave it.
        ASSERT_TRUE (target.replaceWithData (bytes.getData(), 10));
        ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), kept), 0);

        EXPECT_EQ (PresetFile::replace (target, bytes), PresetFile::Problem::none);
        EXPECT_EQ (contentOf (target), bytes.toString());
        // The replaced file takes over the old file's mode, including the read-only 0444.
        EXPECT_EQ (permissionsOf (target), static_cast<int> (kept));
    }

    // A new file is made as any file is, the user's mask applied.
    for (const mode_t mask : { 022u, 077u, 002u })
    {
        SCOPED_TRACE ("a new file under the mask " + octal (mask));
        ASSERT_TRUE (target.deleteFile());
        // The previous mask is restored right after the call, before any check can stop the test.
        const auto previousMask = ::umask (mask);
        const auto problem = PresetFile::replace (target, bytes);
        ::umask (previousMask);

        EXPECT_EQ (problem, PresetFile::Problem::none);
        // A new file starts at 0644 before the mask: 022 gives 0644, 077 gives 0600, and 002
        // leaves 0644.
        EXPECT_EQ (permissionsOf (target), static_cast<int> (0644u & ~mask));
    }
}

TEST_F (PresetFileTest, RemovesOnlyTheTemporaryFilesOfSavesThatEndedLongAgo)
{
    const auto now = juce::Time::getCurrentTime();
    // One minute past the stale age, so these count as stale.
    const auto longAgo = now - PresetFile::temporaryFilesGoStaleAfter - juce::RelativeTime::minutes (1.0);
    // Five minutes short of the stale age, so this one must be kept.
    const auto lately = now - PresetFile::temporaryFilesGoStaleAfter + juce::RelativeTime::minutes (5.0);

    const struct
    {
        const char* name;
        juce::Time modified;
    } files[] = {
        { ".saving-old.tmp", longAgo },     // a save killed long ago
        { ".saving-recent.tmp", lately },   // maybe another instance's save still running
        { "old.tmp", longAgo },             // not one of ours
        { ".saving-old.preset", longAgo },  // a preset, whatever its name
        { "x.saving-old.tmp", longAgo },
    };

    for (const auto& file : files)
    {
        ASSERT_TRUE (entry (file.name).replaceWithText ("x"));
        ASSERT_TRUE (entry (file.name).setLastModificationTime (file.modified)) << file.name;
    }
    // A folder matches the name pattern but must be kept, because only regular files are removed.
    ASSERT_TRUE (entry (".saving-folder.tmp").createDirectory());
    ASSERT_TRUE (entry (".saving-folder.tmp").setLastModificationTime (longAgo));

    PresetFile::removeStaleTemporaryFiles (folder);

    // Of all the entries, only ".saving-old.tmp" is gone: it alone has the ".saving-" prefix, the
    // ".tmp" suffix, is a regular file and is older than the stale age.
    EXPECT_EQ (entriesInFolder(), ".saving-folder.tmp|.saving-old.preset|.saving-recent.tmp|old.tmp|x.saving-old.tmp");
}
