/*
 * Runs KalvorAudioProcessor through ProcessorFixture's prepare, set, makeBlock and process helpers
 * and checks the chain's output. It covers bypass, the default 2 % cross-feed between stereo
 * channels, input-gain smoothing whose step count depends on the sample rate, and the per-channel
 * input and output levels in dB the processor publishes. levelDb gives the reference level from a
 * buffer's RMS, using JUCE's default floor of -100 dB for silence.
 */
#include <cmath>

#include "engine/EngineTestAccess.h"
#include "engine/ProcessorFixture.h"
#include "support/SignalMeasure.h"

namespace
{
// RMS over the whole channel converted to decibels; a silent channel gives -100.
double levelDb (const juce::AudioBuffer<float>& buffer, int channel)
{
    return juce::Decibels::gainToDecibels (buffer.getRMSLevel (channel, 0, buffer.getNumSamples()));
}
} // namespace

using BlockChain = ProcessorFixture;

// A first block sets the published levels. Then bypass is switched on together with gain and stage
// changes. The next block must come out unchanged, and the levels must keep their earlier values.
TEST_F (BlockChain, BypassPassesTheBlockBitForBitAndFreezesTheLevels)
{
    prepare (44100.0, 256, 2);
    auto first = makeBlock (2, 256, 0.5f, 0.25f);
    process (first);
    const auto inputLeft = processor.getInputLevel (0);
    const auto outputRight = processor.getOutputLevel (1);

    // The other parameters change at the same time, so a pass-through result shows that bypass
    // overrides them.
    set ("BYPASS", 1.0f);
    set ("INPUT", 12.0f);
    set ("EQBYPASS", 1.0f);
    set ("COMPBYPASS", 1.0f);
    set ("DISTORBYPASS", 1.0f);

    const auto input = makeBlock (2, 256, 0.1f, 0.9f);
    auto buffer = input;
    process (buffer);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (buffer.getSample (channel, i), input.getSample (channel, i)) << "channel " << channel << " sample " << i;

    EXPECT_EQ (processor.getInputLevel (0), inputLeft);
    EXPECT_EQ (processor.getOutputLevel (1), outputRight);
    // lastInputRms is still measured under bypass, from channel 0 of the new block.
    EXPECT_FLOAT_EQ (processor.lastInputRms.load(), input.getRMSLevel (0, 0, 256));
}

// With default settings, mono passes through exactly, and each stereo output is its own sample
// plus 0.02 times the other channel's. For l 0.7 and r -0.4, the left output is 0.7 - 0.008 =
// 0.692.
TEST_F (BlockChain, DefaultsPassMonoUnchangedAndCrossFeedStereo)
{
    prepare (48000.0, 128, 1);
    const auto mono = makeBlock (1, 128, 0.7f);
    auto buffer = mono;
    process (buffer);
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ (buffer.getSample (0, i), mono.getSample (0, i)) << "mono sample " << i;

    prepare (48000.0, 128, 2);
    const auto stereo = makeBlock (2, 128, 0.7f, -0.4f);
    buffer = stereo;
    process (buffer);
    for (int i = 0; i < 128; ++i)
    {
        const auto l = stereo.getSample (0, i), r = stereo.getSample (1, i);
        ASSERT_EQ (buffer.getSample (0, i), r * 0.02f + l) << "left sample " << i;
        ASSERT_EQ (buffer.getSample (1, i), l * 0.02f + r) << "right sample " << i;
    }
}

