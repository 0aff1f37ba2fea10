/*
 * Runs the glue compressor over a second of steady signal and checks where the output level
 * settles. It also checks that the side-chain low shelf makes lows push the compressor less than
 * highs. Signal below the knee, silence, mono blocks and blocks longer than prepared must come
 * through as expected. Each compressor gets both prepare and prepareSideChainFilter before use,
 * and the engine settings are given before each processed block.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "dsp/GlueCompressor.h"
#include "support/SignalMeasure.h"

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 480;

// The harmonic section's fixed settings.
void applyEngineSettings (GlueCompressor& glue)
{
    glue.setParameters (0.0f, -9.0f, 1.3f, 30.0f, 30.0f, 30.0f, 0.0f);
}

void prepare (GlueCompressor& glue, int channels = 2)
{
    glue.prepare ({ rate, static_cast<juce::uint32> (blockSize), static_cast<juce::uint32> (channels) });
    glue.prepareSideChainFilter (rate, static_cast<juce::uint32> (blockSize), static_cast<juce::uint32> (channels));
}

// Runs one second of a signal through the glue compressor with the engine's settings and
// returns the level change in dB over the last tenth of a second.
template <typename Signal>
double settledChangeDb (Signal&& signal)
{
    GlueCompressor glue;
    prepare (glue);
    double inSum = 0.0, outSum = 0.0;
    // 48000 / 480 gives 100 blocks, so the measured last tenth is blocks 90 to 99, which is 4800
    // samples.
    const int blocks = static_cast<int> (rate) / blockSize;

    for (int b = 0; b < blocks; ++b)
    {
        juce::AudioBuffer<float> block (2, blockSize);
        for (int i = 0; i < blockSize; ++i)
            for (int channel = 0; channel < 2; ++channel)
                block.setSample (channel, i, signal (b * blockSize + i));

        // Copied before process, which rewrites the block in place.
        const auto input = block;
        applyEngineSettings (glue);
        glue.process (block);

        if (b >= blocks - blocks / 10)
            for (int i = 0; i < blockSize; ++i)
            {
                inSum += static_cast<double> (input.getSample (0, i)) * input.getSample (0, i);
                outSum += static_cast<double> (block.getSample (0, i)) * block.getSample (0, i);
            }
    }

    // Ratio of channel 0's energies; an output at half the input amplitude gives 10 * log10(0.25),
    // about -6.02 dB.
    return 10.0 * std::log10 (outSum / inSum);
}
} // namespace

TEST (GlueCompressor, SettlesOnItsFixedCurve)
{
    // A full-scale square at half the sample rate: a steady detector level that the
    // side-chain low shelf passes at exactly 0 dB.
    struct Case
    {
        float levelDb;
        double expectedDb;
    };

    // -30 and -24 dB are left unchanged. Above them the change grows by less than the level does:
    // from 0 to 6 dB the output drops only a further 1.247 dB.
    for (const auto& c : { Case { -30.0f, 0.0 }, Case { -24.0f, 0.0 }, Case { 0.0f, -2.215 }, Case { 6.0f, -3.462 },
                           Case { 16.0f, -5.769 } })
    {
        const auto amplitude = juce::Decibels::decibelsToGain (c.levelDb);
        const auto change = settledChangeDb ([amplitude] (int n) { return (n % 2 == 0) ? amplitude : -amplitude; });
        EXPECT_NEAR (change, c.expectedDb, 0.01) << "detector level " << c.levelDb << " dB";
    }
}

TEST (GlueCompressor, LowsPushItAboutThreeDbLessThanHighs)
{
    auto sineAt = [] (double frequency, float amplitude)
    {
        return [=] (int n) { return amplitude * static_cast<float> (std::sin (signal_measure::twoPi * frequency * n / rate)); };
    };

    const auto high = settledChangeDb (sineAt (2000.0, 2.0f));
    const auto low = settledChangeDb (sineAt (100.0, 2.0f));
    // decibelsToGain(3) is about 1.413, so this sine peaks near 2.83.
    const auto lowThreeDbHotter = settledChangeDb (sineAt (100.0, 2.0f * juce::Decibels::decibelsToGain (3.0f)));

    ASSERT_LT (high, -1.5) << "2 kHz at +6 dBFS is compressed";
    EXPECT_GT (low, high + 0.3) << "100 Hz is compressed less than 2 kHz at the same amplitude";
    EXPECT_NEAR (lowThreeDbHotter, high, 0.2) << "100 Hz needs about 3 dB more to be compressed like 2 kHz";
}

TEST (GlueCompressor, ThePathItselfIsUnfiltered)
{
    // Below the knee the gain is exactly 1: the shelf only colours the detector.
    GlueCompressor glue;
    prepare (glue);
    applyEngineSettings (glue);
    juce::AudioBuffer<float> input (2, blockSize);
    // 0.03 is about -30.5 dBFS, below the -24 dB level the curve test leaves unchanged, so the
    // output must equal the input bit for bit.
    signal_measure::fillSine (input, 100.0, rate, 0.03f);
    auto output = input;
    glue.process (output);

    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ (output.getSample (0, i), input.getSample (0, i)) << "sample " << i;
}

TEST (GlueCompressor, SilenceStaysSilent)
{
    GlueCompressor glue;
    prepare (glue);
    applyEngineSettings (glue);
    juce::AudioBuffer<float> block (2, blockSize);
    block.clear();
    glue.process (block);
    EXPECT_EQ (block.getMagnitude (0, blockSize), 0.0f);

    // A one-channel block on a compressor prepared for two.
    juce::AudioBuffer<float> mono (1, blockSize);
    mono.clear();
    glue.process (mono);
    EXPECT_EQ (mono.getMagnitude (0, blockSize), 0.0f) << "mono block";
}

TEST (GlueCompressor, OversizedBlockMatchesOneLongBlock)
{
    GlueCompressor small, large;
    // Prepared for 32 samples and then given 2000 at once, it must match the compressor prepared
    // for 2048 sample for sample on channel 1.
    small.prepare ({ rate, 32, 2 });
    small.prepareSideChainFilter (rate, 32, 2);
    large.prepare ({ rate, 2048, 2 });
    large.prepareSideChainFilter (rate, 2048, 2);

    juce::AudioBuffer<float> a (2, 2000);
    signal_measure::fillSine (a, 150.0, rate, 1.5f);
    auto b = a;
    applyEngineSettings (small);
    applyEngineSettings (large);
    small.process (a);
    large.process (b);

    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ (a.getSample (1, i), b.getSample (1, i)) << "sample " << i;
}
