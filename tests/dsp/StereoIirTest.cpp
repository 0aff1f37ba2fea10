/*
 * Checks StereoIir, which filters one or two channels through raw channel pointers, against one
 * JUCE IIR filter per channel fed the same coefficient arrays. Output must be bit-identical across
 * four blocks whose design changes while the filter histories carry on. A second test covers its
 * state handling: silence before any design, a finite history kept through clearStateIfNotFinite,
 * and silence again once an infinity has entered the history and been cleared.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "dsp/StereoIir.h"

namespace
{
using Design = juce::dsp::IIR::ArrayCoefficients<float>;

// Two channels of different material, loud enough that rounding differences would show.
void fill (juce::AudioBuffer<float>& buffer, int start)
{
    // Channel 0 gets a slow sine at 0.013 radians per sample plus 0.1; channel 1 gets a faster one
    // at 0.31 minus 0.05. start continues the waveform, so block 2 begins at t = 200.
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto t = static_cast<float> (start + i);
            buffer.setSample (channel, i, 0.6f * std::sin (t * (channel == 0 ? 0.013f : 0.31f)) + (channel == 0 ? 0.1f : -0.05f));
        }
}

// The framework's filter, one per channel, as the reference the two-channel filter must
// reproduce sample for sample.
struct FrameworkFilters
{
    // Two independent filters, each with its own history, one per channel.
    std::array<juce::dsp::IIR::Filter<float>, 2> filters;

    // Num follows the size of the array the design function returns, which differs between first-
    // and second-order designs. Assigning into each filter's coefficients changes the design
    // without resetting its history, as StereoIir must do too.
    template <size_t Num>
    void set (const std::array<float, Num>& values)
    {
        for (auto& filter : filters)
            *filter.coefficients = values;
    }

    // Each channel goes through its own filter via a single-channel view; a mono buffer uses only
    // the first filter.
    void process (juce::AudioBuffer<float>& buffer)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            auto block = juce::dsp::AudioBlock<float> (buffer).getSingleChannelBlock (static_cast<size_t> (channel));
            filters[static_cast<size_t> (channel)].process (juce::dsp::ProcessContextReplacing<float> (block));
        }
    }
};
} // namespace

TEST (StereoIir, MatchesTheFrameworkFilterSampleForSample)
{
    struct Case
    {
        const char* name;
        int channels;
        bool firstOrder;
    };

    // Both filter orders, each in stereo and in mono, so the one-channel call is covered as well.
    for (const auto& c : { Case { "second order, stereo", 2, false }, Case { "second order, mono", 1, false },
                           Case { "first order, stereo", 2, true }, Case { "first order, mono", 1, true } })
    {
        SCOPED_TRACE (c.name);
        StereoIir ours;
        FrameworkFilters theirs;

        // The design changes between blocks while the histories carry on.
        for (int block = 0; block < 4; ++block)
        {
            if (c.firstOrder)
            {
                // Cutoff climbs from 40 to 140, 240 and 340 Hz over the four blocks.
                const auto values = Design::makeFirstOrderHighPass (48000.0, 40.0f + 100.0f * static_cast<float> (block));
                ours.setCoefficients (values);
                theirs.set (values);
            }
            else
            {
                // A 2 kHz high shelf with Q 0.4 whose gain factor climbs from 0.5 to 0.8, 1.1 and
                // 1.4.
                const auto values = Design::makeHighShelf (48000.0, 2000.0f, 0.4f, 0.5f + 0.3f * static_cast<float> (block));
                ours.setCoefficients (values);
                theirs.set (values);
            }

            juce::AudioBuffer<float> actual (c.channels, 100), expected (c.channels, 100);
            // Identical input starting at sample block * 100, so any difference comes from the
            // filters alone.
            fill (actual, block * 100);
            fill (expected, block * 100);
            ours.process (actual.getArrayOfWritePointers(), c.channels, 100);
            theirs.process (expected);

            // Exact equality: the arithmetic must round the same way, not merely come close.
            // ASSERT stops at the first mismatch rather than reporting every later sample.
            for (int channel = 0; channel < c.channels; ++channel)
                for (int i = 0; i < 100; ++i)
                    ASSERT_EQ (actual.getSample (channel, i), expected.getSample (channel, i))
                        << "block " << block << ", channel " << channel << ", sample " << i;
        }
    }
}

TEST (StereoIir, StartsSilentAndClearsOnlyANonFiniteHistory)
{
    StereoIir filter;
    juce::AudioBuffer<float> buffer (2, 8);
    fill (buffer, 0);
    // No setCoefficients has been made yet, so this pass runs the filter's initial design.
    filter.process (buffer.getArrayOfWritePointers(), 2, 8);
    EXPECT_EQ (buffer.getMagnitude (0, 8), 0.0f) << "all-zero design before the first";

    filter.setCoefficients (Design::makeLowShelf (48000.0, 200.0f, 0.7f, 2.0f));
    fill (buffer, 0);
    filter.process (buffer.getArrayOfWritePointers(), 2, 8);
    // Read before the clear, so it reports the history the block left rather than the cleared one.
    const auto before = filter.isStateFinite();
    filter.clearStateIfNotFinite();
    juce::AudioBuffer<float> next (2, 1), reference (2, 1);
    next.clear();
    reference.clear();
    // One zero input sample shows only the history, so a nonzero output means the finite state
    // survived clearStateIfNotFinite.
    filter.process (next.getArrayOfWritePointers(), 2, 1);
    EXPECT_TRUE (before);
    EXPECT_NE (next.getSample (0, 0), 0.0f) << "a finite history is kept";

    // On Intel the end-of-block flush already turns a NaN history into 0; elsewhere it is
    // the per-block check that does. Either way the next block starts clean.
    buffer.setSample (1, 7, std::numeric_limits<float>::infinity());
    // The infinity sits at the last sample of channel 1, so the block ends with it in that
    // channel's history.
    filter.process (buffer.getArrayOfWritePointers(), 2, 8);
    filter.clearStateIfNotFinite();
    EXPECT_TRUE (filter.isStateFinite());
    filter.process (reference.getArrayOfWritePointers(), 2, 1);
    // Zero input into a cleared history gives exactly zero.
    EXPECT_EQ (reference.getSample (1, 0), 0.0f) << "silence after the clear";
}
