/*
 * Runs the preset manager's save and delete under system_calls::Recording, which lists the file
 * system calls made while it lives and can hand each call to a callback, one returning -1 with
 * errno set making that call fail. The tests check that a save syncs its bytes before renaming
 * them into place and syncs the folder afterwards, which sync failures fail the save, and that a
 * project restored in the middle of a save or delete keeps its own preset name. The fixture gives
 * each test an empty preset folder and a fresh processor, destroying the processor before the
 * folder goes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "SystemCalls.h"
#include "engine/KalvorAudioProcessor.h"
#include "engine/StateChunkBytes.h"
#include "presets/TestPresetFolder.h"

namespace
{
using system_calls::Call;

// One line per call: name and path, then "-> newPath" for calls with a second path and the byte
// count for calls with a size of zero or more.
juce::String describe (const std::vector<Call>& calls)
{
    juce::StringArray lines;
    for (const auto& call : calls)
        lines.add (call.name + " " + call.path + (call.newPath.isNotEmpty() ? " -> " + call.newPath : juce::String())
                   + (call.size >= 0 ? " (" + juce::String (call.size) + " bytes)" : juce::String()));
    return "calls made:\n" + lines.joinIntoString ("\n");
}

bool isSync (const Call& call)
{
    return call.name == "fsync" || call.name == "fdatasync";
}

juce::File presetFile (const juce::String& name)
{
    return PresetManager::defaultDirectory.getChildFile (name + ".preset");
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    (void) file.loadFileAsData (bytes);
    return bytes;
}

// The folder's names sorted and joined with "|", so a temporary file left behind shows as an extra
// name beside "Song.preset".
juce::String entriesInFolder()
{
    juce::StringArray names;
    for (const auto& child : PresetManager::defaultDirectory.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        names.add (child.getFileName());
    names.sort (false);
    return names.joinIntoString ("|");
}
} // namespace

class InterposedPresetTest : public WithEmptyPresetFolder<>
{
protected:
    void SetUp() override
    {
        WithEmptyPresetFolder<>::SetUp();
        processor = std::make_unique<KalvorAudioProcessor>();
    }

    void TearDown() override
    {
        // The processor, and the preset manager in it, goes before the folder it may still write
        // to.
        processor.reset();
        WithEmptyPresetFolder<>::TearDown();
    }

    PresetManager& store() { return *processor->presetManager; }

    void setInput (float value)
    {
        auto* parameter = processor->apvts.getParameter ("INPUT");
        // convertTo0to1 lets the tests give INPUT in its own units, for example 5.0.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    float input() const { return processor->apvts.getRawParameterValue ("INPUT")->load(); }

    // The INPUT value a preset file holds, and the name in it.
    static std::pair<double, juce::String> contentOf (const juce::String& name)
    {
        // An unparseable file, or one with no INPUT entry, yields 0 and "<unreadable>", which
        // fails the comparisons with a readable message.
        const auto xml = juce::XmlDocument::parse (presetFile (name));
        if (xml == nullptr || xml->getChildByAttribute ("id", "INPUT") == nullptr)
            return { 0.0, "<unreadable>" };
        return { xml->getChildByAttribute ("id", "INPUT")->getDoubleAttribute ("value"), xml->getStringAttribute ("presetName") };
    }

    std::unique_ptr<KalvorAudioProcessor> processor;
};

//==============================================================================
// A power cut or a kernel crash keeps what was synced and the journal of the folder; a
// file renamed over a preset before its bytes were synced can come back empty, costing
// both the old preset and the new.
TEST_F (InterposedPresetTest, ASavesBytesAreOnTheDiskBeforeTheyTakeThePresetsNameAndTheRenameIsMadeToLast)
{
    for (const auto replacing : { false, true })
    {
        SCOPED_TRACE (replacing ? "replacing a preset" : "a new preset");
        // Different INPUT values for the two passes, so the second save really replaces the first.
        setInput (replacing ? 3.0f : 1.0f);

        system_calls::Recording recording;
        ASSERT_EQ (store().savePreset ("Song"), PresetFile::Problem::none);
        const auto calls = recording.calls();

        const auto renamed = std::find_if (calls.begin(), calls.end(), [] (const Call& call) {
            return call.name == "rename" && juce::File (call.newPath) == presetFile ("Song");
        });
        ASSERT_NE (renamed, calls.end()) << "the preset was not renamed into place\n" << describe (calls);

        // The finished preset's size: the sync must have been made on the file the rename moved
        // from, when it already held all these bytes.
        const auto wholeSize = presetFile ("Song").getSize();
        EXPECT_TRUE (std::any_of (calls.begin(), renamed, [&] (const Call& call) {
            return isSync (call) && juce::File (call.path) == juce::File (renamed->path) && call.size == wholeSize;
        })) << "the file was not synced, whole, before it took the preset's name\n" << describe (calls);

        // Only calls after the rename count, since syncing the folder earlier would not keep the
        // rename.
        EXPECT_TRUE (std::any_of (renamed, calls.end(), [] (const Call& call) {
            return isSync (call) && juce::File (call.path) == PresetManager::defaultDirectory;
        })) << "the folder was not synced after the rename\n" << describe (calls);
    }
}

TEST_F (InterposedPresetTest, ASyncThatFailsFailsTheSaveAndSaysWhyButTheFoldersDoesNot)
{
    setInput (1.0f);
    ASSERT_EQ (store().savePreset ("Song"), PresetFile::Problem::none);
    const auto before = bytesOf (presetFile ("Song"));

    const struct
    {
        const char* what;
        bool ofTheFolder; // or of the preset's own file
        int error;
        PresetFile::Problem problem;
    } cases[] = {
        { "an input/output error", false, EIO, PresetFile::Problem::other },
        { "a full disk", false, ENOSPC, PresetFile::Problem::diskFull },
        { "a quota", false, EDQUOT, PresetFile::Problem::diskFull },
        { "a file system with no sync to do", false, EINVAL, PresetFile::Problem::none },
        { "the folder's sync failing", true, EIO, PresetFile::Problem::none },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from the same saved preset, name and a changed INPUT, so a failed save
        // can be told apart from a successful one.
        ASSERT_TRUE (presetFile ("Song").replaceWithData (before.getData(), before.getSize()));
        processor->apvts.state.setProperty ("presetName", "Before", nullptr);
        setInput (5.0f);

        auto failed = 0;
        auto problem = PresetFile::Problem::none;
        {
            // Only syncs of the case's target fail: of the folder when ofTheFolder is set,
            // otherwise of any other path.
            const system_calls::Recording recording ([&] (const Call& call) {
                if (! isSync (call) || (juce::File (call.path) == PresetManager::defaultDirectory) != c.ofTheFolder)
                    return 0;
                ++failed;
                errno = c.error;
                return -1;
            });
            // The recording ends before the checks, so the checks' own file calls are neither
            // failed nor counted.
            problem = store().savePreset ("Song");
        }

        EXPECT_GT (failed, 0) << "no sync to fail";
        EXPECT_EQ (problem, c.problem);
        EXPECT_EQ (entriesInFolder(), "Song.preset") << "a temporary file was left";

        // EINVAL from the file's sync and any failure of the folder's sync let the save stand: the
        // new bytes and name are in place.
        if (c.problem == PresetFile::Problem::none)
        {
            EXPECT_EQ (contentOf ("Song"), std::make_pair (5.0, juce::String ("Song")));
            EXPECT_EQ (store().getCurrentPreset(), "Song");
        }
        else
        {
            // A failed save leaves the old preset's bytes untouched and the current preset name
            // where it was.
            EXPECT_TRUE (bytesOf (presetFile ("Song")) == before) << "the preset it was to replace changed";
            EXPECT_EQ (store().getCurrentPreset(), "Before");
        }
    }
}

// A host may restore a project on another thread at any moment, here at the worst one: as
// the preset's file takes its name, or goes.
TEST_F (InterposedPresetTest, AProjectRestoredWhileAPresetIsSavedOrDeletedKeepsItsOwnName)
{
    const auto project = state_chunk::withText ("<PARAMETERS presetName=\"Restored\"><PARAM id=\"INPUT\" value=\"-9\"/></PARAMETERS>");
    // Each callback restores the project from inside the named call on the "Mine" preset,
    // comparing the destination path for a rename and the path for anything else, then lets the
    // call go on.
    const auto restoreAt = [&] (const char* callName) {
        return [&, callName] (const Call& call) {
            if (call.name == callName && juce::File (call.name == "rename" ? call.newPath : call.path) == presetFile ("Mine"))
                processor->setStateInformation (project.getData(), (int) project.getSize());
            return 0;
        };
    };

    setInput (5.0f);
    {
        const system_calls::Recording recording (restoreAt ("rename"));
        ASSERT_EQ (store().savePreset ("Mine"), PresetFile::Problem::none);
    }
    // The restore happened mid-save, so it must win: the preset name and INPUT are the project's,
    // while the file still holds what was saved.
    EXPECT_EQ (store().getCurrentPreset(), "Restored") << "the restored project took the saved preset's name";
    EXPECT_FLOAT_EQ (input(), -9.0f);
    EXPECT_EQ (contentOf ("Mine"), std::make_pair (5.0, juce::String ("Mine")));

    setInput (5.0f);
    // Saving again makes "Mine" the current preset, so the delete below has a current name it
    // could clear.
    ASSERT_EQ (store().savePreset ("Mine"), PresetFile::Problem::none);
    ASSERT_EQ (store().getCurrentPreset(), "Mine");
    {
        const system_calls::Recording recording (restoreAt ("unlink"));
        ASSERT_EQ (store().deletePreset ("Mine"), PresetFile::Problem::none);
    }
    EXPECT_FALSE (presetFile ("Mine").exists());
    EXPECT_EQ (store().getCurrentPreset(), "Restored") << "the restored project lost its name to the delete";
    EXPECT_FLOAT_EQ (input(), -9.0f);
}
