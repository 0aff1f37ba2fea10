/*
 * Checks BassShelf's coefficients against the framework's own low-shelf design and its measured
 * response against the gain asked for. It also checks that the shelf is silent before any gain is
 * set and passes channels beyond the prepared count unchanged. Each test prepares the shelf with
 * specFor, calls setGain, then either runs a block through process or reads getCoefficients. The
 * coefficient checks use exact equality, so the shelf must design its filter exactly as
 * makeLowShelf does with 82 Hz and Q 0.6.
 */
#include <gtest/gtest.h>

#include "dsp/BassShelf.h"
#include "dsp/FilterTestTools.h"

namespace
{
// The block size is fixed at 512, the longest buffer any test here processes.
juce::dsp::ProcessSpec specFor (double rate, juce::uint32 channels = 2) { return { rate, 512, channels }; }

// The framework keeps a biquad's coefficients normalised, as b0, b1, b2, a1, a2, with a0 left out.
// This puts the implied a0 of 1 back, so the magnitude measure gets all six.
FilterCoefficients asFilterCoefficients (const juce::dsp::IIR::Coefficients<float>& c)
{
    const auto* raw = c.getRawCoefficients();
    return { raw[0], raw[1], raw[2], 1.0f, raw[3], raw[4] };
}

void expectCoefficientsEqual (const juce::dsp::IIR::Coefficients<float>& actual,
                              const juce::dsp::IIR::Coefficients<float>& expected)
{
    // Asserted rather than expected, so a size mismatch stops the test before the loop indexes
    // past the shorter array.
    ASSERT_EQ (actual.coefficients.size(), expected.coefficients.size());
    for (int i = 0; i < actual.coefficients.size(); ++i)
        EXPECT_EQ (actual.coefficients[i], expected.coefficients[i]) << "coefficient " << i;
}
} // namespace

// Noise goes in, but the output must be exact zeros until setGain has been called once.
TEST (BassShelf, SilentBeforeFirstGain)
{
    BassShelf shelf;
    shelf.prepare (specFor (48000.0));
    auto buffer = filter_test::stereoNoise (512);
    shelf.process (buffer);
    EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f);
}

TEST (BassShelf, DesignsFor44100BeforePrepareAndForThePreparedRateAfter)
{
    // For 7 dB this is 10^(7/20), about 2.239, the linear gain that makeLowShelf takes.
    const auto gain = std::pow (10.0f, 7.0f / 20.0f);
    BassShelf shelf;

    shelf.setGain (7.0f);
    expectCoefficientsEqual (shelf.getCoefficients(),
                             *juce::dsp::IIR::Coefficients<float>::makeLowShelf (44100.0, 82.0f, 0.6f, gain));

    // The second setGain must design for the new 96 kHz rate; the first one, made before any
    // prepare, used 44.1 kHz.
    shelf.prepare (specFor (96000.0));
    shelf.setGain (7.0f);
    expectCoefficientsEqual (shelf.getCoefficients(),
                             *juce::dsp::IIR::Coefficients<float>::makeLowShelf (96000.0, 82.0f, 0.6f, gain));
}

TEST (BassShelf, GainBelowTheShelfAndUnityAtZeroDecibels)
{
    // For each gain, the response at 0 Hz must equal that gain in dB. At Nyquist, 22050 Hz, it
    // must be 0 dB. The cases are a cut, a boost and flat.
    for (const auto gainDb : { 0.0f, 7.0f, -7.0f })
    {
        SCOPED_TRACE (testing::Message() << gainDb << " dB");
        BassShelf shelf;
        shelf.prepare (specFor (44100.0));
        shelf.setGain (gainDb);
        const auto c = asFilterCoefficients (shelf.getCoefficients());
        // 82 Hz lies close to 0 Hz on the unit circle: float coefficients leave about 0.01 dB there.
        EXPECT_NEAR (filter_test::magnitudeDb (c, 0.0, 44100.0), gainDb, 0.02);
        EXPECT_NEAR (filter_test::magnitudeDb (c, 22050.0, 44100.0), 0.0, 1.0e-3);
    }

    // At 0 dB the shelf must also pass audio through, every sample within 1e-5 of its input.
    BassShelf flat;
    flat.prepare (specFor (44100.0));
    flat.setGain (0.0f);
    auto buffer = filter_test::stereoNoise (512);
    const auto input = buffer;
    flat.process (buffer);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 512; ++i)
            ASSERT_NEAR (buffer.getSample (channel, i), input.getSample (channel, i), 1.0e-5f)
                << "channel " << channel << ", sample " << i;
}

// setGain rewrites the shared set in its existing storage and keeps every channel's history:
// a stream cut in two with a repeated setGain between equals the uncut stream.
TEST (BassShelf, SetGainReusesStorageAndKeepsHistory)
{
    BassShelf cut, uncut;
    for (auto* shelf : { &cut, &uncut })
    {
        shelf->prepare (specFor (44100.0));
        shelf->setGain (5.0f);
    }

    // The pointer is taken before the cut. After a later setGain it must be unchanged.
    const auto* storage = cut.getCoefficients().getRawCoefficients();
    const auto input = filter_test::stereoNoise (1024);
    auto whole = input;
    uncut.process (whole);

    // The same 1024 samples, split into two halves of 512.
    juce::AudioBuffer<float> first (2, 512), second (2, 512);
    for (int channel = 0; channel < 2; ++channel)
    {
        first.copyFrom (channel, 0, input, channel, 0, 512);
        second.copyFrom (channel, 0, input, channel, 512, 512);
    }
    cut.process (first);
    // If this call reset the filter state, the second half would start cold and differ from
    // samples 512 onwards of the uncut run.
    cut.setGain (5.0f);
    cut.process (second);

    EXPECT_EQ (cut.getCoefficients().getRawCoefficients(), storage) << "coefficient storage was reallocated";
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (second.getSample (channel, i), whole.getSample (channel, 512 + i))
                << "channel " << channel << ", sample " << i;
}

TEST (BassShelf, ChannelsBeyondThePreparedOnesAreLeftAlone)
{
    BassShelf shelf;
    // Prepared for one channel only, so channel 1 must come out bit-identical while channel 0 is
    // filtered.
    shelf.prepare (specFor (44100.0, 1));
    shelf.setGain (7.0f);
    auto buffer = filter_test::stereoNoise (256);
    const auto input = buffer;
    shelf.process (buffer);
    EXPECT_TRUE (filter_test::channelsEqual (buffer, 1, input, 1));
    EXPECT_FALSE (filter_test::channelsEqual (buffer, 0, input, 0));
}
