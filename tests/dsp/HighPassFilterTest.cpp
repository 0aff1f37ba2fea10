/*
 * Checks HighPassFilter against its expected behaviour. An undesigned filter must output silence.
 * A designed one must block DC exactly and pass Nyquist at unity. Its normalised coefficients must
 * equal the cookbook high-pass. Redesigning must keep each channel's history. Each designed filter
 * is built as setSampleRate, then design, then getCoefficients or processing.
 */
#include <gtest/gtest.h>

#include "dsp/HighPassFilter.h"
#include "dsp/FilterTestTools.h"

namespace
{
// Sets the rate before designing and returns the designed filter by value.
HighPassFilter designedHighPass (double rate, float cutoff, float q)
{
    HighPassFilter filter;
    filter.setSampleRate (rate);
    filter.design (cutoff, q);
    return filter;
}
} // namespace

TEST (HighPassFilter, UndesignedFilterOutputsSilence)
{
    HighPassFilter filter;
    filter.setSampleRate (44100.0);
    auto buffer = filter_test::stereoNoise (256);
    filter.process (buffer);
    // getMagnitude spans every channel, so exact zero means every sample on both channels came out
    // zero.
    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
}

// A constant input decays to nothing and a signal alternating at Nyquist passes with gain 1
// (exactly so in the coefficients; the running filter adds the float rounding noise that
// its poles close to 0 Hz amplify).
TEST (HighPassFilter, BlocksDcAndPassesNyquist)
{
    for (const auto rate : { 22050.0, 44100.0, 192000.0 })
    {
        SCOPED_TRACE (testing::Message() << "29 Hz, Q 0.8 at " << rate << " Hz");
        auto dc = designedHighPass (rate, 29.0f, 0.8f);
        const auto c = dc.getCoefficients();
        // The numerator evaluated at z = 1 is the DC gain. Exact zero in float needs b1 to equal
        // exactly minus the float sum b0 + b2.
        EXPECT_EQ (c.b0 + c.b2 + c.b1, 0.0f);
        // 0.5 * rate is Nyquist, for example 22050 Hz at 44100 Hz, where the gain must be 0 dB.
        EXPECT_NEAR (filter_test::magnitudeDb (c, 0.5 * rate, rate), 0.0, 1.0e-5);

        auto nyquist = designedHighPass (rate, 29.0f, 0.8f);
        // Half a second of samples, for example 22050 at 44100 Hz, so the 29 Hz poles can decay.
        const auto settle = (int) (rate / 2.0);

        float lastDc = 0.0f, lastNyquist = 0.0f;
        for (int i = 0; i < settle; ++i)
        {
            lastDc = dc.processSample (1.0f, 0);
            // Starts at +1 and flips sign every sample, the fastest pattern the sample rate can
            // carry.
            lastNyquist = nyquist.processSample (i % 2 == 0 ? 1.0f : -1.0f, 1);
        }

        EXPECT_NEAR (lastDc, 0.0f, 1.0e-4f);
        // The absolute value is taken because the sign of the last output follows the parity of
        // settle. At 44100 Hz the last index is 22049, whose input is -1.
        EXPECT_NEAR (std::abs (lastNyquist), 1.0f, 0.005f);
    }
}

// The half-angle form gives the cookbook high-pass divided by its a0.
TEST (HighPassFilter, EqualsNormalisedCookbookHighPass)
{
    struct Case { double rate; double cutoff, q; };
    const Case cases[] = { { 44100.0, 29.0, 0.8 }, { 48000.0, 1000.0, 0.707 }, { 96000.0, 5000.0, 2.0 } };

    for (const auto& t : cases)
    {
        SCOPED_TRACE (testing::Message() << t.cutoff << " Hz, Q " << t.q << " at " << t.rate << " Hz");
        const auto c = designedHighPass (t.rate, (float) t.cutoff, (float) t.q).getCoefficients();

        // For example, 1000 Hz at 48000 Hz gives w ≈ 0.1309 rad. s is the cookbook alpha, and 1 +
        // s is the a0 that every coefficient is divided by.
        const auto w = 2.0 * juce::MathConstants<double>::pi * t.cutoff / t.rate;
        const auto s = std::sin (w) / (2.0 * t.q);
        EXPECT_NEAR (c.b0, (1.0 + std::cos (w)) / (2.0 * (1.0 + s)), 1.0e-6);
        EXPECT_NEAR (c.b1, -(1.0 + std::cos (w)) / (1.0 + s), 1.0e-6);
        // b2 must match b0 bit for bit, not just within tolerance.
        EXPECT_EQ (c.b2, c.b0);
        EXPECT_NEAR (c.a1, -2.0 * std::cos (w) / (1.0 + s), 1.0e-6);
        EXPECT_NEAR (c.a2, (1.0 - s) / (1.0 + s), 1.0e-6);
    }
}

TEST (HighPassFilter, ChannelsKeepSeparateHistoriesAcrossRedesign)
{
    auto filter = designedHighPass (44100.0, 29.0f, 0.8f);
    filter_test::ReferenceFilter left, right;
    left.setCoefficients (filter.getCoefficients());
    right.setCoefficients (filter.getCoefficients());
    auto buffer = filter_test::stereoNoise (256);
    // Keeps the untouched input, since process overwrites buffer in place.
    const auto input = buffer;

    filter.process (buffer);
    for (int i = 0; i < 256; ++i)
    {
        ASSERT_EQ (buffer.getSample (0, i), left (input.getSample (0, i))) << "left sample " << i;
        ASSERT_EQ (buffer.getSample (1, i), right (input.getSample (1, i))) << "right sample " << i;
    }

    // The references keep their state and only take the new coefficients, so exact equality
    // afterwards shows the redesign kept both histories.
    filter.design (120.0f, 0.5f);
    left.setCoefficients (filter.getCoefficients());
    right.setCoefficients (filter.getCoefficients());
    for (int i = 0; i < 64; ++i)
    {
        // The per-sample calls must continue from the history the buffer run left in each
        // channel's slot.
        ASSERT_EQ (filter.processSample (0.3f, 0), left (0.3f)) << "left continuation " << i;
        ASSERT_EQ (filter.processSample (-0.3f, 1), right (-0.3f)) << "right continuation " << i;
    }
}
