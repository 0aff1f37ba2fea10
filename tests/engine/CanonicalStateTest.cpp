/*
 * Checks the processor's saved state from three sides: any document it accepts from a host chunk
 * or a preset file resaves into a state that reopens alike, the stored tree keeps only the
 * program's own shape with its root texts cut to a length, and states and presets it wrote itself
 * come back byte for byte. The fixture gives each test an empty preset folder, so preset files
 * written here meet no others. Each accepted document sets INPUT to +7 dB, and reading that value
 * back is how a test tells acceptance from rejection.
 */
#include <gtest/gtest.h>

#include "engine/CanonicalState.h"
#include "engine/KalvorAudioProcessor.h"
#include "engine/ParameterIds.h"
#include "engine/SavedStateReload.h"
#include "engine/StateChunkBytes.h"
#include "presets/TestPresetFolder.h"

namespace
{
using saved_state::chunkOf;

// The file the preset manager reads and writes for a preset of this name, in its default folder
// with its own extension.
juce::File presetFile (const juce::String& name)
{
    return PresetManager::defaultDirectory.getChildFile (name + "." + PresetManager::extension);
}

// Builds the long texts that push each case up to a size or count limit.
juce::String many (const juce::String& text, int count)
{
    return juce::String::repeatedString (text, count);
}

// A state of this program's own shape around the given parts, with INPUT at +7 dB so that
// an accepted document shows.
juce::String document (const juce::String& rootAttributes, const juce::String& inside, const juce::String& after = {})
{
    // INPUT comes after the given inner text, so an earlier INPUT in that text is overridden and
    // the value still reads 7.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS presetName=\"Mine\" version=\"1.0.1\"" + rootAttributes
           + ">" + inside + "<PARAM id=\"INPUT\" value=\"7.0\"/>" + after + "</PARAMETERS>";
}

// Documents that the reader accepts, each at a limit or holding what the writer turns into
// a larger text than it reads.
struct AcceptedCase
{
    // Shown through SCOPED_TRACE, so a failure names its case.
    const char* name;
    juce::String text;
};

std::vector<AcceptedCase> acceptedCases()
{
    // The doubled-parameter case passes only because the later INPUT, at 7, wins over the -3. Both
    // nesting cases come to 256 levels counting the root: root plus 255, or root plus PARAM plus
    // 254.
    return {
        { "an unknown attribute of 60 000 newlines", document (" notes=\"" + many ("\n", 60000) + "\"", {}) },
        { "an unknown attribute of 50 000 quotes in single quotes", document (" notes='" + many ("\"", 50000) + "'", {}) },
        { "an unknown attribute of 50 000 accented letters", document (" notes=\"" + many (juce::String::fromUTF8 ("\xc3\xa9"), 50000) + "\"", {}) },
        { "a name of 60 000 newlines", "<PARAMETERS presetName=\"" + many ("\n", 60000) + "\"><PARAM id=\"INPUT\" value=\"7\"/></PARAMETERS>" },
        { "a name of 50 000 accented letters", "<PARAMETERS presetName=\"" + many (juce::String::fromUTF8 ("\xc3\xa9"), 50000) + "\"><PARAM id=\"INPUT\" value=\"7\"/></PARAMETERS>" },
        { "a very long name", "<PARAMETERS presetName=\"" + many ("Long name ", 25000) + "\"><PARAM id=\"INPUT\" value=\"7\"/></PARAMETERS>" },
        { "a version of 60 000 character references", "<PARAMETERS version=\"" + many ("&#233;", 40000) + "\"><PARAM id=\"INPUT\" value=\"7\"/></PARAMETERS>" },
        { "one parameter and 4090 unknown elements", document ({}, many ("<x/>", 4090)) },
        { "nesting at the depth limit", document ({}, many ("<x>", 255) + many ("</x>", 255)) },
        { "a parameter node holding deep nesting", document ({}, "<PARAM id=\"OUTPUT\" value=\"-2\">" + many ("<x>", 254) + many ("</x>", 254) + "</PARAM>") },
        { "a value followed by 60 000 newlines", "<PARAMETERS><PARAM id=\"INPUT\" value=\"7" + many ("\n", 60000) + "\"/></PARAMETERS>" },
        { "a value of a hundred digits", "<PARAMETERS><PARAM id=\"INPUT\" value=\"7." + many ("0", 100) + "\"/></PARAMETERS>" },
        { "a parameter named twice, the later one counting", document ({}, "<PARAM id=\"INPUT\" value=\"-3\"/>") },
        { "a parameter in a node of another type", "<Parameters><other id=\"INPUT\" value=\"7\" extra=\"" + many ("&quot;", 30000) + "\"/></Parameters>" },
    };
}
} // namespace

using CanonicalStateTest = WithEmptyPresetFolder<>;

