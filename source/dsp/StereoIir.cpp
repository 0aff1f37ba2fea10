/*
 * Picks the order at run time and hands the block to a templated loop: Runner for one channel,
 * PairRunner for two. Each runner writes the flushed histories back when it finishes.
 * setCoefficients reaches setOrder, which clears the histories only when the order actually
 * changes. The owner calls clearStateIfNotFinite to recover from a NaN or an infinity.
 */
#include "dsp/StereoIir.h"

#include <cmath>

// The framework's default set: second order, all zero (silence until a design arrives),
// with room for eight values, so later assignments of four or six never reallocate.
StereoIir::StereoIir() = default;

void StereoIir::setOrder (int newOrder) noexcept
{
    // When the order is unchanged, the histories are kept, so coefficients set again at the same
    // order carry on smoothly.
    if (newOrder == order)
        return;

    order = newOrder;
    // A switch of order never starts from histories built by the other order's recursion.
    reset();
}

void StereoIir::reset() noexcept
{
    state1.fill (0.0f);
    state2.fill (0.0f);
}

bool StereoIir::isStateFinite() const noexcept
{
    for (size_t channel = 0; channel < maxChannels; ++channel)
        if (! std::isfinite (state1[channel]) || ! std::isfinite (state2[channel]))
            return false;

    return true;
}

void StereoIir::clearStateIfNotFinite() noexcept
{
    if (! isStateFinite())
        reset();
}

void StereoIir::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    // Channels beyond the second are left untouched. A count of zero channels or samples returns
    // without touching the histories.
    numChannels = juce::jmin (numChannels, maxChannels);
    if (numChannels <= 0 || numSamples <= 0)
        return;

    // Any order other than 1 runs as second order; setCoefficients only ever sets 1 or 2.
    if (order == 1)
        processWithOrder<1> (channels, numChannels, numSamples);
    else
        processWithOrder<2> (channels, numChannels, numSamples);
}

template <int Order>
void StereoIir::processWithOrder (float* const* channels, int numChannels, int numSamples) noexcept
{
    auto* left = channels[0];

    // With one channel, finish(1) stores channel 0 only, so channel 1's histories stay as they
    // were.
    if (numChannels == 1)
    {
        Runner<Order> runner (*this);

        for (int i = 0; i < numSamples; ++i)
            left[i] = runner.left (left[i]);

        runner.finish (numChannels);
        return;
    }

    // With two channels, both lanes advance per sample, and finish writes both channels' histories
    // back.
    PairRunner<Order> runner (*this);
    auto* right = channels[1];

    for (int i = 0; i < numSamples; ++i)
    {
        const auto out = runner.process ({ left[i], right[i] });
        left[i] = out.left();
        right[i] = out.right();
    }

    runner.finish();
}
