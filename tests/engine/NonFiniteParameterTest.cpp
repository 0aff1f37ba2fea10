#include <cmath>
#include <limits>

#include "engine/ProcessorFixture.h"
#include "engine/ParameterIds.h"
#include "engine/StateChunkBytes.h"
#include "presets/TestPresetFolder.h"
#include "support/SignalMeasure.h"

// A parameter value that is not a finite number, whether a project, a preset file or a host
// brings it, becomes that parameter's default (a host's infinity, which the framework
// clamps, the nearer end of the range): the effect keeps sounding, and saves numbers only.
namespace
{
constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr auto infinity = std::numeric_limits<float>::infinity();

// A state document with every parameter's value written as the given text.
juce::String stateWithEveryValue (const juce::String& value)
{
    juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PARAMETERS presetName=\"Odd\" version=\"1.0.1\">\r\n";

    for (auto* id : parameter_ids::all)
        text << "  <PARAM id=\"" << id << "\" value=\"" << value << "\"/>\r\n";

    return text + "</PARAMETERS>\r\n";
}

float defaultOf (juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}
} // namespace

class NonFiniteParameter : public WithEmptyPresetFolder<ProcessorFixture>
{
protected:
    // Every parameter finite and in its range (at its default, when asked), as the engine
    // and as the host read it; every value of a saved state a number.
    void expectFiniteValuesSavedAsNumbers (bool atDefaults)
    {
        for (auto* id : parameter_ids::all)
        {
            auto& parameter = *processor.apvts.getParameter (id);
            const auto raw = processor.apvts.getRawParameterValue (id)->load();
            const auto& range = parameter.getNormalisableRange();

            EXPECT_TRUE (std::isfinite (raw) && raw >= range.start && raw <= range.end) << id << " reads " << raw;
            EXPECT_TRUE (parameter.getValue() >= 0.0f && parameter.getValue() <= 1.0f)
                << id << " shows the host " << parameter.getValue();

            if (atDefaults)
            {
                EXPECT_EQ (raw, defaultOf (parameter)) << id;
                EXPECT_EQ (parameter.getValue(), parameter.getDefaultValue()) << id << " as the host reads it";
            }
        }

        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        const auto xml = juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8,
                                                                 (int) chunk.getSize() - 9));
        ASSERT_NE (xml, nullptr);

        for (auto* node : xml->getChildWithTagNameIterator ("PARAM"))
        {
            const auto value = node->getStringAttribute ("value");
            EXPECT_FALSE (value.containsIgnoreCase ("nan") || value.containsIgnoreCase ("inf"))
                << node->getStringAttribute ("id") << " saved as " << value;
        }
    }

    // Every section on, as the parameters now stand otherwise.
    void expectFiniteAudioWithEverySectionOn()
    {
        prepare (48000.0, 256, 2);

        for (auto* id : { "EQBYPASS", "COMPBYPASS", "DISTORBYPASS", "FILTER", "PARALLEL" })
            set (id, 1.0f);

        for (int i = 0; i < 4; ++i)
        {
            auto block = makeBlock (2, 256, 0.5f, 0.4f);
            process (block);
            ASSERT_TRUE (signal_measure::allFinite (block)) << "block " << i;
            EXPECT_GT (block.getRMSLevel (0, 0, 256), 0.01f) << "block " << i;
        }
    }
};

TEST_F (NonFiniteParameter, FromAProjectOrAPresetFileEachValueTakesItsDefault)
{
    // "1e39" is a finite double but no finite float.
    for (const auto* value : { "nan", "NaN", "inf", "-inf", "1e39" })
        for (const auto fromPreset : { false, true })
        {
            SCOPED_TRACE (juce::String ("every value \"") + value + (fromPreset ? "\" in a preset file" : "\" in a project"));
            processor.apvts.replaceState (KalvorAudioProcessor().apvts.copyState());
            const auto text = stateWithEveryValue (value);

            if (fromPreset)
            {
                ASSERT_TRUE (PresetManager::defaultDirectory.getChildFile ("Odd.preset").replaceWithText (text));
                processor.presetManager->loadPreset ("Odd");
            }
            else
            {
                const auto chunk = state_chunk::withText (text);
                processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
            }

            ASSERT_EQ (processor.presetManager->getCurrentPreset(), "Odd") << "the state was not loaded";
            expectFiniteValuesSavedAsNumbers (true);
            expectFiniteAudioWithEverySectionOn();
        }
}

TEST_F (NonFiniteParameter, FromAHostNotANumberTakesTheDefaultAndAnInfinityTheNearerEnd)
{
    const struct
    {
        const char* name;
        float normalised;
    } cases[] = { { "NaN", notANumber }, { "+inf", infinity }, { "-inf", -infinity } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        processor.apvts.replaceState (KalvorAudioProcessor().apvts.copyState());

        for (auto* id : parameter_ids::all)
        {
            auto& parameter = *processor.apvts.getParameter (id);
            parameter.setValueNotifyingHost (c.normalised);

            if (! std::isnan (c.normalised))
            {
                const auto& range = parameter.getNormalisableRange();
                EXPECT_EQ (processor.apvts.getRawParameterValue (id)->load(), c.normalised > 0.0f ? range.end : range.start) << id;
            }
        }

        expectFiniteValuesSavedAsNumbers (std::isnan (c.normalised));

        // At the ends of their ranges the settings are legal ones; their sound is not this test's.
        if (std::isnan (c.normalised))
            expectFiniteAudioWithEverySectionOn();
    }
}

TEST_F (NonFiniteParameter, TheAudioThreadReadsAValueThatIsNotANumberAsTheDefault)
{
    // Should a value that is not a number ever reach a parameter's raw value, the block
    // entry reads the default in its place: the output is that of a fresh instance.
    KalvorAudioProcessor fresh;

    for (auto* engine : { &processor, &fresh })
    {
        engine->setRateAndBufferSizeDetails (48000.0, 256);
        engine->prepareToPlay (48000.0, 256);
    }

    for (auto* id : parameter_ids::all)
        processor.apvts.getRawParameterValue (id)->store (notANumber);

    auto poisoned = makeBlock (2, 256, 0.5f, 0.4f);
    auto expected = makeBlock (2, 256, 0.5f, 0.4f);
    juce::MidiBuffer midi;
    processor.processBlock (poisoned, midi);
    fresh.processBlock (expected, midi);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (poisoned.getSample (channel, i), expected.getSample (channel, i)) << "channel " << channel << ", sample " << i;
}
