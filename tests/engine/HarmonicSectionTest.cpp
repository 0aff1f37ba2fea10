/*
 * Tests the harmonic section of KalvorAudioProcessor: its serial and parallel modes, how the blend
 * and the three stage amounts ramp, the order switch, the dry copy's sizing and its bounds under
 * hot input. Each test builds several prepared stereo instances that differ only in the section's
 * switches and feeds them the same deterministic blocks. An instance with the section off gives
 * the dry reference, and a serial instance gives the wet result, so parallel output can be checked
 * sample for sample against mixes of the two. The access struct exposes the stages' drive and
 * shelf settings after each run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dsp/ExactlyEqual.h"
#include "engine/KalvorAudioProcessor.h"
#include "support/SignalMeasure.h"

// Reaches into the processor for what no output shows directly: the stages' settings
// and the dry copy's storage.
struct HarmonicSectionTestAccess
{
    static const TriodeStage& triode (const KalvorAudioProcessor& p) { return p.triodeStage; }
    static const PentodeStage& pentode (const KalvorAudioProcessor& p) { return p.pentodeStage; }
    static const TapeStage& tape (const KalvorAudioProcessor& p) { return p.tapeStage; }
    static const juce::AudioBuffer<float>& dryCopy (const KalvorAudioProcessor& p) { return p.harmonicDryBuffer; }
};

namespace
{
using Access = HarmonicSectionTestAccess;

// Used both as the block size announced at preparation and as the stride between block start times
// in blockAt, so blocks of any length with the same index start at the same instant.
constexpr int blockLength = 256;

// Converts the plain value through the parameter's own range before setting it, so tests can write
// amounts such as 10 or 40 directly. ASSERT_NE returns from this function on a missing ID without
// stopping the test.
void setParameter (KalvorAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// A prepared stereo processor with the harmonic section on and the three amounts up.
std::unique_ptr<KalvorAudioProcessor> makeProcessor (bool harmonicOn, bool parallel, float blend,
                                                     double rate = 44100.0)
{
    // Every parameter is set before prepareToPlay, so all instances made with the same arguments
    // are prepared with identical settings already in place.
    auto processor = std::make_unique<KalvorAudioProcessor>();
    setParameter (*processor, "DISTORBYPASS", harmonicOn ? 1.0f : 0.0f);
    setParameter (*processor, "PARALLEL", parallel ? 1.0f : 0.0f);
    setParameter (*processor, "BLEND", blend);
    setParameter (*processor, "TRIODE", 10.0f);
    setParameter (*processor, "PENTODE", 8.0f);
    setParameter (*processor, "TAPE", 6.0f);
    processor->prepareToPlay (rate, blockLength);
    return processor;
}

juce::AudioBuffer<float> blockAt (int index, int length = blockLength)
{
    juce::AudioBuffer<float> buffer (2, length);
    // The start is index times blockLength whatever the length, e.g. index 2 starts at sample 512,
    // or t = 512 / 44100 s.
    const auto start = index * blockLength;

    for (int i = 0; i < length; ++i)
    {
        const auto t = static_cast<double> (start + i) / 44100.0;
        // Channel 0 carries a 110 Hz sine with a 0.05 offset and channel 1 a 2500 Hz sine, so the
        // two channels differ in level, frequency and DC.
        buffer.setSample (0, i, static_cast<float> (0.7 * std::sin (signal_measure::twoPi * 110.0 * t) + 0.05));
        buffer.setSample (1, i, static_cast<float> (0.5 * std::sin (signal_measure::twoPi * 2500.0 * t)));
    }

    return buffer;
}

// Builds a fresh block for the index and processes it in place. Calling it with the same index
// sequence on two instances gives them identical input.
juce::AudioBuffer<float> run (KalvorAudioProcessor& processor, int index, int length = blockLength)
{
    auto buffer = blockAt (index, length);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    return buffer;
}

// Requires exact float equality, not a tolerance; the first mismatch ends the check and names its
// channel and sample.
void expectSameSamples (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected,
                        const std::string& what)
{
    ASSERT_EQ (actual.getNumChannels(), expected.getNumChannels()) << what;
    ASSERT_EQ (actual.getNumSamples(), expected.getNumSamples()) << what;

    for (int channel = 0; channel < actual.getNumChannels(); ++channel)
        for (int i = 0; i < actual.getNumSamples(); ++i)
            ASSERT_EQ (actual.getSample (channel, i), expected.getSample (channel, i))
                << what << ", channel " << channel << ", sample " << i;
}

// Returns at the first sample that differs and walks only a's dimensions.
bool differs (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (! exactlyEqual (a.getSample (channel, i), b.getSample (channel, i)))
                return true;
    return false;
}
} // namespace

TEST (HarmonicSection, ParallelAtBlendZeroGivesTheSectionInputWhileTheStagesRun)
{
    auto parallel = makeProcessor (true, true, 0.0f);
    auto serial = makeProcessor (true, false, 0.0f);
    auto off = makeProcessor (false, false, 0.0f);

    for (int block = 0; block < 4; ++block)
    {
        const auto dry = run (*off, block);
        const auto serialOut = run (*serial, block);
        // At blend 0 the parallel output must equal the section-off output exactly, while the
        // serial instance shows that the same settings do change the signal.
        expectSameSamples (run (*parallel, block), dry, "parallel, blend 0, block " + std::to_string (block));
        EXPECT_TRUE (differs (serialOut, dry)) << "the section should change the signal, block " << block;
    }

    // The stages ran all along: switched to serial, the parallel instance continues
    // exactly where the serial one is.
    setParameter (*parallel, "PARALLEL", 0.0f);
    // Block 4 matches only if the parallel instance's stages advanced through blocks 0 to 3
    // exactly as the serial instance's did.
    expectSameSamples (run (*parallel, 4), run (*serial, 4), "after switching parallel off");
}

TEST (HarmonicSection, BlendRampsFromHalfToFullOnTheFirstParallelRuns)
{
    // At 44.1 kHz the blend ramps over two runs from 0: the first mixes by half "BLEND",
    // from the second on "BLEND" 100 is the serial result.
    auto parallel = makeProcessor (true, true, 100.0f);
    auto serial = makeProcessor (true, false, 100.0f);
    auto off = makeProcessor (false, false, 100.0f);

    const auto dry = run (*off, 0);
    // The same block 0 through the off and serial instances gives the dry and wet signals the
    // first parallel run is expected to mix.
    const auto wet = run (*serial, 0);
    const auto first = run (*parallel, 0);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockLength; ++i)
            ASSERT_EQ (first.getSample (channel, i), 0.5f * dry.getSample (channel, i) + 0.5f * wet.getSample (channel, i))
                << "first parallel run, channel " << channel << ", sample " << i;

    // From the second run on the ramp has reached 100, so parallel output equals serial output
    // exactly.
    for (int block = 1; block < 4; ++block)
        expectSameSamples (run (*parallel, block), run (*serial, block), "blend 100, block " + std::to_string (block));
}

TEST (HarmonicSection, BlendHoldsStillWhileSerial)
{
    // "BLEND" is 40 from the start, but serial runs never advance its ramp: the first
    // parallel run afterwards mixes by 20 %, half-way from 0.
    auto processor = makeProcessor (true, false, 40.0f);
    auto serial = makeProcessor (true, false, 40.0f);
    auto off = makeProcessor (false, false, 40.0f);

    // All three instances run the same three blocks, so their stage states stay in step before the
    // switch.
    for (int block = 0; block < 3; ++block)
    {
        run (*processor, block);
        run (*serial, block);
        run (*off, block);
    }

    setParameter (*processor, "PARALLEL", 1.0f);
    const auto dry = run (*off, 3);
    const auto wet = run (*serial, 3);
    // The ramp still stands at 0, so this run mixes half-way to 40, giving 0.2 wet and 0.8 dry.
    const auto mixed = run (*processor, 3);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockLength; ++i)
            ASSERT_EQ (mixed.getSample (channel, i),
                       (1.0f - 0.2f) * dry.getSample (channel, i) + 0.2f * wet.getSample (channel, i))
                << "first parallel run after serial ones, channel " << channel << ", sample " << i;
}

TEST (HarmonicSection, FlipLeavesTheSectionLast)
{
    // With only the harmonic section on, the order switch has nothing to reorder.
    auto plain = makeProcessor (true, false, 0.0f);
    auto flipped = makeProcessor (true, false, 0.0f);
    // Only FLIP differs between the two instances; identical output shows that the section stays
    // in the same place.
    setParameter (*flipped, "FLIP", 1.0f);

    for (int block = 0; block < 3; ++block)
        expectSameSamples (run (*flipped, block), run (*plain, block), "flip on, block " + std::to_string (block));
}

TEST (HarmonicSection, AmountsAdvanceOncePerRunAndOnlyWhileOn)
{
    auto processor = makeProcessor (true, false, 0.0f);

    // First run: half-way from 0 to the amounts (ramp of two steps at 44.1 kHz).
    run (*processor, 0);
    // Drive in dB is amount × 65 / 10 − 75. After one run the amounts are half-way: triode 5 gives
    // −42.5, pentode 4 gives −49 and tape 3 gives −55.5.
    EXPECT_FLOAT_EQ (Access::triode (*processor).getDriveDb(), 5.0f * 65.0f / 10.0f - 75.0f);
    EXPECT_FLOAT_EQ (Access::pentode (*processor).getDriveDb(), 4.0f * 65.0f / 10.0f - 75.0f);
    EXPECT_FLOAT_EQ (Access::tape (*processor).getDriveDb(), 3.0f * 65.0f / 10.0f - 75.0f);

    run (*processor, 1);
    // After the second run triode is at its full 10, giving 10 × 6.5 − 75 = −10.
    EXPECT_FLOAT_EQ (Access::triode (*processor).getDriveDb(), -10.0f);
    // The pentode and tape shelves are checked at their full amounts of 8 and 6.
    EXPECT_NEAR (Access::pentode (*processor).getShelfDb(), 1.2f, 1e-6f);
    EXPECT_NEAR (Access::tape (*processor).getShelfDb(), -2.4f, 1e-6f);

    // Switched off, a new amount waits; switched on again, it ramps from where it stood.
    setParameter (*processor, "DISTORBYPASS", 0.0f);
    setParameter (*processor, "TRIODE", 0.0f);
    run (*processor, 2);
    run (*processor, 3);
    // Two runs with the section off leave triode at −10, although its amount is now 0.
    EXPECT_FLOAT_EQ (Access::triode (*processor).getDriveDb(), -10.0f);

    setParameter (*processor, "DISTORBYPASS", 1.0f);
    run (*processor, 4);
    // Ramping back from 10 toward 0, the first run lands half-way at 5, i.e. −42.5 dB again.
    EXPECT_FLOAT_EQ (Access::triode (*processor).getDriveDb(), 5.0f * 65.0f / 10.0f - 75.0f);
}

TEST (HarmonicSection, AmountsAtZeroStillRunTheStages)
{
    auto processor = makeProcessor (true, false, 0.0f);
    for (const auto* id : { "TRIODE", "PENTODE", "TAPE" })
        setParameter (*processor, id, 0.0f);

    run (*processor, 0);
    // Amount 0 maps to −75 dB, the bottom of the drive mapping, and the stages still report it
    // after a run.
    EXPECT_FLOAT_EQ (Access::triode (*processor).getDriveDb(), -75.0f);
    EXPECT_FLOAT_EQ (Access::pentode (*processor).getDriveDb(), -75.0f);
    EXPECT_FLOAT_EQ (Access::tape (*processor).getDriveDb(), -75.0f);
}

TEST (HarmonicSection, DryCopyIsSizedAtPreparationAndFollowsOddBlocks)
{
    auto processor = makeProcessor (true, true, 0.0f);
    // Preparation alone sizes the dry copy at 2 channels by the announced 256 samples.
    EXPECT_EQ (Access::dryCopy (*processor).getNumChannels(), 2);
    EXPECT_EQ (Access::dryCopy (*processor).getNumSamples(), blockLength);

    // Shorter and longer blocks than announced still give the exact dry signal back.
    auto off = makeProcessor (false, false, 0.0f);
    // Lengths of 64, 1000 (past the announced 256), 1 and 256 all start at index 0, and each must
    // still match the section-off output exactly.
    for (const auto length : { 64, 1000, 1, blockLength })
        expectSameSamples (run (*processor, 0, length), run (*off, 0, length),
                           "blend 0, block of " + std::to_string (length));
}

TEST (HarmonicSection, HotFullScaleInputWithEveryAmountAtTenStaysBoundedAndAudible)
{
    // INPUT +15 dB into the three stages at full amount: each stage's terms feed the next
    // one's powers, yet every block leaves finite, below +30 dBFS and far from silent.
    constexpr double rate = 48000.0;
    constexpr int length = 512;
    auto processor = makeProcessor (true, false, 50.0f, rate);
    // This prepares again with 512-sample blocks, after makeProcessor prepared with 256.
    processor->prepareToPlay (rate, length);
    setParameter (*processor, "INPUT", 15.0f);
    for (const auto* id : { "TRIODE", "PENTODE", "TAPE" })
        setParameter (*processor, id, 10.0f);

    // +30 dB is a linear peak of about 31.6.
    const auto ceiling = juce::Decibels::decibelsToGain (30.0f);
    juce::MidiBuffer midi;

    // 2 × 48000 / 512 truncates to 187 blocks, just under two seconds.
    for (int block = 0; block < 2 * static_cast<int> (rate) / length; ++block)
    {
        juce::AudioBuffer<float> buffer (2, length);
        // The last argument advances by one block length per block, so successive blocks continue
        // the same 1 kHz sine at full scale.
        signal_measure::fillSine (buffer, 1000.0, rate, 1.0f, block * length);
        processor->processBlock (buffer, midi);

        ASSERT_TRUE (signal_measure::allFinite (buffer)) << "block " << block;
        ASSERT_LT (buffer.getMagnitude (0, length), ceiling) << "peak, block " << block;
        // An RMS above 0.5 on channel 0 keeps the stages from passing the bound test by going
        // silent.
        ASSERT_GT (buffer.getRMSLevel (0, 0, length), 0.5f) << "level of channel 0, block " << block;
    }
}
