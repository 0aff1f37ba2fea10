/*
 * Tests PresetManager through a KalvorAudioProcessor whose presetManager works on
 * PresetManager::defaultDirectory under the test home. SetUp empties that folder and builds a
 * fresh processor, so each test starts with no presets and default parameters. The INPUT parameter
 * is set to a distinct value before each save and shows which preset a load brought in. The tests
 * cover listing, stepping with next and previous, saving, loading and deleting, the Problem each
 * failure reports, names and projects that would reach outside the folder, hostile or malformed
 * files, and saves that are cut short or killed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <map>
#include <sys/stat.h>

#include "engine/KalvorAudioProcessor.h"
#include "engine/StateChunkBytes.h"
#include "presets/ChildProcessChecks.h"
#include "presets/ReadOnlyFolder.h"
#include "presets/TestPresetFolder.h"

namespace
{
// Built on first use: the store's statics belong to another translation unit.
juce::Identifier presetNameId()
{
    return juce::Identifier (PresetManager::presetNameProperty);
}

using TestPresetFolder::removeEverythingAt;
using TestPresetFolder::testHome;
using TestPresetFolder::whyThisHomeIsUnsafe;

float normalised (juce::RangedAudioParameter& parameter, float value)
{
    // Takes a value in the parameter's own units and gives the 0 to 1 form that
    // setValueNotifyingHost expects.
    return parameter.convertTo0to1 (value);
}

// A preset document as another program (or an older version) might have written it.
juce::String presetText (const juce::String& rootTag, const juce::String& presetName, float input)
{
    // Written with CRLF line ends and version 1.0.1, in the layout of what the store writes, with
    // presetName free to differ from the file's name.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<" + rootTag + " presetName=\"" + presetName
           + "\" version=\"1.0.1\">\r\n  <PARAM id=\"INPUT\" value=\"" + juce::String (input)
           + "\"/>\r\n</" + rootTag + ">\r\n";
}

// Every file under a folder with its size and content, to show that nothing outside changed.
std::map<juce::String, juce::String> snapshotOf (const juce::File& folder)
{
    std::map<juce::String, juce::String> files;

    // Recursive. Each path maps to the file's text, or to "<dir>" for a folder, so two snapshots
    // differ if anything was created, removed or rewritten.
    for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
        files[file.getFullPathName()] = file.isDirectory() ? juce::String ("<dir>") : file.loadFileAsString();

    return files;
}
} // namespace

class PresetManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto unsafe = whyThisHomeIsUnsafe();
        ASSERT_TRUE (unsafe.isEmpty()) << "refusing to touch the preset folder: " << unsafe;
        // Emptied before the processor is built, because building it creates the folder when it is
        // missing.
        emptyPresetFolder();
        processor = std::make_unique<KalvorAudioProcessor>();
    }

    void TearDown() override
    {
        // The processor goes first, then the files, and these are only removed while the home
        // still counts as safe.
        processor.reset();

        if (whyThisHomeIsUnsafe().isEmpty())
            emptyPresetFolder();
    }

    static void emptyPresetFolder() { TestPresetFolder::empty(); }

    static juce::File folderFile (const juce::String& fileName)
    {
        // Joined by hand: getChildFile would take a name such as "~draft.preset" for one in a home folder.
        return juce::File (PresetManager::defaultDirectory.getFullPathName() + juce::File::getSeparatorString() + fileName);
    }

    static juce::String textOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        (void) file.loadFileAsData (bytes);
        return bytes.toString();
    }

    static int entriesInFolder()
    {
        // Counts folders and hidden entries too, so a leftover temporary file or stray folder
        // raises the count.
        return PresetManager::defaultDirectory.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*");
    }

    static void writePresetFile (const juce::String& fileName, const juce::String& text)
    {
        // An ASSERT in a helper returns only from the helper; the calling test goes on.
        ASSERT_TRUE (folderFile (fileName).replaceWithText (text)) << "could not write " << fileName;
    }

    PresetManager& store() { return *processor->presetManager; }

    void setParameter (const char* id, float value)
    {
        auto* parameter = processor->apvts.getParameter (id);
        parameter->setValueNotifyingHost (normalised (*parameter, value));
    }

    float parameter (const char* id) const { return processor->apvts.getRawParameterValue (id)->load(); }
    // Read straight from the state tree, so it can be checked apart from what getCurrentPreset
    // reports.
    juce::String statePresetName() const { return processor->apvts.state[presetNameId()].toString(); }

    // Saves a preset whose INPUT value tells it apart from the others.
    void savePresetWithInput (const juce::String& name, float input)
    {
        // A save makes its name current, so after this the preset is the current one.
        setParameter ("INPUT", input);
        store().savePreset (name);
    }

    std::unique_ptr<KalvorAudioProcessor> processor;
};

//==============================================================================
TEST_F (PresetManagerTest, EmptyOrMissingFolderListsNothingAndStepsNowhere)
{
    for (const auto folderIsMissing : { false, true })
    {
        SCOPED_TRACE (folderIsMissing ? "missing folder" : "empty folder");

        if (folderIsMissing)
        {
            // The second round deletes the folder that the first round left empty.
            ASSERT_TRUE (PresetManager::defaultDirectory.deleteRecursively());
        }

        setParameter ("INPUT", 3.0f);
        EXPECT_TRUE (store().getAllPresets().isEmpty());
        // -1 is the index reported when nothing is loaded; the INPUT check below shows the
        // parameters stayed as they were.
        EXPECT_EQ (store().loadNextPreset(), -1);
        EXPECT_EQ (store().loadPreviousPreset(), -1);
        EXPECT_FLOAT_EQ (parameter ("INPUT"), 3.0f);
        EXPECT_EQ (store().getCurrentPreset(), "");
    }
}

TEST_F (PresetManagerTest, TheStoreCreatesAMissingFolder)
{
    // Removes the parent as well, so the new processor must create the whole path.
    ASSERT_TRUE (PresetManager::defaultDirectory.getParentDirectory().deleteRecursively());
    processor = std::make_unique<KalvorAudioProcessor>();
    EXPECT_TRUE (PresetManager::defaultDirectory.isDirectory());
}

TEST_F (PresetManagerTest, OnePresetIsLoadedAgainByNextAndPrevious)
{
    savePresetWithInput ("Only", 4.0f);

    setParameter ("INPUT", -2.0f);
    // With a single preset, both directions land on index 0 and load it again.
    EXPECT_EQ (store().loadNextPreset(), 0);
    EXPECT_FLOAT_EQ (parameter ("INPUT"), 4.0f) << "next";

    setParameter ("INPUT", -2.0f);
    EXPECT_EQ (store().loadPreviousPreset(), 0);
    EXPECT_FLOAT_EQ (parameter ("INPUT"), 4.0f) << "previous";
    EXPECT_EQ (store().getCurrentPreset(), "Only");
}

TEST_F (PresetManagerTest, NextAndPreviousStepFromTheCurrentNameAndWrapAround)
{
    savePresetWithInput ("low", -9.0f);
    savePresetWithInput ("mid", 1.0f);
    savePresetWithInput ("high", 8.0f);

    // The folder's own order, whatever it is, is the order stepped through.
    const auto listed = store().getAllPresets();
    ASSERT_EQ (listed.size(), 3);
    const auto last = listed.size() - 1;

    struct Case
    {
        juce::String current;
        int next;
        int previous;
    };

    // From a name that is not listed, next starts at the first preset and previous at the last.
    // From a listed name, both step one place and wrap at the ends: with three presets, listed[1]
    // goes to 2 and 0, and the last goes to 0 and last - 1.
    const Case cases[] = {
        { "", 0, last },
        { "unknown", 0, last },
        { listed[0].toUpperCase(), 0, last }, // letter case counts: not listed
        { listed[0], 1, last },
        { listed[1], 2, 0 },
        { listed[last], 0, last - 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("current name \"" + c.current + "\"");

        // Set straight on the tree, so the step starts from this name whatever was loaded before.
        processor->apvts.state.setProperty (presetNameId(), c.current, nullptr);
        EXPECT_EQ (store().loadNextPreset(), c.next) << "next";
        EXPECT_EQ (store().getCurrentPreset(), listed[c.next]);

        processor->apvts.state.setProperty (presetNameId(), c.current, nullptr);
        EXPECT_EQ (store().loadPreviousPreset(), c.previous) << "previous";
        EXPECT_EQ (store().getCurrentPreset(), listed[c.previous]);
    }
}

TEST_F (PresetManagerTest, ListsPresetFilesOnlyIncludingHiddenAndDottedNames)
{
    writePresetFile ("a.b.preset", presetText ("PARAMETERS", "a.b", 5.0f));
    writePresetFile (".hidden.preset", presetText ("PARAMETERS", ".hidden", 6.0f));
    // Files whose names stand for no valid preset name ("", "." and ".."): what the list
    // shows must load and delete under its name, and these could do neither.
    writePresetFile (".preset", presetText ("PARAMETERS", "", 1.0f));
    writePresetFile ("..preset", presetText ("PARAMETERS", ".", 1.0f));
    writePresetFile ("...preset", presetText ("PARAMETERS", "..", 1.0f));
    writePresetFile ("notes.txt", "not a preset");
    writePresetFile ("preset", "no extension");
    writePresetFile ("upper.PRESETX", "another extension");
    // A folder with the extension is not listed, and the preset inside "sub" is not found because
    // only the top level is searched.
    ASSERT_TRUE (folderFile ("folder.preset").createDirectory());
    ASSERT_TRUE (folderFile ("sub").createDirectory());
    writePresetFile ("sub/inner.preset", presetText ("PARAMETERS", "inner", 7.0f));

    auto listed = store().getAllPresets();
    // Sorted, so the result does not depend on the folder's order.
    listed.sort (false);
    EXPECT_EQ (listed.joinIntoString ("|"), ".hidden|a.b");

    for (const auto& [name, input] : { std::pair<juce::String, float> { "a.b", 5.0f }, { ".hidden", 6.0f } })
    {
        SCOPED_TRACE (name);
        store().loadPreset (name);
        EXPECT_FLOAT_EQ (parameter ("INPUT"), input);
        EXPECT_EQ (store().getCurrentPreset(), name);
    }
}

TEST_F (PresetManagerTest, SavingUnderAnExistingNameReplacesItsFile)
{
    savePresetWithInput ("Same", 2.0f);
    // The second save overwrites the first file, so the name is listed once and loads the later
    // value.
    savePresetWithInput ("Same", -7.0f);
    EXPECT_EQ (store().getAllPresets(), juce::StringArray ({ "Same" }));

    setParameter ("INPUT", 0.0f);
    store().loadPreset ("Same");
    EXPECT_FLOAT_EQ (parameter ("INPUT"), -7.0f);
}

TEST_F (PresetManagerTest, AFailedSaveLeavesTheCurrentNameAndTheFilesAsTheyWereAndSaysWhy)
{
    using Problem = PresetFile::Problem;
    savePresetWithInput ("Before", 4.0f);
    const auto before = textOf (folderFile ("Before.preset"));

    // With ".preset" this is 256 bytes, past the usual 255-byte limit on a file name.
    const juce::String tooLong = juce::String::repeatedString ("n", 249); // 256 bytes with the extension

    const struct
    {
        const char* cause;
        juce::String name;
        Problem expected;
        // Returns the ReadOnlyFolder that keeps the folder read-only for as long as it lives, or
        // nothing for cases that do not need one.
        std::function<std::unique_ptr<ReadOnlyFolder>()> provoke;
        // RLIM_INFINITY means no limit is applied in that case.
        rlim_t fileSizeLimit;
    } cases[] = {
        { "read-only folder", "Before", Problem::folderNotWritable,
          [] { return std::make_unique<ReadOnlyFolder> (PresetManager::defaultDirectory); }, RLIM_INFINITY },
        { "read-only folder, new name", "Other", Problem::folderNotWritable,
          [] { return std::make_unique<ReadOnlyFolder> (PresetManager::defaultDirectory); }, RLIM_INFINITY },
        { "file name over 255 bytes", tooLong, Problem::nameTooLong, nullptr, RLIM_INFINITY },
        { "full disk", "Before", Problem::diskFull, nullptr, 512 },
        { "full disk, new name", "Other", Problem::diskFull, nullptr, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.cause);
        setParameter ("INPUT", -8.0f);

        auto problem = Problem::none;
        {
            // Kept alive until the end of this block, together with any size limit, so the checks
            // below run on a folder that is writable again.
            const auto readOnly = c.provoke != nullptr ? c.provoke() : nullptr;
            ASSERT_TRUE (readOnly == nullptr || readOnly->isInForce()) << "the folder could not be made read-only";
            std::optional<ChildProcessChecks::FileSizeLimit> limited;
            if (c.fileSizeLimit != RLIM_INFINITY)
            {
                ASSERT_TRUE (limited.emplace (c.fileSizeLimit).wasApplied());
            }
            problem = store().savePreset (c.name);
        }

        EXPECT_EQ (problem, c.expected);
        // A failed save must not rename the current preset, neither in the store nor in the tree.
        EXPECT_EQ (store().getCurrentPreset(), "Before");
        EXPECT_EQ (statePresetName(), "Before");
        EXPECT_EQ (store().getAllPresets().joinIntoString ("|"), "Before");
        EXPECT_EQ (textOf (folderFile ("Before.preset")), before);
        EXPECT_EQ (entriesInFolder(), 1) << "a temporary file was left behind";

        // The project saved next names the preset in effect.
        KalvorAudioProcessor reopened;
        juce::MemoryBlock chunk;
        processor->getStateInformation (chunk);
        reopened.setStateInformation (chunk.getData(), (int) chunk.getSize());
        EXPECT_EQ (reopened.presetManager->getCurrentPreset(), "Before");
    }

    // What is in the way of the file, or of the folder.
    ASSERT_TRUE (folderFile ("Blocked.preset").getChildFile ("inside").create());
    EXPECT_EQ (store().savePreset ("Blocked"), Problem::other);
    EXPECT_EQ (statePresetName(), "Before");
    EXPECT_TRUE (folderFile ("Blocked.preset").isDirectory());

    ASSERT_TRUE (PresetManager::defaultDirectory.deleteRecursively());
    // A plain file where the folder should be cannot be used or replaced, so the save reports
    // folderNotWritable and leaves the file alone.
    ASSERT_TRUE (PresetManager::defaultDirectory.replaceWithText ("in the folder's place"));
    EXPECT_EQ (store().savePreset ("Nowhere"), Problem::folderNotWritable);
    EXPECT_EQ (statePresetName(), "Before");
    EXPECT_EQ (PresetManager::defaultDirectory.loadFileAsString(), "in the folder's place");
    // Nothing is listed, since the folder's path now names a file.
    EXPECT_TRUE (store().getAllPresets().isEmpty());
}

TEST_F (PresetManagerTest, AFolderRemovedMeanwhileIsMadeAgainBySaving)
{
    // The folder and its parent vanish after the processor was built, so the save has to create
    // both again.
    ASSERT_TRUE (PresetManager::defaultDirectory.getParentDirectory().deleteRecursively());
    EXPECT_EQ (store().savePreset ("Again"), PresetFile::Problem::none);
    EXPECT_EQ (store().getAllPresets().joinIntoString ("|"), "Again");
    EXPECT_EQ (store().getCurrentPreset(), "Again");
}

TEST_F (PresetManagerTest, AFailedDeleteKeepsThePresetCurrentAndSaysWhy)
{
    savePresetWithInput ("Kept", 4.0f);

    auto problem = PresetFile::Problem::none;
    {
        const ReadOnlyFolder readOnly (PresetManager::defaultDirectory);
        ASSERT_TRUE (readOnly.isInForce()) << "the folder could not be made read-only";
        // The ReadOnlyFolder is destroyed at the end of this block, so the checks below see a
        // writable folder again.
        problem = store().deletePreset ("Kept");
    }

    EXPECT_EQ (problem, PresetFile::Problem::folderNotWritable);
    EXPECT_EQ (store().getCurrentPreset(), "Kept");
    // The file is still listed because the delete changed nothing on disk.
    EXPECT_EQ (store().getAllPresets().joinIntoString ("|"), "Kept");
}

TEST_F (PresetManagerTest, ALoadedPresetIsNamedAfterItsFileAndKeepsItsRootAsWritten)
{
    // Both spellings of the root tag are tried, and each is kept as written after loading.
    for (const auto* rootTag : { "PARAMETERS", "Parameters" })
    {
        SCOPED_TRACE (rootTag);
        writePresetFile ("FileName.preset", presetText (rootTag, "NameInside", 6.5f));
        setParameter ("INPUT", 0.0f);

        store().loadPreset ("FileName");

        EXPECT_FLOAT_EQ (parameter ("INPUT"), 6.5f);
        // The name comes from the file's name, not from the presetName written inside the file.
        EXPECT_EQ (statePresetName(), "FileName");
        EXPECT_EQ (store().getCurrentPreset(), "FileName");
        EXPECT_EQ (processor->apvts.state.getType().toString(), rootTag);
    }
}

TEST_F (PresetManagerTest, AFileWithAnotherRootIsRefusedAndTheProjectStaysRestorable)
{
    // A root tag of another name, with and without a parameter in it, must be refused either way.
    for (const auto* foreign : { "<NOTES/>", "<?xml version=\"1.0\"?><Notes presetName=\"x\"><PARAM id=\"INPUT\" value=\"9\"/></Notes>" })
    {
        SCOPED_TRACE (foreign);
        // A fresh processor for each round, so the refused load starts from a tree that nothing
        // else has changed.
        processor = std::make_unique<KalvorAudioProcessor>();
        writePresetFile ("Foreign.preset", foreign);
        setParameter ("INPUT", 4.0f);
        // Set by hand so the test sees whether the refused load leaves the current name alone.
        processor->apvts.state.setProperty (presetNameId(), "Mine", nullptr);

        store().loadPreset ("Foreign");

        EXPECT_FLOAT_EQ (parameter ("INPUT"), 4.0f);
        EXPECT_EQ (store().getCurrentPreset(), "Mine");
        EXPECT_EQ (processor->apvts.state.getType().toString(), "PARAMETERS");

        // The project saved now opens in a fresh instance, and this one still takes a project.
        juce::MemoryBlock chunk;
        processor->getStateInformation (chunk);
        KalvorAudioProcessor reopened;
        reopened.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
        EXPECT_FLOAT_EQ (reopened.apvts.getRawParameterValue ("INPUT")->load(), 4.0f);
        EXPECT_EQ (reopened.presetManager->getCurrentPreset(), "Mine");

        KalvorAudioProcessor other;
        other.apvts.getParameter ("INPUT")->setValueNotifyingHost (other.apvts.getParameter ("INPUT")->convertTo0to1 (-7.0f));
        juce::MemoryBlock otherChunk;
        other.getStateInformation (otherChunk);
        // After the refused load, this instance must still take a state chunk and apply what it
        // holds.
        processor->setStateInformation (otherChunk.getData(), static_cast<int> (otherChunk.getSize()));
        EXPECT_FLOAT_EQ (parameter ("INPUT"), -7.0f);
    }
}

TEST_F (PresetManagerTest, AnUnreadablePresetChangesNothing)
{
    juce::MemoryBlock binary;

    // 4096 bytes copied from the loop counter, which cannot be read as text.
    for (int i = 0; i < 4096; ++i)
        binary.append (&i, 1);

    // Well-formed, but larger than any preset the store writes.
    const auto oversized = presetText ("PARAMETERS", juce::String::repeatedString ("x", 5 * 1024 * 1024), 9.0f);
    // Just over 256 KB in all, since the 256 KB name comes with the XML around it.
    const auto overLimit = presetText ("PARAMETERS", juce::String::repeatedString ("x", 256 * 1024), 9.0f);
    juce::MemoryOutputStream manyNames;
    manyNames << "<PARAMETERS";
    // Attribute names a0, a1 and so on are added until the text passes 3 MB.
    for (int i = 0; manyNames.getDataSize() < 3 * 1024 * 1024; ++i)
        manyNames << " a" << i << "=\"\"";
    manyNames << "/>";

    struct Case
    {
        const char* what;
        std::function<void()> write;
    };

    const Case cases[] = {
        { "text that is not XML", [] { writePresetFile ("Broken.preset", "this is no XML <at all"); } },
        { "an empty file", [] { writePresetFile ("Broken.preset", ""); } },
        { "binary bytes", [&] { ASSERT_TRUE (folderFile ("Broken.preset").replaceWithData (binary.getData(), binary.getSize())); } },
        { "an oversized file", [&] { writePresetFile ("Broken.preset", oversized); } },
        { "a file of more than 256 KB", [&] { writePresetFile ("Broken.preset", overLimit); } },
        { "three megabytes of distinct attribute names", [&] { writePresetFile ("Broken.preset", manyNames.toString()); } },
        { "a folder of that name", [] { ASSERT_TRUE (folderFile ("Broken.preset").createDirectory()); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Removes the last case's entry, whether a file or a folder, so the next one can be
        // written.
        removeEverythingAt (folderFile ("Broken.preset"));
        c.write();
        setParameter ("INPUT", -4.0f);
        // Set by hand so each case checks that a failed load leaves this name in place.
        processor->apvts.state.setProperty (presetNameId(), "Before", nullptr);

        store().loadPreset ("Broken");

        EXPECT_FLOAT_EQ (parameter ("INPUT"), -4.0f);
        EXPECT_EQ (store().getCurrentPreset(), "Before");
        EXPECT_EQ (processor->apvts.state.getType().toString(), "PARAMETERS");
    }
}

TEST_F (PresetManagerTest, LoadingOrDeletingAMissingPresetChangesNothing)
{
    setParameter ("INPUT", 1.5f);
    processor->apvts.state.setProperty (presetNameId(), "Current", nullptr);

    store().loadPreset ("Missing");
    store().deletePreset ("Missing");
    store().loadPreset ("");
    store().deletePreset ("");
    // An empty name saves nothing: no file appears and the list stays empty.
    store().savePreset ("");

    EXPECT_FLOAT_EQ (parameter ("INPUT"), 1.5f);
    EXPECT_EQ (store().getCurrentPreset(), "Current");
    EXPECT_TRUE (store().getAllPresets().isEmpty());
}

TEST_F (PresetManagerTest, DeletingTheCurrentPresetLeavesNoneCurrent)
{
    savePresetWithInput ("Keep", 1.0f);
    savePresetWithInput ("Gone", 2.0f);
    // The later save made "Gone" current.
    ASSERT_EQ (store().getCurrentPreset(), "Gone");

    store().deletePreset ("Gone");

    // Deleting the current preset removes its file and clears the name in both the store and the
    // tree.
    EXPECT_FALSE (folderFile ("Gone.preset").exists());
    EXPECT_EQ (store().getCurrentPreset(), "");
    EXPECT_EQ (statePresetName(), "");
    EXPECT_EQ (store().getAllPresets(), juce::StringArray ({ "Keep" }));
}

TEST_F (PresetManagerTest, DeletingAnotherPresetKeepsTheCurrentOne)
{
    savePresetWithInput ("Gone", 2.0f);
    savePresetWithInput ("Keep", 1.0f);

    // The bar deletes the name it read as current; a host may have restored a project since.
    const auto restored = state_chunk::withText ("<PARAMETERS presetName=\"Restored\"><PARAM id=\"INPUT\" value=\"-9\"/></PARAMETERS>");
    const struct
    {
        const char* what;
        std::function<void()> makeCurrent;
        const char* current;
    } cases[] = {
        { "another preset current", [this] { store().loadPreset ("Keep"); }, "Keep" },
        { "a project restored since", [&] { processor->setStateInformation (restored.getData(), (int) restored.getSize()); }, "Restored" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Saved again each round, which also makes "Gone" current before makeCurrent moves the
        // current name elsewhere.
        savePresetWithInput ("Gone", 2.0f);
        c.makeCurrent();

        EXPECT_EQ (store().deletePreset ("Gone"), PresetFile::Problem::none);
        EXPECT_FALSE (folderFile ("Gone.preset").exists());
        // Deleting a preset that is no longer current leaves whatever name is current now.
        EXPECT_EQ (store().getCurrentPreset(), juce::String (c.current));
    }
}

TEST_F (PresetManagerTest, AHostStateRestoreRebindsTheCurrentName)
{
    KalvorAudioProcessor other;
    // The name is set on the other instance, which then writes it into a project chunk.
    other.apvts.state.setProperty (presetNameId(), "From the project", nullptr);
    juce::MemoryBlock chunk;
    other.getStateInformation (chunk);

    processor->setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
    EXPECT_EQ (store().getCurrentPreset(), "From the project");

    // The name is bound to the restored tree: saving names that tree, not the one it replaced.
    store().savePreset ("Renamed");
    EXPECT_EQ (statePresetName(), "Renamed");
    // The save renames only this instance's restored tree, not the tree of the instance the chunk
    // came from.
    EXPECT_EQ (other.presetManager->getCurrentPreset(), "From the project");
}

TEST_F (PresetManagerTest, AFreshInstanceIsWrittenAsExpected)
{
    // A fresh processor has every parameter at its default, so the file's bytes can be given in
    // full.
    store().savePreset ("Fresh");

    // The framework keeps the parameter nodes in the order of their identifiers.
    const juce::String expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<PARAMETERS presetName=\"Fresh\" version=\"1.0.1\">\r\n"
        "  <PARAM id=\"BLEND\" value=\"50.0\"/>\r\n"
        "  <PARAM id=\"BYPASS\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"COMP\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"COMPBYPASS\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"COMPDW\" value=\"100.0\"/>\r\n"
        "  <PARAM id=\"DISTORBYPASS\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"EQ\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"EQBYPASS\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"FILTER\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"FLIP\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"INPUT\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"OUTPUT\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"PARALLEL\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"PENTODE\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"SCCOMP\" value=\"1.0\"/>\r\n"
        "  <PARAM id=\"TAPE\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"TILT\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"TRIODE\" value=\"0.0\"/>\r\n"
        "</PARAMETERS>\r\n";

    juce::MemoryBlock bytes;
    ASSERT_TRUE (folderFile ("Fresh.preset").loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), expected);
}

TEST_F (PresetManagerTest, LongAttributeLinesWrapAfterSixtyCharacters)
{
    // " presetName=\"...\"" is 61 characters with a 47-character name: the next attribute starts a new
    // line, indented to stand under the tag's first attribute.
    for (const auto& [nameLength, wraps] : { std::pair<int, bool> { 46, false }, { 47, true } })
    {
        // 46 and 47 letters give the attribute 60 and 61 characters: 13 for ` presetName="`, the
        // name, and 1 for the closing quote.
        const auto name = juce::String::repeatedString ("n", nameLength);
        SCOPED_TRACE ("name of " + juce::String (nameLength) + " characters");
        store().savePreset (name);

        const auto firstLine = "<PARAMETERS presetName=\"" + name + "\"";
        // Eleven spaces and the space before "version" make twelve, so "version" starts under the
        // "p" of "presetName", which follows "<PARAMETERS" and one space.
        const auto expected = wraps ? firstLine + "\r\n" + juce::String::repeatedString (" ", 11) + " version=\"1.0.1\">\r\n"
                                    : firstLine + " version=\"1.0.1\">\r\n";
        const auto text = folderFile (name + ".preset").loadFileAsString();
        EXPECT_TRUE (text.contains (expected)) << text;
    }
}

TEST_F (PresetManagerTest, ASavedPresetRestoresEveryParameterInAnotherInstance)
{
    // Every parameter is set away from its default, so each one's restore is checked.
    const std::pair<const char*, float> values[] = {
        { "INPUT", 3.5f },     { "OUTPUT", -6.2f },   { "EQ", 2.1f },       { "TILT", -1.3f },  { "FILTER", 1.0f },
        { "EQBYPASS", 1.0f },  { "COMP", 12.4f },     { "COMPDW", 37.0f },  { "SCCOMP", 0.0f }, { "COMPBYPASS", 1.0f },
        { "TRIODE", 4.4f },    { "PENTODE", 7.7f },   { "TAPE", 9.9f },     { "DISTORBYPASS", 1.0f },
        { "BLEND", 81.0f },    { "PARALLEL", 1.0f },  { "FLIP", 1.0f },     { "BYPASS", 1.0f },
    };

    for (const auto& [id, value] : values)
        setParameter (id, value);

    store().savePreset ("Everything");

    KalvorAudioProcessor other;
    other.presetManager->loadPreset ("Everything");

    for (const auto& [id, value] : values)
        EXPECT_NEAR (other.apvts.getRawParameterValue (id)->load(), value, 1.0e-5f) << id;

    EXPECT_EQ (other.presetManager->getCurrentPreset(), "Everything");
}

//==============================================================================
TEST (PresetNames, OnlyNamesThatLeaveTheFolderOrNameNoFileAreRefused)
{
    // Dots, a tilde, spaces and non-ASCII letters are allowed as long as the name is not "", "."
    // or "..".
    std::vector<const char*> valid { "Vocal", "a.b", ".hidden", "with space", "Ünïcode", "x-1_2", "Mix..2", "x..y", "...", "~", "~draft" };
    // Refused names include every name with a separator of either kind, an absolute path, or a
    // home-folder path.
    std::vector<const char*> refused { "", ".", "..", "../x", "x/..", "a/b", "a\\b", "/abs", "~/x", "C:\\x" };

    // ':' names a drive or a stream on Windows; elsewhere it is a character like any other.
   #if JUCE_WINDOWS
    refused.insert (refused.end(), { "C:", "C:x", "Vox: lead" });
   #else
    valid.insert (valid.end(), { "C:", "C:x", "Vox: lead" });
   #endif

    for (const auto* name : valid)
        EXPECT_TRUE (PresetManager::isValidPresetName (juce::CharPointer_UTF8 (name))) << name;

    for (const auto* name : refused)
        EXPECT_FALSE (PresetManager::isValidPresetName (name)) << name;
}

TEST_F (PresetManagerTest, EveryValidNameSavesListsLoadsAndDeletes)
{
    std::vector<juce::String> names { "Mix..2", "Drums..Heavy", "with  spaces", juce::CharPointer_UTF8 ("Ünïcode ♪"),
                                      ".hidden", "~draft", "...", "a.b", "trailing." };
   #if ! JUCE_WINDOWS
    names.push_back ("Vox: lead");
   #endif

    for (const auto savedByTheStore : { true, false })
    {
        for (const auto& name : names)
        {
            // Each name is tried twice: once saved through the store and once as a file written by
            // hand whose presetName differs.
            SCOPED_TRACE ("\"" + name + "\" " + (savedByTheStore ? "saved by the store" : "placed in the folder"));

            if (savedByTheStore)
                savePresetWithInput (name, 5.0f);
            else
                writePresetFile (name + ".preset", presetText ("PARAMETERS", "Another name", 5.0f));

            EXPECT_TRUE (folderFile (name + ".preset").existsAsFile());
            // The folder holds only this file, because each round deletes its own preset before
            // the next begins.
            EXPECT_EQ (store().getAllPresets().joinIntoString ("|"), name);

            setParameter ("INPUT", 0.0f);
            // The current name is cleared, so the checks below show that the load itself set it.
            processor->apvts.state.setProperty (presetNameId(), "", nullptr);
            store().loadPreset (name);
            EXPECT_FLOAT_EQ (parameter ("INPUT"), 5.0f) << "load";
            EXPECT_EQ (store().getCurrentPreset(), name);

            store().deletePreset (name);
            EXPECT_EQ (entriesInFolder(), 0) << "delete";
            EXPECT_EQ (store().getCurrentPreset(), "");
        }
    }
}

TEST_F (PresetManagerTest, NamesReachingOutsideTheFolderSaveLoadAndDeleteNothing)
{
    const auto home = testHome();
    // The folder "a" gives "a/b" somewhere to go if the store followed the separator.
    ASSERT_TRUE (folderFile ("a").createDirectory()); // so that "a/b" would have somewhere to go

    const juce::String names[] = {
        "../x", "../../victim", "a/b", "a\\b", "..", home.getChildFile ("outside").getFullPathName(), "C:\\x", "~/x",
    };

    for (const auto& name : names)
    {
        SCOPED_TRACE ("name \"" + name + "\"");

        // A preset file where a careless store would look for this name.
        const auto naiveTarget = PresetManager::defaultDirectory.getChildFile (name + "." + PresetManager::extension);
        // A victim file is planted only where the naive path would be a file, never where it is a
        // folder or the preset folder itself.
        const auto plantVictim = ! naiveTarget.isDirectory() && naiveTarget != PresetManager::defaultDirectory;

        if (plantVictim)
        {
            ASSERT_TRUE (naiveTarget.replaceWithText (presetText ("PARAMETERS", "victim", 11.0f)));
        }

        setParameter ("INPUT", -1.0f);
        processor->apvts.state.setProperty (presetNameId(), "Current", nullptr);
        // Taken after the victim is planted, so the victim is part of what must stay unchanged.
        const auto before = snapshotOf (home);

        store().savePreset (name);
        store().loadPreset (name);
        store().deletePreset (name);

        // Saving, loading and deleting under this name must leave every file under the home as it
        // was, including the victim.
        EXPECT_EQ (snapshotOf (home), before) << "files under HOME changed";
        EXPECT_FLOAT_EQ (parameter ("INPUT"), -1.0f);
        EXPECT_EQ (store().getCurrentPreset(), "Current");

        if (plantVictim)
            removeEverythingAt (naiveTarget);
    }
}

TEST_F (PresetManagerTest, ACraftedProjectCannotMakeTheStoreReachOutsideTheFolder)
{
    // A file next to the preset folder, the place that "../victim" would name.
    const auto victim = PresetManager::defaultDirectory.getSiblingFile ("victim.preset");
    ASSERT_TRUE (victim.replaceWithText ("keep me"));

    KalvorAudioProcessor crafted;
    crafted.apvts.state.setProperty (presetNameId(), "../victim", nullptr);
    juce::MemoryBlock chunk;
    crafted.getStateInformation (chunk);
    processor->setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
    // The restore takes the name as it stands; only the file operations must refuse it.
    ASSERT_EQ (store().getCurrentPreset(), "../victim");

    // What the preset bar does with the current name: delete it, or save over it.
    store().deletePreset (store().getCurrentPreset());
    store().savePreset (store().getCurrentPreset());

    EXPECT_EQ (victim.loadFileAsString(), "keep me");
    // Shows the file is still there, and removes it afterwards.
    EXPECT_TRUE (victim.deleteFile());
}

TEST_F (PresetManagerTest, APresetFileCannotMakeTheParserReadOtherFiles)
{
    const auto secret = testHome().getChildFile ("secret.dtd");
    // An entity definition that a parser would bring in only if it followed the external
    // reference.
    ASSERT_TRUE (secret.replaceWithText ("<!ENTITY leak \"TOPSECRET\">"));
    const auto secretPath = secret.getFullPathName();

    struct Case
    {
        const char* what;
        juce::String doctype;
    };

    const Case cases[] = {
        { "external DTD", "<!DOCTYPE PARAMETERS SYSTEM \"" + secretPath + "\">" },
        { "external parameter entity", "<!DOCTYPE PARAMETERS [ <!ENTITY % ext SYSTEM \"" + secretPath + "\"> %ext; ]>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + c.doctype
                          + "\r\n<PARAMETERS presetName=\"x\" version=\"&leak;\">\r\n"
                            "  <PARAM id=\"INPUT\" value=\"2.0\"/>\r\n</PARAMETERS>\r\n";
        writePresetFile ("Entity.preset", text);

        // The framework's file parser does follow the reference: the case is a real one.
        const auto followed = juce::XmlDocument (folderFile ("Entity.preset")).getDocumentElement();
        ASSERT_NE (followed, nullptr);
        // The leaked text has reached the version attribute, which confirms the reference was
        // followed.
        ASSERT_EQ (followed->getStringAttribute ("version"), "TOPSECRET");

        store().loadPreset ("Entity");
        // Checked on the version property and on the whole tree, so the leaked text is caught
        // wherever the load might put it.
        EXPECT_FALSE (processor->apvts.state["version"].toString().contains ("TOPSECRET"));
        EXPECT_FALSE (processor->apvts.state.toXmlString().contains ("TOPSECRET"));
    }

    EXPECT_TRUE (secret.deleteFile());
}

TEST_F (PresetManagerTest, ADocumentTypeDeclarationIsNotLoaded)
{
    // Nested entities like these send the framework's parser into an endless loop.
    const juce::String doctypes[] = {
        "<!DOCTYPE PARAMETERS [ <!ENTITY a \"1234567890\"> <!ENTITY b \"&a;&a;&a;&a;&a;\"> ]>",
        "<!doctype PARAMETERS [ <!ENTITY a \"1\"> ]>",
    };

    for (const auto& doctype : doctypes)
    {
        SCOPED_TRACE (doctype);
        // The presetName uses the entity b, so a parser that expands it would give the preset a
        // different name.
        writePresetFile ("Declared.preset", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + doctype
                                                + "\r\n<PARAMETERS presetName=\"&b;\" version=\"1.0.1\">\r\n"
                                                  "  <PARAM id=\"INPUT\" value=\"2.0\"/>\r\n</PARAMETERS>\r\n");
        setParameter ("INPUT", -3.0f);
        processor->apvts.state.setProperty (presetNameId(), "Before", nullptr);

        store().loadPreset ("Declared");

        // The file is refused whole: the parameters and the current name stay as they were.
        EXPECT_FLOAT_EQ (parameter ("INPUT"), -3.0f);
        EXPECT_EQ (store().getCurrentPreset(), "Before");
    }
}

//==============================================================================
TEST_F (PresetManagerTest, ASaveCutShortKeepsThePresetItWasToReplace)
{
    savePresetWithInput ("Good", 4.0f);
    const auto good = textOf (folderFile ("Good.preset"));

    // A full disk or a quota: nothing, part, or all but the last byte of the new text reach the disk.
    for (const rlim_t limit : { rlim_t (0), rlim_t (512), rlim_t (good.getNumBytesAsUTF8() - 1) })
    {
        SCOPED_TRACE ("file size limit of " + juce::String (static_cast<juce::int64> (limit)) + " bytes");
        // A different value, so any part of the new save that got through would show in the checks
        // below.
        setParameter ("INPUT", -8.0f);
        {
            ChildProcessChecks::FileSizeLimit limited (limit);
            ASSERT_TRUE (limited.wasApplied());
            store().savePreset ("Good");
        }

        EXPECT_EQ (textOf (folderFile ("Good.preset")), good);
        // One entry: the cut-short save removed its temporary file.
        EXPECT_EQ (entriesInFolder(), 1) << "a temporary file was left behind";

        store().loadPreset ("Good");
        // The kept file still loads, and gives its own value.
        EXPECT_FLOAT_EQ (parameter ("INPUT"), 4.0f);
    }
}

TEST_F (PresetManagerTest, ASaveKilledMidwayLeavesNothingThatIsListed)
{
    ChildProcessChecks::useFreshChildProcesses();
    savePresetWithInput ("Good", 4.0f);
    const auto good = textOf (folderFile ("Good.preset"));

    // The child is killed by its first write into the new file, as a crash or a power cut
    // would end a save.
    const auto saveUntilKilled = [this] {
        // Puts back the default action for SIGXFSZ, so going over the limit ends the child instead
        // of returning a short write.
        std::signal (SIGXFSZ, SIG_DFL);
        rlimit none {};
        getrlimit (RLIMIT_FSIZE, &none);
        // With a limit of 0, the first byte written to the new file ends the child, after the
        // temporary file exists but before any content is in it.
        none.rlim_cur = 0;
        setrlimit (RLIMIT_FSIZE, &none);
        store().savePreset ("Good");
    };
    // The child must die of SIGXFSZ; an exit of 0 would mean the save finished without ever
    // writing.
    EXPECT_EXIT ({ saveUntilKilled(); std::_Exit (0); }, ::testing::KilledBySignal (SIGXFSZ), "");

    // Two entries: the preset and the temporary file the killed save left.
    ASSERT_EQ (entriesInFolder(), 2) << "the save left no file of its own: the case was not provoked";
    // The temporary file is not listed as a preset, and the preset it was to replace is unchanged.
    EXPECT_EQ (store().getAllPresets().joinIntoString ("|"), "Good");
    EXPECT_EQ (textOf (folderFile ("Good.preset")), good);
    EXPECT_EQ (entriesInFolder(), 2) << "a save as recent as this one may still be running elsewhere";

    // What it left goes once it is old enough that no save can still be writing it.
    for (const auto& left : PresetManager::defaultDirectory.findChildFiles (juce::File::findFiles, false, "*.tmp"))
        ASSERT_TRUE (left.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (2.0)));

    EXPECT_EQ (store().getAllPresets().joinIntoString ("|"), "Good");
    // Listing the presets also removed the stale temporary file.
    EXPECT_EQ (entriesInFolder(), 1);
}

TEST_F (PresetManagerTest, EntriesThatAreNoRegularFilesAreNotListedReadOrDeleted)
{
    ChildProcessChecks::useFreshChildProcesses();
    savePresetWithInput ("Good", 4.0f);
    // A link to a real preset counts as a preset; the other entries made here must not.
    ASSERT_TRUE (folderFile ("Good.preset").createSymbolicLink (folderFile ("Linked.preset"), false));
    ASSERT_EQ (mkfifo (folderFile ("Fifo.preset").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (folderFile ("Zero.preset"), false));
    ASSERT_TRUE (juce::File ("/dev/null").createSymbolicLink (folderFile ("Null.preset"), false));
    // The link points at a file that does not exist.
    ASSERT_TRUE (folderFile ("Gone.preset").createSymbolicLink (folderFile ("Dangling.preset"), false));

    const juce::StringArray entries { "Fifo", "Zero", "Null", "Dangling" };

    // What a user can do with them: pick one, step along the list.
    const auto everyStep = [&] {
        for (const auto& name : entries)
            store().loadPreset (name);

        // Eight presses, alternating between next and previous from wherever the loads left the
        // current name.
        for (int press = 0; press < 8; ++press)
            (void) (press % 2 == 0 ? store().loadNextPreset() : store().loadPreviousPreset());
    };
    // Runs first in a child under an alarm, so a load that blocks on the fifo or reads /dev/zero
    // without end fails the test instead of hanging.
    EXPECT_RETURNS_IN_TIME (everyStep());

    if (HasFailure())
        return; // here it would hang as well

    auto listed = store().getAllPresets();
    listed.sort (false);
    EXPECT_EQ (listed.joinIntoString ("|"), "Good|Linked") << "a link to a preset is one";

    for (const auto& name : entries)
    {
        SCOPED_TRACE (name);
        setParameter ("INPUT", -1.0f);
        processor->apvts.state.setProperty (presetNameId(), "Before", nullptr);

        store().loadPreset (name);
        EXPECT_FLOAT_EQ (parameter ("INPUT"), -1.0f);
        EXPECT_EQ (store().getCurrentPreset(), "Before");

        store().deletePreset (name);
        // A dangling link does not exist as a file, so isSymbolicLink is what shows it was not
        // deleted.
        EXPECT_TRUE (folderFile (name + ".preset").isSymbolicLink() || folderFile (name + ".preset").exists());
    }

    for (const auto step : { 1, -1 })
    {
        SCOPED_TRACE (step > 0 ? "next" : "previous");
        setParameter ("INPUT", -1.0f);
        // From "Good" or "Linked", either step lands on one of those two, and both hold INPUT 4.
        const auto index = step > 0 ? store().loadNextPreset() : store().loadPreviousPreset();
        ASSERT_TRUE (juce::isPositiveAndBelow (index, 2));
        EXPECT_EQ (store().getCurrentPreset(), store().getAllPresets()[index]);
        EXPECT_FLOAT_EQ (parameter ("INPUT"), 4.0f);
    }
}

TEST_F (PresetManagerTest, NextAndPreviousStepOverPresetsThatDoNotLoad)
{
    const std::map<juce::String, float> loadable { { "P1", 1.0f }, { "P2", 2.0f }, { "P3", 3.0f } };

    // The map's order only decides the order of saving; what is listed comes from the folder.
    for (const auto& [name, input] : loadable)
        savePresetWithInput (name, input);

    // Two entries that are listed but cannot be loaded: text that is not XML, and an empty file.
    writePresetFile ("Broken.preset", "this is no XML <at all");
    writePresetFile ("Empty.preset", "");

    // The folder's own order decides where the unloadable ones lie.
    const auto listed = store().getAllPresets();
    ASSERT_EQ (listed.size(), 5);

    for (const auto step : { 1, -1 })
    {
        SCOPED_TRACE (step > 0 ? "next" : "previous");

        // The loadable presets in the order in which presses visit them from no current preset.
        juce::StringArray visits;
        for (const auto& name : listed)
            if (loadable.count (name) > 0)
                visits.add (name);
        // Previous visits the loadable presets in reverse list order.
        if (step < 0)
            std::reverse (visits.begin(), visits.end());

        // Start from no current preset, so the first next press lands on the first loadable one
        // and the first previous press on the last.
        processor->apvts.state.setProperty (presetNameId(), "", nullptr);

        // Twice around the list, so the wrap past the ends and past the broken entries is checked.
        for (int press = 0; press < 2 * visits.size(); ++press)
        {
            SCOPED_TRACE ("press " + juce::String (press + 1));
            const auto index = step > 0 ? store().loadNextPreset() : store().loadPreviousPreset();
            // Each press skips the unloadable entries: if the list reads Broken, P1, Empty, P2,
            // P3, next visits P1, P2, P3, P1, and so on.
            const auto& expected = visits[press % visits.size()];

            ASSERT_TRUE (juce::isPositiveAndBelow (index, listed.size()));
            EXPECT_EQ (listed[index], expected);
            EXPECT_EQ (store().getCurrentPreset(), expected);
            EXPECT_FLOAT_EQ (parameter ("INPUT"), loadable.at (expected));
        }
    }

    // When none loads, nothing changes.
    for (const auto& [name, input] : loadable)
        store().deletePreset (name);

    setParameter ("INPUT", -5.0f);
    // The current name is one that does not load, and the folder holds no other preset.
    processor->apvts.state.setProperty (presetNameId(), "Broken", nullptr);
    // With nothing that loads, both steps report -1, and the parameters and the current name stay
    // as they were.
    EXPECT_EQ (store().loadNextPreset(), -1);
    EXPECT_EQ (store().loadPreviousPreset(), -1);
    EXPECT_FLOAT_EQ (parameter ("INPUT"), -5.0f);
    EXPECT_EQ (store().getCurrentPreset(), "Broken");
}
