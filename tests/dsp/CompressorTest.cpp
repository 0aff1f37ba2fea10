/*
 * Drives Compressor as the processor does: prepare and prepareSideChainFilters once, then
 * setParameters before every process. After each block the test reads the gainReduction atomic.
 * The tests cover how reduction is reported on silence and empty blocks, a stereo detector that
 * follows the louder side, and a drive change ramping over one block. They also cover drive and
 * makeup, side-chain filters that act only on the detector, blocks longer than prepared, extra
 * channels, and stability at low sample rates.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "dsp/Compressor.h"
#include "support/SignalMeasure.h"

namespace
{
constexpr double rate = 48000.0;

// Settings that leave the gain path at exactly 1 for any signal below the knee.
struct Settings
{
    // Drive and makeup are in dB: the tests below expect 6 dB to give decibelsToGain(6), about
    // 1.9953. sideChainFilter is 0 for off and 1 for on.
    float drive = 0.0f;
    float threshold = -20.0f;
    float ratio = 4.0f;
    float attackMs = 10.0f;
    float releaseMs = 50.0f;
    float knee = 6.0f;
    float makeup = 0.0f;
    int sideChainFilter = 0;
};

// Both preparations get the same rate, block size and channel count; no test here prepares one
// without the other.
void prepare (Compressor& compressor, int maximumBlockSize = 512, int channels = 2, double sampleRate = rate)
{
    compressor.prepare ({ sampleRate, static_cast<juce::uint32> (maximumBlockSize), static_cast<juce::uint32> (channels) });
    compressor.prepareSideChainFilters (sampleRate, static_cast<juce::uint32> (maximumBlockSize),
                                        static_cast<juce::uint32> (channels));
}

void apply (Compressor& compressor, const Settings& s)
{
    compressor.setParameters (s.drive, s.threshold, s.ratio, s.attackMs, s.releaseMs, s.knee, s.makeup, s.sideChainFilter);
}

// One channel per value, each filled with that value for every sample.
juce::AudioBuffer<float> constantBlock (std::initializer_list<float> channelValues, int numSamples)
{
    juce::AudioBuffer<float> block (static_cast<int> (channelValues.size()), numSamples);
    int channel = 0;
    for (auto value : channelValues)
        juce::FloatVectorOperations::fill (block.getWritePointer (channel++), value, numSamples);
    return block;
}

// A relaxed load is enough here, because the same thread ran process just before.
float gainReductionOf (const Compressor& compressor)
{
    return compressor.gainReduction.load (std::memory_order_relaxed);
}
} // namespace

TEST (Compressor, SilenceAndEmptyBlocksReportNoReduction)
{
    Compressor compressor;
    prepare (compressor);
    // Drive and makeup of 6 dB each, with a 1 ms attack. The makeup alone would report a change on
    // a quiet block, so the zeros below must come from silence and from empty blocks.
    apply (compressor, { 6.0f, -20.0f, 4.0f, 1.0f, 50.0f, 6.0f, 6.0f, 1 });
    EXPECT_EQ (gainReductionOf (compressor), 0.0f) << "before the first block";

    auto loud = constantBlock ({ 0.9f, -0.9f }, 256);
    compressor.process (loud);
    ASSERT_NE (gainReductionOf (compressor), 0.0f) << "a loud block changes the level";

    juce::AudioBuffer<float> silence (2, 256);
    silence.clear();
    compressor.process (silence);
    EXPECT_EQ (gainReductionOf (compressor), 0.0f) << "silent block";
    EXPECT_EQ (silence.getMagnitude (0, 256), 0.0f) << "silence stays silent";

    compressor.process (loud);
    juce::AudioBuffer<float> empty (2, 0);
    // A zero-length block, coming right after a loud one, must also report 0 rather than keep the
    // last value.
    compressor.process (empty);
    EXPECT_EQ (gainReductionOf (compressor), 0.0f) << "empty block";
}

TEST (Compressor, StereoDetectorFollowsTheLouderSide)
{
    // Near-instant attack and release: every sample's gain is the static curve of its detector value.
    const Settings settings { 0.0f, -20.0f, 4.0f, 1.0e-6f, 1.0e-6f, 0.0f, 0.0f, 0 };

    Compressor monoReference;
    prepare (monoReference, 64, 1);
    apply (monoReference, settings);
    auto mono = constantBlock ({ 0.5f }, 64);
    monoReference.process (mono);
    // The gain at the last sample, after the near-instant envelope has settled. The stereo cases
    // must scale both channels by this same factor.
    const auto expectedGain = mono.getSample (0, 63) / 0.5f;
    ASSERT_LT (expectedGain, 0.7f) << "0.5 is well above the threshold";

    struct Case
    {
        const char* name;
        float left, right;
    };

    // In each case the louder side reaches 0.5 in magnitude, whatever its sign. So the quiet side
    // is turned down by the same gain as the loud one.
    for (const auto& c : { Case { "left quiet, right loud", 0.1f, -0.5f }, Case { "left loud, right quiet", -0.5f, 0.1f },
                           Case { "both equally loud", 0.5f, 0.5f } })
    {
        SCOPED_TRACE (c.name);
        Compressor compressor;
        prepare (compressor, 64, 2);
        apply (compressor, settings);
        auto block = constantBlock ({ c.left, c.right }, 64);
        compressor.process (block);

        EXPECT_FLOAT_EQ (block.getSample (0, 63), c.left * expectedGain);
        EXPECT_FLOAT_EQ (block.getSample (1, 63), c.right * expectedGain);
    }
}

TEST (Compressor, ChangedDriveRampsAcrossOneBlockThenHolds)
{
    // A quiet input stays below the knee, so only the drive acts on it.
    Compressor compressor;
    // A block of 4 samples keeps the ramp short enough to trace one sample at a time. x is 1e-3,
    // that is -60 dBFS.
    prepare (compressor, 4, 2);
    const float x = 1.0e-3f;

    apply (compressor, {});
    auto first = constantBlock ({ x, x }, 4);
    compressor.process (first);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ (first.getSample (0, i), x) << "0 dB drive, sample " << i;

    Settings louder;
    louder.drive = 6.0f;
    apply (compressor, louder);

    auto ramp = constantBlock ({ x, x }, 4);
    compressor.process (ramp);

    const auto target = juce::Decibels::decibelsToGain (6.0f);
    // target is about 1.9953, so step is about 0.2488. The gain runs 1, 1.2488, 1.4977, 1.7465:
    // the ramp starts at the old gain and reaches the target only in the next block.
    const auto step = (target - 1.0f) / 4.0f;
    auto gain = 1.0f;
    for (int i = 0; i < 4; ++i)
    {
        // Exact equality, so the compressor must build the gain with the same float additions,
        // starting at 1.
        EXPECT_EQ (ramp.getSample (0, i), x * gain) << "ramp, left, sample " << i;
        EXPECT_EQ (ramp.getSample (1, i), x * gain) << "ramp, right, sample " << i;
        gain += step;
    }
    EXPECT_NEAR (ramp.getSample (0, 3), x * (1.0f + 3.0f * (1.9953f - 1.0f) / 4.0f), 1.0e-7f);

    // The same drive again is no change, so every sample of the next block gets the full target.
    apply (compressor, louder);
    auto steady = constantBlock ({ x, x }, 4);
    compressor.process (steady);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (steady.getSample (0, i), x * target) << "next block, sample " << i;
}

TEST (Compressor, DriveTakenOffAgainByMakeupIsTransparentBelowTheKnee)
{
    Compressor compressor;
    prepare (compressor, 512, 2);
    const Settings settings { 10.0f, -20.0f, 4.0f, 10.0f, 50.0f, 6.0f, -10.0f, 0 };

    // One block to settle the drive, so the next one sees it unchanged.
    apply (compressor, settings);
    juce::AudioBuffer<float> settle (2, 512);
    settle.clear();
    compressor.process (settle);

    juce::AudioBuffer<float> input (2, 512);
    signal_measure::fillSine (input, 1000.0, rate, 0.003f); // about -50 dBFS, -40 after the drive
    auto output = input;
    apply (compressor, settings);
    compressor.process (output);

    // At about -40 dBFS after the drive, the sine stays below both the -20 dB threshold and the 6
    // dB knee. So +10 dB drive and -10 dB makeup cancel to within 1e-8.
    for (int i = 0; i < 512; ++i)
        ASSERT_NEAR (output.getSample (0, i), input.getSample (0, i), 1.0e-8f) << "sample " << i;

    // The reported value counts makeup, as the next test shows. It reads about 0 here only because
    // the drive is counted as well.
    EXPECT_NEAR (gainReductionOf (compressor), 0.0f, 1.0e-4f);
}

TEST (Compressor, MakeupRaisesTheLevelAndShowsAsPositiveReduction)
{
    Compressor compressor;
    prepare (compressor, 512, 2);
    // A 0.01 sine is -40 dBFS, far below the -20 dB threshold. Only the 6 dB makeup acts, doubling
    // the level almost exactly and reading as +6.
    apply (compressor, { 0.0f, -20.0f, 4.0f, 10.0f, 50.0f, 6.0f, 6.0f, 0 });

    juce::AudioBuffer<float> input (2, 512);
    signal_measure::fillSine (input, 1000.0, rate, 0.01f);
    auto output = input;
    compressor.process (output);

    EXPECT_NEAR (gainReductionOf (compressor), 6.0f, 0.01f);
    EXPECT_NEAR (output.getSample (0, 100), input.getSample (0, 100) * 1.9953f, 1.0e-5f);
}

namespace
{
// Steady-state level change in dB of a long sine through the compressor.
double compressionDb (double frequency, float amplitude, int sideChainFilter)
{
    Compressor compressor;
    prepare (compressor, 512, 2);
    // A hard knee at -25 dB and 4:1, with a 5 ms attack and 50 ms release.
    const Settings settings { 0.0f, -25.0f, 4.0f, 5.0f, 50.0f, 0.0f, 0.0f, sideChainFilter };

    double inSum = 0.0, outSum = 0.0;
    // 48000 / 512 gives 93 blocks, just under one second.
    const int blocks = static_cast<int> (rate) / 512;

    for (int b = 0; b < blocks; ++b)
    {
        juce::AudioBuffer<float> block (2, 512);
        // The last argument continues the sine's phase from where the previous block stopped, so
        // the blocks form one tone.
        signal_measure::fillSine (block, frequency, rate, amplitude, b * 512);
        const auto input = block;
        apply (compressor, settings);
        compressor.process (block);

        // Only the second half of the blocks is summed, after the envelope has settled.
        if (b >= blocks / 2)
            for (int i = 0; i < 512; ++i)
            {
                inSum += static_cast<double> (input.getSample (0, i)) * input.getSample (0, i);
                outSum += static_cast<double> (block.getSample (0, i)) * block.getSample (0, i);
            }
    }

    // The ratio of output power to input power, in dB. A negative value means the compressor
    // turned the tone down.
    return 10.0 * std::log10 (outSum / inSum);
}
} // namespace

TEST (Compressor, SideChainFiltersShapeOnlyWhatTheDetectorHears)
{
    // 40 Hz lies under the side-chain high-pass: with the filters on the detector barely hears it.
    const auto lowOff = compressionDb (40.0, 0.5f, 0);
    const auto lowOn = compressionDb (40.0, 0.5f, 1);
    EXPECT_LT (lowOff, -6.0) << "40 Hz, filters off";
    EXPECT_GT (lowOn, lowOff + 6.0) << "40 Hz, filters on";

    // The tone filters take about 2.5 dB off the detector around 840 Hz.
    const auto midOff = compressionDb (840.0, 0.5f, 0);
    const auto midOn = compressionDb (840.0, 0.5f, 1);
    // Above the threshold at 4:1, each dB less in the detector gives back 1 - 1/4 = 0.75 dB of
    // output. So 2.5 dB less detection means about 1.875 dB less reduction.
    EXPECT_NEAR (midOn - midOff, 2.5 * 0.75, 0.5) << "840 Hz, 2.5 dB quieter detector at a 4:1 slope";

    // Below the knee the gain is exactly 1 either way: the filters never touch the audio itself.
    for (auto filter : { 0, 1 })
    {
        Compressor compressor;
        prepare (compressor, 512, 2);
        apply (compressor, { 0.0f, -20.0f, 4.0f, 5.0f, 50.0f, 6.0f, 0.0f, filter });
        juce::AudioBuffer<float> input (2, 512);
        // 0.01 is -40 dBFS, below the knee. Channel 1 must come out bit-identical with the filters
        // on or off.
        signal_measure::fillSine (input, 40.0, rate, 0.01f);
        auto output = input;
        compressor.process (output);

        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (output.getSample (1, i), input.getSample (1, i)) << "filters " << filter << ", sample " << i;
    }
}

TEST (Compressor, BlockLongerThanPreparedGivesWhatOneLongBlockWould)
{
    const Settings quiet { 0.0f, -25.0f, 3.0f, 5.0f, 30.0f, 10.0f, 2.0f, 1 };
    auto loud = quiet;
    loud.drive = 8.0f; // a drive change, so the ramp must span the whole long block

    Compressor small, large;
    prepare (small, 64, 2);
    // Blocks of 1000 samples exceed small's prepared 64 but not large's 1024. Results must still
    // be bit-equal, so an overlong block must act like one long block.
    prepare (large, 1024, 2);

    for (int b = 0; b < 3; ++b)
    {
        SCOPED_TRACE ("block " + std::to_string (b));
        juce::AudioBuffer<float> block (2, 1000);
        signal_measure::fillSine (block, 220.0, rate, 0.6f, b * 1000);
        auto copy = block;

        for (auto* c : { &small, &large })
            apply (*c, b == 0 ? quiet : loud);

        small.process (block);
        large.process (copy);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 1000; ++i)
                ASSERT_EQ (block.getSample (channel, i), copy.getSample (channel, i)) << "channel " << channel << ", sample " << i;

        EXPECT_EQ (gainReductionOf (small), gainReductionOf (large));
    }
}

TEST (Compressor, MoreChannelsThanPreparedDoNotBreakIt)
{
    const Settings settings { 3.0f, -25.0f, 3.0f, 5.0f, 30.0f, 10.0f, 0.0f, 1 };

    // Prepared for mono, handed stereo: both sides still reach the detector.
    Compressor mono, stereo;
    prepare (mono, 256, 1);
    prepare (stereo, 256, 2);
    auto unfiltered = settings;
    unfiltered.sideChainFilter = 0;

    juce::AudioBuffer<float> a (2, 256);
    signal_measure::fillSine (a, 300.0, rate, 0.8f);
    // The right channel is a quarter as loud as the left. The left output then matches between the
    // two only if the mono-prepared compressor also detects from channel 1 as the stereo one does.
    a.applyGain (1, 0, 256, 0.25f);
    auto b = a;
    apply (mono, unfiltered);
    apply (stereo, unfiltered);
    mono.process (a);
    stereo.process (b);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << "sample " << i;

    // Three channels on a stereo preparation: no detection, but drive and makeup still apply.
    Compressor compressor;
    prepare (compressor, 256, 2);
    // Two rounds, so the second block runs on whatever state the first one left.
    for (int round = 0; round < 2; ++round)
    {
        apply (compressor, settings);
        juce::AudioBuffer<float> wide (3, 256);
        signal_measure::fillSine (wide, 300.0, rate, 0.8f);
        compressor.process (wide);

        for (int channel = 0; channel < 3; ++channel)
            for (int i = 0; i < 256; ++i)
                ASSERT_TRUE (std::isfinite (wide.getSample (channel, i))) << "channel " << channel << ", sample " << i;
    }
}

TEST (Compressor, SideChainFiltersStayStableAtLowRates)
{
    // The top tone shelf is made for 7.5 kHz, beyond Nyquist at the lowest rates. Light
    // compression of noise at -6 dBFS: an unstable side chain would read as an overload and
    // turn the gain down to nothing, so every sample keeps most of its level.
    for (const auto sampleRate : { 8000.0, 11025.0, 12000.0, 16000.0, 22050.0 })
    {
        Compressor compressor;
        prepare (compressor, 512, 2, sampleRate);
        apply (compressor, { 0.0f, -25.0f, 1.05f, 60.0f, 30.0f, 30.0f, 0.0f, 1 });

        // A fixed seed makes every run see the same noise.
        juce::Random random (5);
        float smallestGain = 1.0f;
        // Two seconds of audio at each rate, for example 31 blocks at 8 kHz.
        for (int block = 0; block < 2 * static_cast<int> (sampleRate) / 512; ++block)
        {
            juce::AudioBuffer<float> buffer (2, 512);
            signal_measure::fillNoise (buffer, random, 0.5f);
            const auto input = buffer;
            compressor.process (buffer);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < 512; ++i)
                {
                    ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)))
                        << sampleRate << " Hz, block " << block << ", sample " << i;
                    // Near-zero input samples are skipped, since dividing by them would give
                    // meaningless gains.
                    if (std::abs (input.getSample (channel, i)) > 0.01f)
                        smallestGain = std::min (smallestGain, buffer.getSample (channel, i) / input.getSample (channel, i));
                }
        }

        // -3 dB is a gain of about 0.708.
        EXPECT_GT (smallestGain, juce::Decibels::decibelsToGain (-3.0f)) << "smallest gain applied at " << sampleRate << " Hz";
    }
}
