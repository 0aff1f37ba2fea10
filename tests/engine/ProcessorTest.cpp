/*
 * Pins down what the processor shows a host. That covers which bus layouts it accepts, the 18
 * parameters with their ids, names, types, ranges and defaults in host order, and its fixed
 * answers on name, MIDI, programs and editor. It also covers the levels it publishes before any
 * audio, the state tree a new instance starts with, and that the editor and plug-in factories
 * create new objects. Each test builds its own processor, so no test depends on another's state.
 */
#include <gtest/gtest.h>

#include "engine/KalvorAudioProcessor.h"

namespace
{
using Layout = juce::AudioProcessor::BusesLayout;

Layout makeLayout (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
{
    Layout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return layout;
}

// One row of expectations. start, end and defaultValue are in the parameter's own units, not
// normalised.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    bool isSwitch;
    float start, end, defaultValue;
};

// Rows must stay in host order, because the parameter test indexes this table by the processor's
// parameter index. isSwitch marks the rows expected to be AudioParameterBool.
const ExpectedParameter expectedParameters[] = {
    { "INPUT", "Input", false, -15.0f, 15.0f, 0.0f },
    { "OUTPUT", "Output", false, -15.0f, 15.0f, 0.0f },
    { "EQ", "Eq", false, -5.0f, 5.0f, 0.0f },
    { "TILT", "Tilt Eq", false, -5.0f, 5.0f, 0.0f },
    { "FILTER", "Filter", true, 0.0f, 1.0f, 0.0f },
    { "EQBYPASS", "EQ Bypass", true, 0.0f, 1.0f, 0.0f },
    { "COMP", "Compressor", false, -20.0f, 20.0f, 0.0f },
    { "COMPDW", "Dry/Wet Compressor", false, 0.0f, 100.0f, 100.0f },
    { "SCCOMP", "Side Chain Compressor", true, 0.0f, 1.0f, 1.0f },
    { "COMPBYPASS", "Compressor Bypass", true, 0.0f, 1.0f, 0.0f },
    { "TRIODE", "Triode", false, 0.0f, 10.0f, 0.0f },
    { "PENTODE", "Pentode", false, 0.0f, 10.0f, 0.0f },
    { "TAPE", "Tape", false, 0.0f, 10.0f, 0.0f },
    { "DISTORBYPASS", "Harmonic Bypass", true, 0.0f, 1.0f, 0.0f },
    { "BLEND", "Parallel Blend", false, 0.0f, 100.0f, 50.0f },
    { "PARALLEL", "To Parallel blend", true, 0.0f, 1.0f, 0.0f },
    { "FLIP", "Flip 1-2", true, 0.0f, 1.0f, 0.0f },
    { "BYPASS", "BYPASS", true, 0.0f, 1.0f, 0.0f },
};
} // namespace

// Only matching mono or stereo pairs pass. A disabled bus on either side, or any layout of more
// than two channels, is refused.
TEST (Processor, AcceptsOnlyMonoToMonoAndStereoToStereo)
{
    using Set = juce::AudioChannelSet;
    const struct
    {
        const char* name;
        Layout layout;
        bool accepted;
    } cases[] = {
        { "mono to mono", makeLayout (Set::mono(), Set::mono()), true },
        { "stereo to stereo", makeLayout (Set::stereo(), Set::stereo()), true },
        { "mono to stereo", makeLayout (Set::mono(), Set::stereo()), false },
        { "stereo to mono", makeLayout (Set::stereo(), Set::mono()), false },
        { "disabled input, stereo out", makeLayout (Set::disabled(), Set::stereo()), false },
        { "disabled output", makeLayout (Set::stereo(), Set::disabled()), false },
        { "5.1 to 5.1", makeLayout (Set::create5point1(), Set::create5point1()), false },
        { "LCR to LCR", makeLayout (Set::createLCR(), Set::createLCR()), false },
    };

    KalvorAudioProcessor processor;
    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (c.layout), c.accepted) << c.name;
}

