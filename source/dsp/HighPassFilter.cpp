/*
 * Designs a second-order high-pass from a cut-off and a Q, with coefficients already divided by
 * a0. It then filters through the base class's step using those five values. process and
 * getCoefficients give the base class the same set, with a0 as 1.
 */
#include "dsp/HighPassFilter.h"

#include <cmath>

HighPassFilter::HighPassFilter() noexcept : DirectFormFilter (FilterChannels::all) {}

void HighPassFilter::design (float cutoff, float q) noexcept
{
    omega = designFrequency (cutoff) * twoPi / sampleRateAsFloat();
    damping = 1.0f / q;

    const auto s = (damping / 2.0f) * std::sin (omega);
    beta = 0.5f * (1.0f - s) / (1.0f + s);
    gamma = (0.5f + beta) * std::cos (omega);

    a1 = -2.0f * gamma;
    a2 = 2.0f * beta;
    b1 = -(0.5f + beta + gamma);
    // b1 is -2 times b0 and b2 equals b0, so the numerator sums to zero, which gives gain 0 at 0
    // Hz.
    b0 = (0.5f + beta + gamma) / 2.0f;
    b2 = b0;
}

float HighPassFilter::processSample (float x, int channel) noexcept
{
    return step (x, channel, b0, b1, b2, a1, a2);
}

void HighPassFilter::process (juce::AudioBuffer<float>& buffer) noexcept
{
    processOwnChannels (buffer, getCoefficients());
}

FilterCoefficients HighPassFilter::getCoefficients() const noexcept
{
    return { b0, b1, b2, 1.0f, a1, a2 };
}
