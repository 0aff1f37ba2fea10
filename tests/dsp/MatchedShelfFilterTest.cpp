/*
 * Checks MatchedShelfFilter in its left, right and all-channel forms, each built with a
 * FilterChannels value, then setSampleRate and design(frequency, gainDb). An undesigned filter
 * must be silent, and a 0 dB design must reduce to the identity. The shelf must give unity at DC,
 * about half the dB gain at the shelf frequency, and the full gain at Nyquist for low shelves.
 * Side variants may touch only their own channel. The all-channel variant keeps one history per
 * channel, and redesigning keeps the history.
 */
#include <gtest/gtest.h>

#include "dsp/MatchedShelfFilter.h"
#include "dsp/FilterTestTools.h"

using filter_test::magnitudeDb;

namespace
{
// The channels value fixes which slots process and processSample use.
MatchedShelfFilter designedShelf (FilterChannels channels, double rate, float frequency, float gainDb)
{
    MatchedShelfFilter filter { channels };
    filter.setSampleRate (rate);
    filter.design (frequency, gainDb);
    return filter;
}
} // namespace

TEST (MatchedShelfFilter, UndesignedFilterOutputsSilence)
{
    MatchedShelfFilter filter { FilterChannels::all };
    filter.setSampleRate (44100.0);
    auto buffer = filter_test::stereoNoise (256);
    filter.process (buffer);
    // getMagnitude covers both channels of the stereo buffer.
    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
}

TEST (MatchedShelfFilter, ZeroDecibelDesignPassesSignalUnchanged)
{
    auto filter = designedShelf (FilterChannels::left, 44100.0, 7550.0f, 0.0f);
    const auto c = filter.getCoefficients();
    EXPECT_NEAR (c.b0, 1.0f, 1.0e-6f);
    EXPECT_NEAR (c.b1, c.a1, 1.0e-6f);
    // b2 and a2 exactly zero make this a first-order section. With b0 = 1 and b1 = a1, numerator
    // and denominator cancel.
    EXPECT_EQ (c.b2, 0.0f);
    EXPECT_EQ (c.a2, 0.0f);

    for (const auto x : filter_test::noise (2048))
        ASSERT_NEAR (filter.processSample (x), x, 1.0e-5f);
}

// Gain 1 at 0 Hz, about the square root of the gain at the shelf frequency, and, for a
// shelf far below Nyquist, the full gain at Nyquist.
TEST (MatchedShelfFilter, ShelfShape)
{
    struct Case { double rate; float frequency, gainDb; };
    const Case cases[] = { { 44100.0, 7550.0f, 5.9f }, { 48000.0, 7570.0f, 6.2f },  { 44100.0, 200.0f, 3.0f },
                           { 96000.0, 200.0f, -5.0f }, { 192000.0, 7550.0f, -6.1f }, { 44100.0, 1000.0f, 12.0f } };

    for (const auto& t : cases)
    {
        SCOPED_TRACE (testing::Message() << t.frequency << " Hz, " << t.gainDb << " dB at " << t.rate << " Hz");
        const auto c = designedShelf (FilterChannels::all, t.rate, t.frequency, t.gainDb).getCoefficients();
        EXPECT_NEAR (magnitudeDb (c, 0.0, t.rate), 0.0, 1.0e-3);
        // Half the dB gain is the square root of the linear gain. The tolerance is 10% of the
        // gain, so 5.9 dB must land at 2.95 ± 0.59 dB.
        EXPECT_NEAR (magnitudeDb (c, t.frequency, t.rate), t.gainDb / 2.0, 0.1 * std::abs (t.gainDb));
        // Only shelves below 1% of the rate qualify: 200 Hz at 44100 Hz (limit 441 Hz) and at
        // 96000 Hz (limit 960 Hz). 1000 Hz at 44100 Hz does not.
        if (t.frequency < 0.01 * t.rate)
        {
            EXPECT_NEAR (magnitudeDb (c, 0.5 * t.rate, t.rate), t.gainDb, 0.05 * std::abs (t.gainDb));
        }
    }
}

TEST (MatchedShelfFilter, SideVariantsTouchOnlyTheirOwnChannel)
{
    const auto input = filter_test::stereoNoise (512);

    for (const auto channel : { FilterChannels::left, FilterChannels::right })
    {
        const auto own = channel == FilterChannels::left ? 0 : 1;
        SCOPED_TRACE (testing::Message() << "own channel " << own);
        auto filter = designedShelf (channel, 44100.0, 7550.0f, 6.0f);
        auto reference = designedShelf (channel, 44100.0, 7550.0f, 6.0f);

        auto buffer = input;
        filter.process (buffer);

        // The other channel must stay bit-identical to the input.
        EXPECT_TRUE (filter_test::channelsEqual (buffer, 1 - own, input, 1 - own)) << "other channel touched";
        // Side variants take no channel index in processSample; the reference runs its single side
        // the same way.
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (own, i), reference.processSample (input.getSample (own, i))) << "sample " << i;
    }
}

// The all-channel shelf keeps one history per channel: each channel of a stereo buffer comes
// out as if it had been filtered alone, and per-sample calls carry on in the channel's slot.
TEST (MatchedShelfFilter, AllChannelVariantKeepsOneHistoryPerChannel)
{
    const auto input = filter_test::stereoNoise (512);
    auto filter = designedShelf (FilterChannels::all, 48000.0, 200.0f, -4.0f);
    auto buffer = input;
    filter.process (buffer);

    for (int channel = 0; channel < 2; ++channel)
    {
        SCOPED_TRACE (testing::Message() << "channel " << channel);
        // A fresh filter runs this channel alone in slot 0, giving the output it would have
        // without the other channel.
        auto alone = designedShelf (FilterChannels::all, 48000.0, 200.0f, -4.0f);
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (channel, i), alone.processSample (input.getSample (channel, i), 0))
                << "sample " << i;

        // The filter continues in slot channel, while the lone filter continues in slot 0. Both
        // carry on from the same history.
        for (int i = 0; i < 32; ++i)
            ASSERT_EQ (filter.processSample (0.5f, channel), alone.processSample (0.5f, 0)) << "continuation " << i;
    }
}

TEST (MatchedShelfFilter, RedesignKeepsHistory)
{
    // The right-side variant, whose processSample needs no channel index.
    auto filter = designedShelf (FilterChannels::right, 44100.0, 7570.0f, 6.2f);
    filter_test::ReferenceFilter reference;
    reference.setCoefficients (filter.getCoefficients());
    const auto input = filter_test::noise (400);

    for (size_t i = 0; i < input.size(); ++i)
    {
        if (i == 200)
        {
            // The gain flips from +6.2 dB to -5.8 dB at the same frequency while the input keeps
            // streaming.
            filter.design (7570.0f, -5.8f);
            reference.setCoefficients (filter.getCoefficients());
        }
        // The reference kept its state through the coefficient change, so any reset inside design
        // would break equality from sample 200 onward.
        ASSERT_EQ (filter.processSample (input[i]), reference (input[i])) << "sample " << i;
    }
}