TEST (Processor, ExposesTheEighteenParametersInHostOrder)
{
    KalvorAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // ASSERT rather than EXPECT, because the loop below indexes the 18-row table by the
    // processor's parameter index.
    ASSERT_EQ (parameters.size(), 18);

    for (int index = 0; index < parameters.size(); ++index)
    {
        const auto& expected = expectedParameters[index];
        SCOPED_TRACE (expected.id);
        // A parameter not derived from RangedAudioParameter has no range to check, so the test
        // stops there.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[index]);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->getParameterID(), expected.id);
        // getName(100) allows up to 100 characters, more than any expected name, so the full name
        // is compared.
        EXPECT_EQ (parameter->getName (100), expected.name);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_EQ (parameter->getLabel(), "");
        // Switches must be AudioParameterBool, and continuous controls must not be.
        EXPECT_EQ (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr, expected.isSwitch);

        const auto& range = parameter->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, expected.start);
        EXPECT_FLOAT_EQ (range.end, expected.end);
        EXPECT_FLOAT_EQ (range.skew, 1.0f);
        // Only continuous controls are checked for a 0.1 step. EXPECT_EQ is exact, so the stored
        // interval must be the same float as 0.1f.
        if (! expected.isSwitch)
        {
            EXPECT_EQ (range.interval, 0.1f);
        }

        // The default is held normalised, so it is converted back to units. For example, BLEND's
        // 0.5 over 0 to 100 gives 50. The next line checks that the audio thread's raw value
        // starts at the same number.
        EXPECT_FLOAT_EQ (range.convertFrom0to1 (parameter->getDefaultValue()), expected.defaultValue);
        EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (expected.id)->load(), expected.defaultValue);
    }
}

TEST (Processor, FixedAnswersToTheHost)
{
    KalvorAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Kalvor");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    // No parameter is handed to the host as the bypass parameter, although one of the 18 has the
    // id BYPASS.
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getProgramName (5), "");

    // Programs are one fixed slot: after selecting program 3 and renaming program 0, the current
    // program is still 0 and its name is still empty.
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "renamed");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
}

TEST (Processor, PublishedValuesBeforeTheFirstBlock)
{
    KalvorAudioProcessor processor;

    // Before any block, both meter channels read -60. Indices outside 0 and 1, including negative
    // ones, read 0 instead.
    for (int channel : { 0, 1 })
    {
        EXPECT_EQ (processor.getInputLevel (channel), -60.0f) << "channel " << channel;
        EXPECT_EQ (processor.getOutputLevel (channel), -60.0f) << "channel " << channel;
    }
    for (int channel : { -1, 2, 3, 100 })
    {
        EXPECT_EQ (processor.getInputLevel (channel), 0.0f) << "channel " << channel;
        EXPECT_EQ (processor.getOutputLevel (channel), 0.0f) << "channel " << channel;
    }
    EXPECT_EQ (processor.getGainReduction(), 0.0f);
    EXPECT_EQ (processor.lastInputRms.load(), 0.0f);
}

TEST (Processor, NewInstancesStartWithTheirOwnStateTree)
{
    KalvorAudioProcessor first;
    // If instances shared one state tree, this change would show up in the second instance.
    first.apvts.state.setProperty ("presetName", "Changed", nullptr);

    KalvorAudioProcessor second;
    EXPECT_EQ (second.apvts.state.getType().toString(), "PARAMETERS");
    EXPECT_EQ (second.apvts.state.getProperty ("presetName").toString(), "");
    EXPECT_EQ (second.apvts.state.getProperty ("version").toString(), "1.0.1");
    // Property order is checked too: presetName first, then version, the same order the saved
    // chunk's attributes follow.
    EXPECT_EQ (second.apvts.state.getPropertyName (0).toString(), "presetName");
    EXPECT_EQ (second.apvts.state.getPropertyName (1).toString(), "version");
    ASSERT_NE (second.presetManager, nullptr);
}

TEST (Processor, EachCreateEditorCallMakesANewEditor)
{
    KalvorAudioProcessor processor;
    // The unique_ptrs own the editors, so the test deletes both of them.
    std::unique_ptr<juce::AudioProcessorEditor> first (processor.createEditor());
    std::unique_ptr<juce::AudioProcessorEditor> second (processor.createEditor());

    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_NE (first.get(), second.get());
}

TEST (Processor, FactoryCreatesTheEffect)
{
    // The dynamic_cast checks that the factory returns this effect's own type, not just any
    // AudioProcessor.
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    ASSERT_NE (dynamic_cast<KalvorAudioProcessor*> (processor.get()), nullptr);
}
