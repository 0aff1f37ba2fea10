/*
 * Holds the rate and the cut-off, derives the shared g, h and r2 from them in update, and keeps
 * four histories per channel. The runners load those histories and write them back. prepare is the
 * only way to set the rate; it recomputes the coefficients and clears the histories.
 */
#include "dsp/LinkwitzRileyHighPass.h"

#include <cmath>

LinkwitzRileyHighPass::LinkwitzRileyHighPass() noexcept
{
    // Computes g, h and r2 for the default 44.1 kHz and 2 kHz, so a runner never starts from the
    // zero-initialised coefficients.
    update();
}

void LinkwitzRileyHighPass::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    update();
    // Clears after update so that no history built at the old rate carries over.
    reset();
}

void LinkwitzRileyHighPass::reset() noexcept
{
    for (auto& channel : state)
        channel.fill (0.0f);
}

void LinkwitzRileyHighPass::setCutoffFrequency (float newCutoff) noexcept
{
    // g is tan(pi * cutoff / rate), which grows without bound towards half the rate. For example,
    // 75 Hz at 48000 Hz gives g of about 0.0049.
    jassert (newCutoff > 0.0f && static_cast<double> (newCutoff) < sampleRate * 0.5);
    cutoff = newCutoff;
    update();
}

void LinkwitzRileyHighPass::update() noexcept
{
    // The framework's formulas, with its mix of float and double steps.
    g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate));
    r2 = static_cast<float> (std::sqrt (2.0));
    h = static_cast<float> (1.0 / (1.0 + r2 * g + g * g));
}

bool LinkwitzRileyHighPass::isStateFinite() const noexcept
{
    for (const auto& channel : state)
        for (auto value : channel)
            if (! std::isfinite (value))
                return false;

    return true;
}

void LinkwitzRileyHighPass::clearStateIfNotFinite() noexcept
{
    // Clears every history of both channels if any single value is NaN or infinite.
    if (! isStateFinite())
        reset();
}