// Each 64-sample block shows the gain reached so far. At 44100 Hz the ramp has 2 steps, so the
// first block is half way at 3 dB. At 16000 Hz there is no ramp, so the first block is already at
// 6 dB.
TEST_F (BlockChain, InputGainChangeRampsOverTheSmootherSteps)
{
    const struct
    {
        double rate;
        std::vector<double> expectedDb;
    } cases[] = {
        { 44100.0, { 3.0, 6.0, 6.0 } },
        { 16000.0, { 6.0, 6.0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("rate " + std::to_string (c.rate));
        // A separate processor is prepared for each case, because each case needs its own rate.
        KalvorAudioProcessor fresh;
        juce::MidiBuffer midi;
        fresh.setRateAndBufferSizeDetails (c.rate, 64);
        fresh.prepareToPlay (c.rate, 64);

        auto* input = fresh.apvts.getParameter ("INPUT");
        // The host-facing setter takes a normalised value, so 6 dB is converted through the
        // parameter's range first.
        input->setValueNotifyingHost (input->convertTo0to1 (6.0f));

        for (auto expected : c.expectedDb)
        {
            juce::AudioBuffer<float> buffer (2, 64);
            buffer.clear();
            for (int i = 0; i < 64; ++i)
                buffer.setSample (0, i, 0.1f);
            fresh.processBlock (buffer, midi);
            // Channel 0 carries 0.1 plus 2 % of a silent right channel.
            EXPECT_NEAR (signal_measure::toDb (buffer.getSample (0, 10) / 0.1), expected, 1e-4);
        }
    }
}

// EngineTestAccess reads the ramp length after each prepareToPlay. The table covers the step from
// 0 steps at 20000 Hz to 1 step at 22050 Hz and runs up to 9 steps at 192000 Hz.
TEST_F (BlockChain, SmootherRampLengthFollowsTheSampleRate)
{
    const struct
    {
        double rate;
        int steps;
    } cases[] = { { 8000, 0 },   { 16000, 0 }, { 20000, 0 },  { 22050, 1 },  { 32000, 1 }, { 40000, 1 },
                  { 44100, 2 },  { 48000, 2 }, { 88200, 4 },  { 96000, 4 },  { 176400, 8 }, { 192000, 9 } };

    for (const auto& c : cases)
    {
        // The same processor is prepared again for each rate, so every call must recompute the
        // length.
        processor.prepareToPlay (c.rate, 64);
        EXPECT_EQ (EngineTestAccess::rampLength (processor), c.steps) << "rate " << c.rate;
    }
}

// lastInputRms is the raw block's RMS, while the published input level already includes the 15 dB
// input gain.
TEST_F (BlockChain, InputRmsIsMeasuredBeforeTheInputGain)
{
    prepare (16000.0, 512, 2); // no ramp: the new input gain applies at once
    set ("INPUT", 15.0f);

    auto buffer = makeBlock (2, 512, 0.2f, 0.2f);
    const auto rawRms = buffer.getRMSLevel (0, 0, 512);
    const auto rawDb = levelDb (buffer, 0);
    process (buffer);

    EXPECT_FLOAT_EQ (processor.lastInputRms.load(), rawRms);
    EXPECT_NEAR (processor.getInputLevel (0), rawDb + 15.0, 1e-3);
}

// Silence publishes -100 dB on every channel. An empty block after a loud one resets lastInputRms
// to 0 and the levels to -100 instead of keeping the loud values.
TEST_F (BlockChain, SilenceAndEmptyBlocksPublishTheFloor)
{
    prepare (44100.0, 64, 2);

    juce::AudioBuffer<float> silence (2, 64);
    silence.clear();
    process (silence);
    EXPECT_EQ (processor.getInputLevel (0), -100.0f);
    EXPECT_EQ (processor.getInputLevel (1), -100.0f);
    EXPECT_EQ (processor.getOutputLevel (0), -100.0f);
    EXPECT_EQ (processor.getOutputLevel (1), -100.0f);

    auto loud = makeBlock (2, 64, 0.5f, 0.5f);
    process (loud);
    juce::AudioBuffer<float> empty (2, 0);
    process (empty);
    EXPECT_EQ (processor.lastInputRms.load(), 0.0f);
    EXPECT_EQ (processor.getInputLevel (0), -100.0f);
    EXPECT_EQ (processor.getOutputLevel (1), -100.0f);
}

// After a mono block the right channel's levels stay at -60, their value before any stereo block,
// while the left input level follows the block.
TEST_F (BlockChain, MonoBlocksNeverWriteTheRightLevels)
{
    prepare (44100.0, 64, 1);
    auto buffer = makeBlock (1, 64, 0.5f);
    process (buffer);

    EXPECT_NEAR (processor.getInputLevel (0), levelDb (buffer, 0), 1e-3);
    EXPECT_EQ (processor.getInputLevel (1), -60.0f);
    EXPECT_EQ (processor.getOutputLevel (1), -60.0f);
}

// Alternating ±0.5 has an RMS of 0.5, about -6.02 dB, and the right input is silent, so it reads
// -100. The right output carries only the cross-feed, 0.02 × 0.5 = 0.01, about -40 dB, and both
// outputs are 6 dB lower after the output gain.
TEST_F (BlockChain, LevelsAreTheBlockRmsInDecibels)
{
    prepare (16000.0, 256, 2); // no ramp: the new output gain applies at once
    set ("OUTPUT", -6.0f);

    juce::AudioBuffer<float> buffer (2, 256);
    for (int i = 0; i < 256; ++i)
    {
        buffer.setSample (0, i, i % 2 == 0 ? 0.5f : -0.5f);
        buffer.setSample (1, i, 0.0f);
    }
    process (buffer);

    EXPECT_NEAR (processor.getInputLevel (0), juce::Decibels::gainToDecibels (0.5), 1e-4);
    EXPECT_EQ (processor.getInputLevel (1), -100.0f);
    EXPECT_NEAR (processor.getOutputLevel (0), juce::Decibels::gainToDecibels (0.5) - 6.0, 1e-3);
    EXPECT_NEAR (processor.getOutputLevel (1), juce::Decibels::gainToDecibels (0.5 * 0.02) - 6.0, 1e-3);
}

// Covers zero channels, zero samples and blocks larger than the prepared 64 samples. The test
// passes if none of the calls crashes or trips an assertion.
TEST_F (BlockChain, HostBlocksOfAnyShapeAreSafe)
{
    prepare (44100.0, 64, 2);
    juce::MidiBuffer midi;

    for (int channels : { 0, 1, 2 })
        for (int samples : { 0, 1, 63, 64, 65, 4096 })
        {
            juce::AudioBuffer<float> buffer (channels, samples);
            buffer.clear();
            processor.processBlock (buffer, midi);
        }
    SUCCEED();
}