TEST_F (CanonicalStateTest, WhateverIsAcceptedSavesIntoAStateThatReloadsAlike)
{
    for (const auto& c : acceptedCases())
    {
        SCOPED_TRACE (c.name);
        // Every case must fit within the reader's byte limit, so each one tests what is kept
        // rather than a size rejection.
        ASSERT_LE ((size_t) c.text.getNumBytesAsUTF8(), UntrustedXml::largestTextBytes);

        {
            SCOPED_TRACE ("from a project");
            KalvorAudioProcessor loaded;
            // Wraps the text in a chunk of the form a host would hand back from a project.
            const auto chunk = state_chunk::withText (c.text);
            loaded.setStateInformation (chunk.getData(), (int) chunk.getSize());
            // ASSERT stops the case here, so the resave check never runs on a rejected document.
            ASSERT_FLOAT_EQ (loaded.apvts.getRawParameterValue ("INPUT")->load(), 7.0f) << "not accepted";
            // An empty answer means saving as "Resaved" and reopening left nothing different.
            EXPECT_EQ (saved_state::whatDiffersOnceReopened (loaded, "Resaved"), "");
        }
        {
            SCOPED_TRACE ("from a preset file");
            // With no Unicode flags and null line endings, the file holds the text unchanged,
            // which the newline cases need.
            ASSERT_TRUE (presetFile ("Loaded").replaceWithText (c.text, false, false, nullptr));
            KalvorAudioProcessor loaded;
            loaded.presetManager->loadPreset ("Loaded");
            ASSERT_FLOAT_EQ (loaded.apvts.getRawParameterValue ("INPUT")->load(), 7.0f) << "not accepted";
            // The current preset takes the file's name, not the document's presetName of "Mine".
            EXPECT_EQ (loaded.presetManager->getCurrentPreset(), "Loaded");
            EXPECT_EQ (saved_state::whatDiffersOnceReopened (loaded, "Resaved"), "");
        }
    }
}

TEST_F (CanonicalStateTest, TheStateKeepsOnlyWhatTheProgramWritesWithTextsCutToALength)
{
    KalvorAudioProcessor processor;
    // A root tagged "Parameters" with oversized and extra attributes, a PARAM with an extra
    // attribute and a child, an unknown id, TILT in a node of type x with a padded value, COMP
    // with no value, EQ as "nan", and OUTPUT nested inside y.
    const auto chunk = state_chunk::withText (
        "<Parameters presetName=\"" + many ("N", 5000) + "\" version=\"" + many ("&#10;", 2000) + "\" extra=\"1\">"
        "<PARAM id=\"INPUT\" value=\"7\" extra=\"1\"><x/></PARAM><PARAM id=\"UNKNOWN\" value=\"1\"/><x id=\"TILT\" value=\" 2.5\"/>"
        "<PARAM id=\"COMP\"/><PARAM id=\"EQ\" value=\"nan\"/><y><PARAM id=\"OUTPUT\" value=\"3\"/></y></Parameters>");
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

    const auto state = processor.apvts.copyState();
    EXPECT_EQ (state.getType().toString(), "Parameters") << "the root's tag as written";
    // Only presetName and version survive on the root; the extra attribute is dropped.
    ASSERT_EQ (state.getNumProperties(), 2);
    EXPECT_EQ (state["presetName"].toString(), many ("N", CanonicalState::longestRootText));
    // The 2000 character references turn into newlines when read, then are cut to the same length
    // as the name.
    EXPECT_EQ (state["version"].toString(), many ("\n", CanonicalState::longestRootText));
    // Whatever the input held, the tree gets this many parameter nodes and none of the unknown or
    // nested ones.
    ASSERT_EQ (state.getNumChildren(), 18);

    for (const auto& node : state)
    {
        SCOPED_TRACE (node["id"].toString());
        EXPECT_EQ (node.getType().toString(), "PARAM");
        EXPECT_EQ (node.getNumChildren(), 0);
        // At most id and value; COMP, given no value, keeps only its id.
        EXPECT_LE (node.getNumProperties(), 2);
    }

    const auto value = [&] (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); };
    EXPECT_FLOAT_EQ (value ("INPUT"), 7.0f);
    EXPECT_FLOAT_EQ (value ("TILT"), 2.5f) << "the framework reads a node of any type";
    EXPECT_FLOAT_EQ (value ("OUTPUT"), 0.0f) << "but only the root's own children";
    EXPECT_FALSE (state.getChildWithProperty ("id", "COMP").hasProperty ("value")) << "no value was given";
    // An unreadable value leaves EQ at its default, turned from the normalised range into the
    // parameter's own units.
    EXPECT_FLOAT_EQ (value ("EQ"), processor.apvts.getParameter ("EQ")->convertFrom0to1 (processor.apvts.getParameter ("EQ")->getDefaultValue()));
}

TEST_F (CanonicalStateTest, StatesAndPresetsTheProgramWroteComeBackByteForByte)
{
    KalvorAudioProcessor source;
    // One value per entry of parameter_ids::all, in the same order, given in each parameter's own
    // units.
    const float values[] = { -12.3f, 7.5f, -4.2f, 3.3f, 1.0f, 1.0f, 17.1f, 42.0f, 0.0f,
                             1.0f, 9.9f, 0.1f, 5.5f, 1.0f, 77.7f, 1.0f, 1.0f, 1.0f };
    for (size_t i = 0; i < std::size (parameter_ids::all); ++i)
    {
        auto* parameter = source.apvts.getParameter (parameter_ids::all[i]);
        // Goes through the normalised range with host notification, as a host's automation would.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (values[i]));
    }
    ASSERT_EQ (source.presetManager->savePreset ("Warm Bus"), PresetFile::Problem::none);
    const auto chunk = chunkOf (source);
    const auto presetBytes = presetFile ("Warm Bus").loadFileAsString();

    KalvorAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    // A state written by the program, once restored, saves to the very same bytes.
    EXPECT_EQ (chunkOf (restored), chunk) << "the project";

    KalvorAudioProcessor loaded;
    loaded.presetManager->loadPreset ("Warm Bus");
    // Saving the loaded preset over its own file must write the bytes first saved.
    ASSERT_EQ (loaded.presetManager->savePreset ("Warm Bus"), PresetFile::Problem::none);
    EXPECT_EQ (presetFile ("Warm Bus").loadFileAsString(), presetBytes) << "the preset";
    EXPECT_EQ (chunkOf (loaded), chunk) << "the project of a loaded preset";
}
