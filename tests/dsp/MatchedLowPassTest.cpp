/*
 * Checks MatchedLowPass, which is set up with setSampleRate and then design(cutoff, q). An
 * undesigned filter must stay silent. Designs must hit gain Q at the cut-off and unity at DC,
 * including Q below 0.5. Cut-offs at or past Nyquist must give finite output. A sub-block run must
 * start fresh at its first sample. Redesigning at a new rate must keep the history.
 */
#include <gtest/gtest.h>

#include "dsp/MatchedLowPass.h"
#include "dsp/FilterTestTools.h"

using filter_test::magnitudeDb;

namespace
{
// Rate first, then design, returned by value.
MatchedLowPass designedLowPass (double rate, float cutoff, float q)
{
    MatchedLowPass filter;
    filter.setSampleRate (rate);
    filter.design (cutoff, q);
    return filter;
}
} // namespace

TEST (MatchedLowPass, UndesignedFilterOutputsSilence)
{
    MatchedLowPass filter;
    filter.setSampleRate (44100.0);
    auto buffer = filter_test::stereoNoise (256);
    // process takes an AudioBlock view that writes straight into buffer.
    filter.process (juce::dsp::AudioBlock<float> (buffer));
    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
}

// Magnitude Q at the cut-off and 1 at 0 Hz, including the over-damped branch (Q < 0.5).
TEST (MatchedLowPass, MagnitudeIsQAtCutoffAndUnityAtDc)
{
    struct Case { double rate; float cutoff, q; };
    // Q 0.3 takes the over-damped branch, and Q 0.5 sits exactly on its boundary.
    const Case cases[] = { { 44100.0, 19400.0f, 0.8f }, { 48000.0, 19400.0f, 0.8f }, { 96000.0, 19400.0f, 0.8f },
                           { 192000.0, 19400.0f, 0.8f }, { 44100.0, 1000.0f, 2.0f }, { 48000.0, 5000.0f, 0.707f },
                           { 44100.0, 2000.0f, 0.3f },  { 96000.0, 10000.0f, 0.5f } };

    for (const auto& t : cases)
    {
        SCOPED_TRACE (testing::Message() << t.cutoff << " Hz, Q " << t.q << " at " << t.rate << " Hz");
        const auto c = designedLowPass (t.rate, t.cutoff, t.q).getCoefficients();
        // The numerator has no z^-2 term; b2 must be exactly zero.
        EXPECT_EQ (c.b2, 0.0f);
        EXPECT_NEAR (magnitudeDb (c, t.cutoff, t.rate), signal_measure::toDb (t.q), 0.02);
        EXPECT_NEAR (magnitudeDb (c, 0.0, t.rate), 0.0, 0.01);
    }
}

// A cut-off at or above the fitting range of the design (here beyond Nyquist) must still give
// finite coefficients and a stable filter, never NaN in the audio.
TEST (MatchedLowPass, CutoffBeyondFittingRangeStaysFinite)
{
    // Every rate puts Nyquist at or below 19.4 kHz. At 38800 Hz, Nyquist is exactly 19400 Hz,
    // equal to the cut-off, and at 8000 Hz it is only 4000 Hz.
    for (const auto rate : { 8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 38800.0 })
    {
        SCOPED_TRACE (testing::Message() << "19.4 kHz at " << rate << " Hz");
        auto filter = designedLowPass (rate, 19400.0f, 0.8f);
        EXPECT_TRUE (filter_test::isFinite (filter.getCoefficients()));

        // Each of the 2048 outputs is checked, so a NaN or overflow anywhere fails the test.
        for (const auto x : filter_test::noise (2048))
            ASSERT_TRUE (std::isfinite (filter.processSample (x, 0)));
    }
}

TEST (MatchedLowPass, BlockRunStartsAtTheBlockStartSample)
{
    auto filter = designedLowPass (48000.0, 2000.0f, 0.8f);
    auto reference = designedLowPass (48000.0, 2000.0f, 0.8f);
    const auto input = filter_test::stereoNoise (256);
    auto buffer = input;

    // getSubBlock(100) covers samples 100 to 255 only.
    filter.process (juce::dsp::AudioBlock<float> (buffer).getSubBlock (100));

    for (int channel = 0; channel < 2; ++channel)
    {
        SCOPED_TRACE (testing::Message() << "channel " << channel);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ (buffer.getSample (channel, i), input.getSample (channel, i)) << "sample " << i;
        // The reference starts with no history at sample 100. Equality therefore shows the run
        // started from the sub-block's first sample and never read samples 0 to 99.
        for (int i = 100; i < 256; ++i)
            ASSERT_EQ (buffer.getSample (channel, i), reference.processSample (input.getSample (channel, i), channel))
                << "sample " << i;
    }
}

TEST (MatchedLowPass, RedesignKeepsHistory)
{
    auto filter = designedLowPass (44100.0, 19400.0f, 0.8f);
    filter_test::ReferenceFilter reference;
    reference.setCoefficients (filter.getCoefficients());
    const auto input = filter_test::noise (400);

    for (size_t i = 0; i < input.size(); ++i)
    {
        if (i == 200)
        {
            // The rate change and redesign happen mid-stream, while the reference keeps its state
            // and only takes the new coefficients.
            filter.setSampleRate (48000.0);
            filter.design (19400.0f, 0.8f);
            reference.setCoefficients (filter.getCoefficients());
        }
        // The filter runs in channel slot 1, while the single-history reference stands in for that
        // slot.
        ASSERT_EQ (filter.processSample (input[i], 1), reference (input[i])) << "sample " << i;
    }
}
