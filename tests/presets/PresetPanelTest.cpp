/*
 * Tests the preset bar that works on a processor's preset store: its layout, how it lists the
 * folder and selects the current preset, stepping, picking, saving under a chosen file, deleting,
 * and what it tells the user when a save or delete fails. An access struct reaches into the bar to
 * run its button handlers and its save step directly, so no clicks or file dialog are needed, and
 * it can route the bar's messages into a list. Each test starts from an emptied preset folder and
 * a fresh processor. Tests that need a screen skip without one and find the windows the bar opens
 * by searching the desktop.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/KalvorAudioProcessor.h"
#include "presets/ChildProcessChecks.h"
#include "presets/PresetPanel.h"
#include "presets/ReadOnlyFolder.h"
#include "presets/TestPresetFolder.h"
#include "support/Display.h"
#include "support/MessageLoop.h"

// Presses the bar's buttons the way their click messages do, and hands it a file as the
// save dialog would, without opening a dialog.
struct PresetPanelTestAccess
{
    // The order of these values must match the order of the button array in press, since an
    // action's value is used as its index there.
    enum class Action
    {
        previous,
        next,
        remove,
        save
    };

    static void press (PresetPanel& panel, Action action)
    {
        // Index by action: previous 0, next 1, remove 2, save 3; reordering either this array or
        // the enum presses the wrong button.
        juce::Button* buttons[] { &panel.previousPresetButton, &panel.nextPresetButton, &panel.deleteButton, &panel.saveButton };
        panel.buttonClicked (buttons[static_cast<int> (action)]);
    }

    // Only the file's name counts; the tests expect the preset to land in the preset folder
    // whatever folder the file is in, and an empty file to act as a cancelled dialog.
    static void chooseFile (PresetPanel& panel, const juce::File& chosen) { panel.saveUnderChosenFile (chosen); }

    // What the bar tells the user, instead of showing it in a message box.
    static void collectMessages (PresetPanel& panel, juce::StringArray& messages)
    {
        // The lambda holds a reference to messages, so the array must outlive every action the bar
        // takes afterwards.
        panel.tellUser = [&messages] (const juce::String& title, const juce::String& message) { messages.add (title + ": " + message); };
    }

    static std::vector<std::pair<juce::String, juce::Rectangle<int>>> buttonsWithBounds (PresetPanel& panel)
    {
        std::vector<std::pair<juce::String, juce::Rectangle<int>>> result;
        // This order (Save, Delete, <, >) is the order the layout test lists its expected bounds
        // in.
        for (auto* button : { &panel.saveButton, &panel.deleteButton, &panel.previousPresetButton, &panel.nextPresetButton })
            result.emplace_back (button->getButtonText(), button->getBounds());
        return result;
    }
};

namespace
{
using Action = PresetPanelTestAccess::Action;

// The list's text colour the tests expect after every step, pick or delete, whatever it was
// before.
const juce::Colour normalColour (0xffe1e1e1);
// Set by markEdited before an action, so a test can tell that the action put the normal colour
// back.
const juce::Colour editedColour (0xff7c7674);

juce::String selectedText (const juce::ComboBox& list)
{
    // With nothing selected the index is -1, and the text read for it is expected to be empty,
    // which the tests use to mean "shows none".
    return list.getItemText (list.getSelectedItemIndex());
}

// The first component of the type at or below `component` that `matches` (if given) accepts.
template <typename Type>
Type* findComponent (juce::Component& component, const std::function<bool (Type&)>& matches = {})
{
    // The node itself is checked before its children, so the search is depth-first in child order.
    // An empty std::function compares equal to nullptr, so no predicate accepts any component of
    // the type.
    if (auto* found = dynamic_cast<Type*> (&component); found != nullptr && (matches == nullptr || matches (*found)))
        return found;

    // Returns the first match found in the first child subtree that has one; later children are
    // not searched.
    for (auto* child : component.getChildren())
        if (auto* found = findComponent<Type> (*child, matches))
            return found;

    // No component of the type below here, or none that the predicate accepted.
    return nullptr;
}

// The first component of the type in any window on the desktop: an open file browser's
// list, the bar's message box.
template <typename Type>
Type* findOnDesktop()
{
    auto& desktop = juce::Desktop::getInstance();

    // Top-level windows are searched in the desktop's own order; the first one holding a match
    // wins.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* found = findComponent<Type> (*desktop.getComponent (i)))
            return found;

    return nullptr;
}

juce::AlertWindow* findOpenMessageBox()
{
    return findOnDesktop<juce::AlertWindow>();
}

// A save that fails, and says so: the name is too long for a file name.
void failASave (PresetPanel& bar)
{
    // With the seven-character ending the file name is 256 characters long.
    const auto tooLong = juce::String::repeatedString ("n", 249);
    // Saved straight into the preset folder, so only the name's length can make it fail.
    PresetPanelTestAccess::chooseFile (bar, PresetManager::defaultDirectory.getChildFile (tooLong + ".preset"));
}

juce::String describe (const juce::ComboBox& list)
{
    // Builds text like "[1:a, 2:b] selected id 2" for failure output; selected id 0 means no item
    // is selected.
    juce::StringArray items;
    for (int i = 0; i < list.getNumItems(); ++i)
        items.add (juce::String (list.getItemId (i)) + ":" + list.getItemText (i));
    return "[" + items.joinIntoString (", ") + "] selected id " + juce::String (list.getSelectedId());
}
} // namespace

// Each test gets its own processor; the bar is built only when a test calls openPanel, after the
// test has set up the folder and the current preset.
class PresetPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A non-empty reason stops the test before anything in the folder is touched, since the
        // folder is emptied right after.
        const auto unsafe = TestPresetFolder::whyThisHomeIsUnsafe();
        ASSERT_TRUE (unsafe.isEmpty()) << "refusing to touch the preset folder: " << unsafe;
        // Emptied before the processor exists, so the new processor and its store see no presets
        // left by an earlier test.
        TestPresetFolder::empty();
        processor = std::make_unique<KalvorAudioProcessor>();
    }

    void TearDown() override
    {
        // The bar was built from the processor's preset manager, so it is destroyed before the
        // processor.
        panel.reset();
        processor.reset();

        // TearDown also runs when SetUp's assertion failed, so the check is repeated here before
        // the folder is emptied.
        if (TestPresetFolder::whyThisHomeIsUnsafe().isEmpty())
            TestPresetFolder::empty();
    }

    PresetManager& store() { return *processor->presetManager; }

    PresetPanel& openPanel()
    {
        // Replaces any bar opened earlier; a new bar reads the folder and the current preset as it
        // is constructed, which the loop tests rely on to see each case's setup.
        panel = std::make_unique<PresetPanel> (store());
        // This size gives the bounds the layout test expects: Save at x 5, the list from 50 to
        // 260, Delete after it.
        panel->setBounds (0, 0, 560, 19);
        return *panel;
    }

    void savePresetWithInput (const juce::String& name, float input)
    {
        auto* parameter = processor->apvts.getParameter ("INPUT");
        // The parameter takes a 0-to-1 value, so the plain value is converted through the
        // parameter's own range first.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (input));
        // Written through the store, not the bar, so a bar already open does not hear of the new
        // file.
        store().savePreset (name);
    }

    // The raw value is in the parameter's plain range, so it compares directly with the values
    // given to savePresetWithInput.
    float input() const { return processor->apvts.getRawParameterValue ("INPUT")->load(); }

    static juce::String listedNames (const juce::ComboBox& list)
    {
        juce::StringArray names;
        for (int i = 0; i < list.getNumItems(); ++i)
            names.add (list.getItemText (i));
        return names.joinIntoString ("|");
    }

    // Joined in the store's own order, so comparing it with listedNames checks that the list has
    // the folder's presets in the same order.
    juce::String folderNames() { return store().getAllPresets().joinIntoString ("|"); }

    juce::Colour listColour() const { return panel->presetList.findColour (juce::ComboBox::textColourId); }
    void markEdited() { panel->presetList.setColour (juce::ComboBox::textColourId, editedColour); }

    std::unique_ptr<KalvorAudioProcessor> processor;
    std::unique_ptr<PresetPanel> panel;
};

//==============================================================================
TEST_F (PresetPanelTest, ShowsSaveListAndDeleteSideBySideAndHidesTheSteppingButtons)
{
    auto& bar = openPanel();

    // The stepping buttons are expected to be present but given empty bounds, which hides them.
    const std::vector<std::pair<juce::String, juce::Rectangle<int>>> expected {
        { "Save", { 5, 0, 45, 19 } },
        { "Delete", { 260, 0, 45, 19 } },
        { "<", {} },
        { ">", {} },
    };
    EXPECT_EQ (PresetPanelTestAccess::buttonsWithBounds (bar), expected);
    EXPECT_EQ (bar.presetList.getBounds(), juce::Rectangle<int> (50, 0, 210, 19));
    EXPECT_EQ (bar.presetList.getTextWhenNothingSelected(), "No Preset Selected");

    for (auto* child : bar.getChildren())
    {
        // Every child must share the bar's look-and-feel, which must be of the plugin's own class.
        EXPECT_EQ (&child->getLookAndFeel(), &bar.getLookAndFeel()) << "a child draws with its own look-and-feel";
        EXPECT_EQ (child->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    }
    EXPECT_NE (dynamic_cast<MyLookAndFeel*> (&bar.getLookAndFeel()), nullptr);
}

TEST_F (PresetPanelTest, OpensWithTheFolderListedAndTheCurrentPresetSelected)
{
    savePresetWithInput ("Warm", 1.0f);
    savePresetWithInput ("Bright", 2.0f);
    // The store's order is read back rather than assumed, so the cases use whatever order the
    // folder lists.
    const auto listed = store().getAllPresets();

    struct Case
    {
        juce::String current;
        int selectedIndex;
    };

    const Case cases[] {
        { listed[0], 0 },
        { listed[1], 1 },
        { "", -1 },
        { listed[0].toUpperCase(), -1 }, // names compare case-sensitively
        { "gone", -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("current preset \"" + c.current + "\"");
        // The bar reads the current preset's name from this property of the state tree when it
        // opens.
        processor->apvts.state.setProperty (juce::Identifier (PresetManager::presetNameProperty), c.current, nullptr);

        auto& bar = openPanel();
        EXPECT_EQ (listedNames (bar.presetList), folderNames());
        // Item ids start at 1, since a ComboBox keeps id 0 for "nothing selected".
        EXPECT_EQ (bar.presetList.getItemId (0), 1) << describe (bar.presetList);
        EXPECT_EQ (bar.presetList.getItemId (1), 2) << describe (bar.presetList);
        // Any name not listed exactly, including the empty name and a name differing only in case,
        // is expected to select nothing.
        EXPECT_EQ (bar.presetList.getSelectedItemIndex(), c.selectedIndex) << describe (bar.presetList);
    }
}

TEST_F (PresetPanelTest, EmptyFolderShowsNoPresetAndSteppingSelectsNothing)
{
    auto& bar = openPanel();
    EXPECT_EQ (bar.presetList.getNumItems(), 0);
    EXPECT_EQ (bar.presetList.getSelectedId(), 0);

    for (const auto action : { Action::previous, Action::next })
    {
        SCOPED_TRACE (action == Action::next ? ">" : "<");
        // Even with nothing to step to, the press must still restore the normal colour.
        markEdited();
        PresetPanelTestAccess::press (bar, action);
        EXPECT_EQ (bar.presetList.getSelectedId(), 0);
        EXPECT_EQ (listColour(), normalColour);
    }
}

TEST_F (PresetPanelTest, SteppingLoadsByPositionSelectsWithoutRefillingAndEndsInTheNormalColour)
{
    savePresetWithInput ("a", 1.0f);
    savePresetWithInput ("b", 2.0f);
    savePresetWithInput ("c", 3.0f);
    const auto listed = store().getAllPresets();
    processor->apvts.state.setProperty (juce::Identifier (PresetManager::presetNameProperty), listed[0], nullptr);

    auto& bar = openPanel();
    ASSERT_EQ (bar.presetList.getSelectedItemIndex(), 0);

    // A preset added behind the bar's back is stepped over by the store but not listed until a refill.
    savePresetWithInput ("d", 4.0f);
    // Saving "d" went through the store, so the current preset is set back to the first listed so
    // the steps start from there.
    processor->apvts.state.setProperty (juce::Identifier (PresetManager::presetNameProperty), listed[0], nullptr);

    struct Step
    {
        Action action;
        const char* label;
    };

    for (const auto& step : { Step { Action::next, ">" }, Step { Action::next, ">" }, Step { Action::previous, "<" } })
    {
        SCOPED_TRACE (step.label);
        const auto before = store().getAllPresets();
        // Wraps around the folder as the store sees it, "d" included. With four presets and the
        // first current, > gives (0 + 1 + 4) % 4 = 1; < from the first gives (0 - 1 + 4) % 4 = 3.
        // Adding the size keeps the sum from going negative.
        const auto expectedIndex = (before.indexOf (store().getCurrentPreset()) + (step.action == Action::next ? 1 : -1) + before.size()) % before.size();

        markEdited();
        PresetPanelTestAccess::press (bar, step.action);

        EXPECT_EQ (store().getCurrentPreset(), before[expectedIndex]);

        // The list shows the preset loaded, found by name: its index in the folder may be
        // another item's in a list read before "d" came. Not listed yet, it shows none.
        const auto loadedIsListed = juce::StringArray::fromTokens (listedNames (bar.presetList), "|", "").contains (before[expectedIndex]);
        EXPECT_EQ (selectedText (bar.presetList), loadedIsListed ? before[expectedIndex] : juce::String()) << describe (bar.presetList);
        // The list was filled before "d" was saved, so it still has three items after each step.
        EXPECT_EQ (bar.presetList.getNumItems(), 3) << "stepping refilled the list";
        EXPECT_EQ (listColour(), normalColour);
    }
}

TEST_F (PresetPanelTest, PickingFromTheListLoadsThePresetAndEndsInTheNormalColour)
{
    savePresetWithInput ("quiet", -6.0f);
    savePresetWithInput ("loud", 6.0f);
    auto& bar = openPanel();
    const auto quietIndex = store().getAllPresets().indexOf ("quiet");

    auto* parameter = processor->apvts.getParameter ("INPUT");
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (0.0f));
    markEdited();

    // What a user's pick sends the bar.
    bar.presetList.setSelectedItemIndex (quietIndex, juce::sendNotificationSync);

    // The parameter was moved to 0 after saving, so reading -6 shows the preset's value was
    // loaded.
    EXPECT_FLOAT_EQ (input(), -6.0f);
    EXPECT_EQ (store().getCurrentPreset(), "quiet");
    EXPECT_EQ (listColour(), normalColour);
}

TEST_F (PresetPanelTest, ChosenFileNamesThePresetWrittenIntoThePresetFolder)
{
    struct Case
    {
        juce::File chosen;
        juce::String presetName; // empty: nothing saved
    };

    const auto elsewhere = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("some other folder");
    // A trailing ".preset" in any case is dropped once; other endings stay part of the name; a
    // name made only of the ending is kept whole; an empty file gives an empty name.
    const Case cases[] {
        { elsewhere.getChildFile ("my.song.txt"), "my.song.txt" },
        { elsewhere.getChildFile ("Take 2.1"), "Take 2.1" },
        { PresetManager::defaultDirectory.getChildFile ("Vocal.preset"), "Vocal" },  // as a dialog may add it
        { PresetManager::defaultDirectory.getChildFile ("Vocal.PRESET"), "Vocal" },
        { elsewhere.getChildFile ("Mix.preset.preset"), "Mix.preset" },
        { elsewhere.getChildFile ("Plain"), "Plain" },
        { elsewhere.getChildFile ("Dot."), "Dot." },
        { elsewhere.getChildFile (".preset"), ".preset" }, // nothing but the ending: kept whole
        { juce::File(), "" },                               // the dialog was cancelled
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("chosen \"" + c.chosen.getFullPathName() + "\"");
        EXPECT_EQ (PresetPanel::presetNameOf (c.chosen), c.presetName);
    }

    auto& bar = openPanel();
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("saving through \"" + c.chosen.getFullPathName() + "\"");
        // Each case starts from a folder with only "Other" in it, so a save leaves exactly two
        // presets.
        TestPresetFolder::empty();
        // Written behind the bar's back: shows that even a cancel refills the list.
        ASSERT_TRUE (PresetManager::defaultDirectory.getChildFile ("Other.preset").replaceWithText ("<PARAMETERS/>"));

        PresetPanelTestAccess::chooseFile (bar, c.chosen);

        if (c.presetName.isEmpty())
        {
            EXPECT_EQ (folderNames(), "Other");
            EXPECT_EQ (bar.presetList.getSelectedId(), 0);
        }
        else
        {
            // The preset is written into the preset folder under the name alone, wherever the
            // chosen file was.
            EXPECT_TRUE (PresetManager::defaultDirectory.getChildFile (c.presetName + ".preset").existsAsFile());
            EXPECT_EQ (store().getAllPresets().size(), 2);
            EXPECT_EQ (bar.presetList.getText(), c.presetName) << describe (bar.presetList);
        }

        EXPECT_EQ (listedNames (bar.presetList), folderNames());
        // The chosen file's own folder is never created or written to.
        EXPECT_FALSE (elsewhere.exists());
    }
}

TEST_F (PresetPanelTest, SavingUnderAnExistingNameReplacesItsFile)
{
    savePresetWithInput ("Same", 1.0f);
    auto& bar = openPanel();

    auto* parameter = processor->apvts.getParameter ("INPUT");
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (5.0f));
    // Saving over an existing name replaces it: the reload below finds the new value, and the list
    // still has one item.
    PresetPanelTestAccess::chooseFile (bar, PresetManager::defaultDirectory.getChildFile ("Same.preset"));

    parameter->setValueNotifyingHost (parameter->convertTo0to1 (0.0f));
    store().loadPreset ("Same");
    EXPECT_FLOAT_EQ (input(), 5.0f);
    EXPECT_EQ (bar.presetList.getNumItems(), 1);
}

TEST_F (PresetPanelTest, ATypedNameSavesUnderItselfAndLeavesEveryOtherPresetAsItWas)
{
    // Names that differ only after a dot, as versions and takes do; the last one is a name
    // typed again with the ending a dialog may add, which is the same preset.
    const juce::StringArray typed { "Take 2", "Take 2.1", "Take 2.10", "Vocal v1", "Vocal v1.5", "a.b", "a.b.c",
                                    "a", "x.", "x..", "..x", "1.0", "Vocal v1.5.preset" };
    auto& bar = openPanel();
    std::map<juce::String, std::pair<juce::MemoryBlock, float>> saved; // name -> the file's bytes, its INPUT

    for (int i = 0; i < typed.size(); ++i)
    {
        SCOPED_TRACE ("typed \"" + typed[i] + "\"");
        // The folder part of the path does not affect the name, so any path will do.
        const auto name = PresetPanel::presetNameOf (juce::File ("/anywhere").getChildFile (typed[i]));
        // Only "Vocal v1.5.preset" ends with the lower-case ending, and it becomes "Vocal v1.5",
        // the same preset saved at index 4.
        EXPECT_EQ (name, typed[i].endsWith (".preset") ? typed[i].dropLastCharacters (7) : typed[i]);

        // A distinct value per typed name, from -6 for the first to 6 for the thirteenth, so each
        // file shows which save wrote it.
        const auto value = static_cast<float> (i) - 6.0f;
        auto* parameter = processor->apvts.getParameter ("INPUT");
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        PresetPanelTestAccess::chooseFile (bar, PresetManager::defaultDirectory.getChildFile (typed[i]));
        EXPECT_EQ (store().getCurrentPreset(), name);

        // Every preset saved before, but one of the very same name, is byte for byte as it was.
        for (const auto& [other, before] : saved)
        {
            juce::MemoryBlock now;
            // Short-circuits for the name just saved, since that file is the one being replaced;
            // any other file must load and equal its earlier bytes.
            EXPECT_TRUE (other == name || (PresetManager::defaultDirectory.getChildFile (other + ".preset").loadFileAsData (now) && now == before.first))
                << "\"" << other << "\" changed";
        }

        // Creates the entry for a new name and reuses it for a repeat, so the last "Vocal v1.5"
        // save overwrites the bytes and value of the earlier one.
        auto& entry = saved[name];
        ASSERT_TRUE (PresetManager::defaultDirectory.getChildFile (name + ".preset").loadFileAsData (entry.first)) << "not saved under its name";
        entry.second = value;
        // Twelve distinct names after thirteen saves: the folder must never hold more files than
        // there are names.
        EXPECT_EQ (store().getAllPresets().size(), (int) saved.size());
    }

    for (const auto& [name, file] : saved)
    {
        SCOPED_TRACE ("loading \"" + name + "\"");
        store().loadPreset (name);
        EXPECT_EQ (store().getCurrentPreset(), name);
        EXPECT_FLOAT_EQ (input(), file.second);
    }
}

TEST_F (PresetPanelTest, DeleteRemovesOnlyTheCurrentPresetAndRefills)
{
    savePresetWithInput ("keep", 1.0f);
    savePresetWithInput ("drop", 2.0f);

    struct Case
    {
        juce::String current;
        juce::String left;
    };

    // With no current preset the delete removes nothing; with "drop" current only "drop" goes.
    // Either way the bar ends with nothing selected and no current preset.
    for (const auto& c : { Case { "", "drop|keep" }, Case { "drop", "keep" } })
    {
        SCOPED_TRACE ("current preset \"" + c.current + "\"");
        processor->apvts.state.setProperty (juce::Identifier (PresetManager::presetNameProperty), c.current, nullptr);
        auto& bar = openPanel();

        markEdited();
        PresetPanelTestAccess::press (bar, Action::remove);

        auto left = store().getAllPresets();
        // Sorted case-sensitively here so the expected string does not depend on the store's
        // listing order.
        left.sort (false);
        EXPECT_EQ (left.joinIntoString ("|"), c.left);
        EXPECT_EQ (listedNames (bar.presetList), folderNames());
        EXPECT_EQ (bar.presetList.getSelectedId(), 0) << describe (bar.presetList);
        EXPECT_EQ (store().getCurrentPreset(), "");
        EXPECT_EQ (listColour(), normalColour);
    }
}

TEST_F (PresetPanelTest, AFailedSaveOrDeleteChangesNothingAndSaysWhy)
{
    savePresetWithInput ("Kept", 1.0f);
    auto& bar = openPanel();
    juce::StringArray messages;
    PresetPanelTestAccess::collectMessages (bar, messages);

    const auto folder = PresetManager::defaultDirectory.getFullPathName();
    const auto tooLong = juce::String::repeatedString ("n", 249);

    // Every case must leave "Kept" as current, listed, selected and unchanged on disk, and produce
    // exactly one message.
    const struct
    {
        const char* cause;
        std::function<void()> act;
        juce::String message;
    } cases[] = {
        { "a read-only folder",
          [&] {
              const ReadOnlyFolder readOnly (PresetManager::defaultDirectory);
              // An ASSERT inside the lambda returns only from the lambda; the loop's checks still
              // run after it.
              ASSERT_TRUE (readOnly.isInForce()) << "the folder could not be made read-only";
              PresetPanelTestAccess::chooseFile (bar, PresetManager::defaultDirectory.getChildFile ("New.preset"));
          },
          "Preset not saved: The preset \"New\" could not be saved: the preset folder " + folder + " is not writable." },
        { "a name too long for a file name",
          [&] { PresetPanelTestAccess::chooseFile (bar, PresetManager::defaultDirectory.getChildFile (tooLong + ".preset")); },
          "Preset not saved: The preset \"" + tooLong.substring (0, 57) + "...\" could not be saved: the name is too long for a file name; a shorter one will do." },
        { "a full disk",
          [&] {
              // With files limited to 100 bytes, the test expects the full-disk message and Kept's
              // file unchanged.
              const ChildProcessChecks::FileSizeLimit limited (100);
              ASSERT_TRUE (limited.wasApplied());
              PresetPanelTestAccess::chooseFile (bar, PresetManager::defaultDirectory.getChildFile ("Kept.preset"));
          },
          "Preset not saved: The preset \"Kept\" could not be saved: the disk is full." },
        { "a delete in a read-only folder",
          [&] {
              const ReadOnlyFolder readOnly (PresetManager::defaultDirectory);
              ASSERT_TRUE (readOnly.isInForce()) << "the folder could not be made read-only";
              PresetPanelTestAccess::press (bar, Action::remove);
          },
          "Preset not deleted: The preset \"Kept\" could not be deleted: the preset folder " + folder + " is not writable." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.cause);
        messages.clear();
        c.act();

        // Exactly one message per failure: none would mean the user heard nothing, two would mean
        // it was reported twice.
        EXPECT_EQ (messages, juce::StringArray (c.message));
        EXPECT_EQ (store().getCurrentPreset(), "Kept");
        EXPECT_EQ (listedNames (bar.presetList), "Kept");
        EXPECT_EQ (selectedText (bar.presetList), "Kept");
        EXPECT_FLOAT_EQ (input(), 1.0f);
        // Reloading from disk checks the file itself, not only the values held in memory.
        store().loadPreset ("Kept");
        EXPECT_FLOAT_EQ (input(), 1.0f) << "the preset's file changed";
    }

    // Saves and deletes that work, and a cancelled dialog, say nothing.
    messages.clear();
    // The save makes "Other" current, so the delete that follows removes "Other" and leaves
    // "Kept".
    PresetPanelTestAccess::chooseFile (bar, PresetManager::defaultDirectory.getChildFile ("Other.preset"));
    PresetPanelTestAccess::press (bar, Action::remove);
    // An empty file is what a cancelled dialog hands over.
    PresetPanelTestAccess::chooseFile (bar, juce::File());
    EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString ("\n");
    EXPECT_EQ (listedNames (bar.presetList), "Kept");
}

TEST_F (PresetPanelTest, SteppingShowsThePresetLoadedAndStepsOverOnesThatDoNotLoad)
{
    savePresetWithInput ("a", 1.0f);
    savePresetWithInput ("b", 2.0f);
    // A file with the preset ending but no valid contents, listed by the store like any other.
    ASSERT_TRUE (PresetManager::defaultDirectory.getChildFile ("Broken.preset").replaceWithText ("this is no XML <at all"));
    auto& bar = openPanel();

    // Three steps each way cover every item, so the broken file is stepped over both forwards and
    // backwards.
    const Action presses[] { Action::next, Action::next, Action::next, Action::previous, Action::previous, Action::previous };

    for (size_t i = 0; i < std::size (presses); ++i)
    {
        SCOPED_TRACE ("press " + juce::String (static_cast<int> (i) + 1) + (presses[i] == Action::next ? ", >" : ", <"));
        PresetPanelTestAccess::press (bar, presses[i]);

        const auto shown = selectedText (bar.presetList);
        EXPECT_EQ (shown, store().getCurrentPreset()) << describe (bar.presetList);
        // The broken preset must never be the one shown, whichever way the bar steps.
        ASSERT_TRUE (shown == "a" || shown == "b") << describe (bar.presetList);
        EXPECT_FLOAT_EQ (input(), shown == "a" ? 1.0f : 2.0f);
    }
}

TEST_F (PresetPanelTest, APickThatDoesNotLoadLeavesTheListShowingThePresetInEffect)
{
    savePresetWithInput ("Good", 1.0f);
    ASSERT_TRUE (PresetManager::defaultDirectory.getChildFile ("Broken.preset").replaceWithText ("this is no XML <at all"));

    // With a current preset, a failed pick is expected to keep showing it; with none, to show
    // nothing.
    for (const juce::String current : { "Good", "" })
    {
        SCOPED_TRACE ("current preset \"" + current + "\"");
        processor->apvts.state.setProperty (juce::Identifier (PresetManager::presetNameProperty), current, nullptr);
        auto* parameter = processor->apvts.getParameter ("INPUT");
        // The parameter is moved off every saved value so a partial load from the broken file
        // would show.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (7.0f));

        auto& bar = openPanel();
        markEdited();
        // The broken file's index in the store's order, picked as a user would with synchronous
        // notification.
        bar.presetList.setSelectedItemIndex (store().getAllPresets().indexOf ("Broken"), juce::sendNotificationSync);

        EXPECT_EQ (selectedText (bar.presetList), current) << describe (bar.presetList);
        EXPECT_EQ (store().getCurrentPreset(), current);
        EXPECT_FLOAT_EQ (input(), 7.0f);
        EXPECT_EQ (listColour(), normalColour);
    }
}

TEST_F (PresetPanelTest, TheSaveDialogListsThePresetsANameWouldReplace)
{
    KALVOR_SKIP_WITHOUT_DISPLAY();
    // Only the framework's own browser is a component that can be found on the desktop, so a
    // platform dialog makes the test skip.
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "a dialog of the desktop's own opens here instead of the framework's file browser";

    savePresetWithInput ("Existing", 1.0f);
    ASSERT_TRUE (PresetManager::defaultDirectory.getChildFile ("notes.txt").replaceWithText ("not a preset"));
    auto& bar = openPanel();

    // The browser is expected to be on the desktop as soon as the press returns.
    PresetPanelTestAccess::press (bar, Action::save);

    auto* fileList = findOnDesktop<juce::FileListComponent>();
    ASSERT_NE (fileList, nullptr) << "no file browser opened";

    // The browser reads the folder on a thread of its own.
    const auto& contents = fileList->directoryContentsList;
    // Five seconds at most, so a browser that never finishes loading fails the test instead of
    // hanging it.
    const auto giveUpAt = juce::Time::getMillisecondCounter() + 5000;

    // This thread only waits; the listing is filled on the browser's own thread.
    while (contents.isStillLoading() && juce::Time::getMillisecondCounter() < giveUpAt)
        juce::Thread::sleep (10);

    juce::StringArray shown;
    for (int i = 0; i < contents.getNumFiles(); ++i)
        shown.add (contents.getFile (i).getFileName());

    // Only preset files are expected in the list; "notes.txt" in the same folder must be filtered
    // out.
    EXPECT_EQ (shown.joinIntoString ("|"), "Existing.preset");
}

TEST_F (PresetPanelTest, AFailedSaveShowsAMessageBoxThatDoesNotHoldTheHost)
{
    KALVOR_SKIP_WITHOUT_DISPLAY();

    auto& bar = openPanel();
    failASave (bar);

    // The save has returned; the box is up, waiting for the user while the host goes on.
    // Pending messages run first (for a while at most), so that the test holds whenever the
    // framework puts a window on the screen: JUCE 8 opens its own boxes a turn of the loop later.
    juce::AlertWindow* box = nullptr;
    // The search runs inside the predicate, so box holds the window when the loop stops.
    message_loop::runUntil ([&box] { return (box = findOpenMessageBox()) != nullptr; });
    ASSERT_NE (box, nullptr) << "no message box opened";
    EXPECT_EQ (box->getName(), "Preset not saved");
    // Modal, yet the save already returned: the box waits without a nested loop holding the
    // caller.
    EXPECT_TRUE (box->isCurrentlyModal());

    // Its button closes it, as the user's click does.
    auto* ok = findComponent<juce::Button> (*box, [] (juce::Button& button) { return button.getButtonText() == "OK"; });
    ASSERT_NE (ok, nullptr);
    // triggerClick acts asynchronously, so the box closes only once the message loop runs.
    ok->triggerClick();
    EXPECT_TRUE (message_loop::runUntil ([] { return findOpenMessageBox() == nullptr; })) << "the box stayed open";
    // No modal component may be left behind once the box is gone.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F (PresetPanelTest, TheMessageBoxIsCentredOnThePluginWindowWhollyOnTheScreenAndClosesWithIt)
{
    KALVOR_SKIP_WITHOUT_DISPLAY();

    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const juce::Point<int> windowPlaces[] {
        { screen.getRight() - 767, screen.getY() },       // top right, as in a host's floating window
        { screen.getX(), screen.getY() },                 // top left
        { screen.getCentreX() - 383, screen.getCentreY() - 287 },
        { screen.getRight() - 300, screen.getBottom() - 200 }, // mostly off the screen
    };

    // Another instance's window, which the box must not keep blocking once its own has closed.
    KalvorAudioProcessor otherProcessor;
    // A second editor on the desktop; while the box is up it must be blocked by it.
    const std::unique_ptr<juce::AudioProcessorEditor> otherEditor (otherProcessor.createEditor());
    otherEditor->addToDesktop (0);
    otherEditor->setVisible (true);

    for (const auto place : windowPlaces)
    {
        SCOPED_TRACE ("window at " + place.toString());
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        editor->addToDesktop (0);
        editor->setTopLeftPosition (place);
        editor->setVisible (true);

        // The bar the editor contains, found by searching its children.
        auto* bar = findComponent<PresetPanel> (*editor);
        ASSERT_NE (bar, nullptr);
        failASave (*bar);

        juce::AlertWindow* box = nullptr;
        message_loop::runUntil ([&box] { return (box = findOpenMessageBox()) != nullptr; });
        ASSERT_NE (box, nullptr) << "no message box opened";

        const auto boxArea = box->getScreenBounds();
        const auto centred = boxArea.withCentre (editor->getScreenBounds().getCentre());
        EXPECT_TRUE (screen.contains (boxArea)) << boxArea.toString() << " is not wholly on the screen " << screen.toString();
        // Centring is checked only where the centred box fits on the screen; otherwise only that
        // it is wholly on it.
        if (screen.contains (centred))
        {
            EXPECT_EQ (boxArea, centred) << "not centred on the window " << editor->getScreenBounds().toString();
        }
        // Being blocked shows the box is modal for the whole application, not only for its own
        // window.
        EXPECT_TRUE (otherEditor->isCurrentlyBlockedByAnotherModalComponent()) << "the box is not modal";

        // Destroying the window must close its box at once, before any message is handled.
        editor.reset();
        EXPECT_EQ (findOpenMessageBox(), nullptr) << "the box outlived its window";
        // A predicate that never holds makes this just run pending messages until its limit, so
        // deferred modal cleanup can finish.
        message_loop::runUntil ([] { return false; }, 50);
        // With the box gone, the other editor must be usable again.
        EXPECT_FALSE (otherEditor->isCurrentlyBlockedByAnotherModalComponent());
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    }
}
