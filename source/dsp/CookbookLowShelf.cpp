/*
 * Designs a second-order low shelf from frequency, Q and gain, keeping the six coefficients
 * unnormalised. processSample divides them by a0 on every call, while process passes them to the
 * shared buffer loop, which normalises them once per block.
 */
#include "dsp/CookbookLowShelf.h"

#include <cmath>

CookbookLowShelf::CookbookLowShelf() noexcept : DirectFormFilter (FilterChannels::all) {}

void CookbookLowShelf::design (float frequency, float q, float gainDb) noexcept
{
    // The frequency is first limited to 0.45 of the rate, then turned into radians per sample.
    omega = designFrequency (frequency) * twoPi / sampleRateAsFloat();
    alpha = std::sin (omega) / (2.0f * q);
    // The square root of the linear gain: 6 dB gives about 1.995, so the amplitude is about 1.413.
    amplitude = std::sqrt (std::pow (10.0f, gainDb / 20.0f));

    const auto cosOmega = std::cos (omega);
    const auto twoRootAAlpha = 2.0f * std::sqrt (amplitude) * alpha;
    const auto& a = amplitude;

    b0 = a * ((a + 1.0f) - (a - 1.0f) * cosOmega + twoRootAAlpha);
    b1 = 2.0f * a * ((a - 1.0f) - (a + 1.0f) * cosOmega);
    b2 = a * ((a + 1.0f) - (a - 1.0f) * cosOmega - twoRootAAlpha);
    a0 = (a + 1.0f) + (a - 1.0f) * cosOmega + twoRootAAlpha;
    a1 = -2.0f * ((a - 1.0f) + (a + 1.0f) * cosOmega);
    a2 = (a + 1.0f) + (a - 1.0f) * cosOmega - twoRootAAlpha;
}

float CookbookLowShelf::processSample (float x, int channel) noexcept
{
    // The normalisation is done here, at every sample, not at design time.
    return step (x, channel, b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0);
}

void CookbookLowShelf::process (juce::AudioBuffer<float>& buffer) noexcept
{
    processOwnChannels (buffer, getCoefficients());
}

FilterCoefficients CookbookLowShelf::getCoefficients() const noexcept
{
    return { b0, b1, b2, a0, a1, a2 };
}
