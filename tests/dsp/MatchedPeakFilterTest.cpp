#include <gtest/gtest.h>

#include "dsp/MatchedPeakFilter.h"
#include "dsp/FilterTestTools.h"

using filter_test::magnitudeDb;

namespace
{
MatchedPeakFilter designedPeak (FilterChannels channel, double rate, float frequency, float q, float gainDb)
{
    MatchedPeakFilter filter { channel };
    filter.setSampleRate (rate);
    filter.design (frequency, q, gainDb);
    return filter;
}
} // namespace

TEST (MatchedPeakFilter, UndesignedFilterOutputsSilence)
{
    MatchedPeakFilter filter { FilterChannels::left };
    filter.setSampleRate (48000.0);

    for (const auto x : filter_test::noise (256))
        ASSERT_EQ (filter.processSample (x), 0.0f);
}

TEST (MatchedPeakFilter, ZeroDecibelDesignPassesSignalUnchanged)
{
    for (const auto rate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (testing::Message() << "rate " << rate);
        auto filter = designedPeak (FilterChannels::left, rate, 849.0f, 0.75f, 0.0f);
        const auto c = filter.getCoefficients();
        // The numerator fit divides by sin^4 (w0 / 2), so float rounding grows to a few 1e-5 here.
        EXPECT_NEAR (c.b0, 1.0f, 1.0e-4f);
        EXPECT_NEAR (c.b1, c.a1, 1.0e-4f);
        EXPECT_NEAR (c.b2, c.a2, 1.0e-4f);

        for (const auto x : filter_test::noise (4096))
            ASSERT_NEAR (filter.processSample (x), x, 1.0e-4f);
    }
}

// Gain G at the centre, 1 at 0 Hz, across the bands of the tone control, extreme gains,
// the over-damped (Q < 0.5, hyperbolic cosine) branch and high sample rates. The fit
// divides by sin^4 (w0 / 2), so a low band at a high rate loses some float accuracy.
TEST (MatchedPeakFilter, GainAtCentreAndUnityAtDc)
{
    struct Case { double rate; float frequency, q, gainDb; double toleranceDb; };
    const Case cases[] = {
        { 44100.0, 849.0f, 0.75f, 2.35f, 0.01 },   { 44100.0, 195.0f, 1.25f, -1.65f, 0.01 },
        { 44100.0, 3490.0f, 0.85f, -2.65f, 0.01 }, { 48000.0, 841.0f, 0.65f, -2.35f, 0.01 },
        { 96000.0, 3510.0f, 0.95f, 12.0f, 0.01 },  { 44100.0, 10000.0f, 2.0f, -12.0f, 0.01 },
        { 192000.0, 205.0f, 1.15f, 6.0f, 0.1 },    { 44100.0, 1000.0f, 0.3f, 6.0f, 0.01 },
        { 48000.0, 2000.0f, 0.45f, -6.0f, 0.01 },  { 44100.0, 1000.0f, 0.5f, 6.0f, 0.01 },
    };

    for (const auto& t : cases)
    {
        SCOPED_TRACE (testing::Message() << t.frequency << " Hz, Q " << t.q << ", " << t.gainDb << " dB at "
                                         << t.rate << " Hz");
        const auto c = designedPeak (FilterChannels::left, t.rate, t.frequency, t.q, t.gainDb).getCoefficients();
        EXPECT_NEAR (magnitudeDb (c, t.frequency, t.rate), t.gainDb, t.toleranceDb);
        EXPECT_NEAR (magnitudeDb (c, 0.0, t.rate), 0.0, t.toleranceDb);
    }
}

TEST (MatchedPeakFilter, MeasuredSineGainMatchesDesign)
{
    auto filter = designedPeak (FilterChannels::right, 44100.0, 849.0f, 0.75f, 5.0f);
    const auto db = signal_measure::gainDbAt (849.0, 44100.0, [&] (float x) { return filter.processSample (x); });
    EXPECT_NEAR (db, 5.0, 0.02);
}

// Over-damped prototypes (Q below 0.5) have two real poles: the pole cosine turns into
// a hyperbolic cosine, which shows in a1.
TEST (MatchedPeakFilter, OverDampedDesignTakesRealPoles)
{
    const double rate = 48000.0, frequency = 1000.0, q = 0.3;
    const auto c = designedPeak (FilterChannels::left, rate, (float) frequency, (float) q, 3.0f).getCoefficients();

    const auto omega = 2.0 * juce::MathConstants<double>::pi * frequency / rate;
    const auto zeta = 1.0 / (2.0 * q);
    const auto expectedA1 = -2.0 * std::exp (-zeta * omega) * std::cosh (std::sqrt (zeta * zeta - 1.0) * omega);
    EXPECT_NEAR (c.a1, expectedA1, 1.0e-5);
    EXPECT_NEAR (c.a2, std::exp (-2.0 * zeta * omega), 1.0e-5);
}

TEST (MatchedPeakFilter, EachSideFiltersOnlyItsOwnChannel)
{
    for (const auto channel : { FilterChannels::left, FilterChannels::right })
    {
        const auto own = channel == FilterChannels::left ? 0 : 1;
        SCOPED_TRACE (testing::Message() << "own channel " << own);
        auto filter = designedPeak (channel, 44100.0, 3490.0f, 0.85f, 6.0f);
        auto reference = designedPeak (channel, 44100.0, 3490.0f, 0.85f, 6.0f);

        const auto input = filter_test::stereoNoise (512);
        auto buffer = input;
        filter.process (buffer);

        EXPECT_TRUE (filter_test::channelsEqual (buffer, 1 - own, input, 1 - own)) << "other channel touched";
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (own, i), reference.processSample (input.getSample (own, i))) << "sample " << i;

        // The buffer run left the history in the instance's own slot: per-sample calls carry on from it.
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (filter.processSample (0.25f), reference.processSample (0.25f)) << "continuation " << i;
    }
}

TEST (MatchedPeakFilter, RightFilterLeavesMonoBufferAlone)
{
    auto filter = designedPeak (FilterChannels::right, 44100.0, 841.0f, 0.65f, 6.0f);
    juce::AudioBuffer<float> mono (1, 64);
    signal_measure::fillSine (mono, 1000.0, 44100.0);
    const auto before = mono;
    filter.process (mono);
    EXPECT_TRUE (filter_test::channelsEqual (mono, 0, before, 0));
}

// Neither a redesign nor a new sample rate clears the history: the output carries on as a
// direct-form filter that only changed its coefficients.
TEST (MatchedPeakFilter, RedesignAndNewRateKeepHistory)
{
    auto filter = designedPeak (FilterChannels::left, 44100.0, 849.0f, 0.75f, 4.0f);
    filter_test::ReferenceFilter reference;
    reference.setCoefficients (filter.getCoefficients());
    const auto input = filter_test::noise (600);

    for (size_t i = 0; i < input.size(); ++i)
    {
        if (i == 200)
        {
            filter.design (195.0f, 1.25f, -3.0f);
            reference.setCoefficients (filter.getCoefficients());
        }
        if (i == 400)
            filter.setSampleRate (96000.0); // recorded only, no change until the next design

        ASSERT_EQ (filter.processSample (input[i]), reference (input[i])) << "sample " << i;
    }
}
