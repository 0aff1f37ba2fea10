/*
 * Turns a shelf frequency into a fraction of Nyquist and derives alpha and beta, the magnitude
 * terms for the pole and the zero, with the match at 0.9 of Nyquist. Each term becomes a
 * first-order coefficient, and the numerator is scaled for gain 1 at 0 Hz. b2 and a2 are zero so
 * that the base class's second-order step runs it. Left and right instances use the slot overload;
 * all-channel instances use the channel overload.
 */
#include "dsp/MatchedShelfFilter.h"

#include <cmath>

namespace
{
// 1 / 0.9^2 to seven digits: the matching frequency sits at 0.9 of Nyquist.
constexpr float inverseMatchSquared = 1.234568f;

// The coefficient of a first-order section whose squared magnitude term is the given value.
float firstOrderRoot (float value) noexcept
{
    // A value of 0 gives 0. A value of 1 gives -1 / (2 + sqrt 3), about -0.268.
    return -value / (1.0f + value + std::sqrt (1.0f + 2.0f * value));
}
} // namespace

MatchedShelfFilter::MatchedShelfFilter (FilterChannels channelsToFilter) noexcept : DirectFormFilter (channelsToFilter) {}

void MatchedShelfFilter::design (float frequency, float gainDb) noexcept
{
    const auto gain = std::pow (10.0f, gainDb / 20.0f);
    b2 = 0.0f;
    a2 = 0.0f;

    normalisedFrequency = 2.0f * designFrequency (frequency) / sampleRateAsFloat();
    // cos(0.9 pi) is about -0.951, so phiM is about 1.951.
    phiM = 1.0f - std::cos (0.9f * pi);

    const auto frequencySquared = normalisedFrequency * normalisedFrequency;
    const auto twoOverPiSquared = 2.0f / (pi * pi);
    // alpha uses 1 / gain and beta uses gain. At 0 dB they are equal, so pole and zero coincide,
    // b0 comes out as 1, b1 as a1, and the filter passes the signal unchanged.
    alpha = (1.0f / (gain * frequencySquared) + inverseMatchSquared) * twoOverPiSquared - 1.0f / phiM;
    beta = (gain / frequencySquared + inverseMatchSquared) * twoOverPiSquared - 1.0f / phiM;

    a1 = firstOrderRoot (alpha);
    zero = firstOrderRoot (beta);

    // Chosen so that (b0 + b1) / (1 + a1) equals 1, which gives unit gain at 0 Hz.
    b0 = (1.0f + a1) / (1.0f + zero);
    b1 = b0 * zero;
}

float MatchedShelfFilter::processSample (float x) noexcept
{
    // This overload reads the own slot, which only a left or right instance has.
    jassert (getChannels() != FilterChannels::all);
    return step (x, ownSlot(), b0, b1, b2, a1, a2);
}

float MatchedShelfFilter::processSample (float x, int channel) noexcept
{
    // An all-channel instance has a slot per channel, so the caller names the channel.
    jassert (getChannels() == FilterChannels::all);
    return step (x, channel, b0, b1, b2, a1, a2);
}

void MatchedShelfFilter::process (juce::AudioBuffer<float>& buffer) noexcept
{
    processOwnChannels (buffer, getCoefficients());
}

FilterCoefficients MatchedShelfFilter::getCoefficients() const noexcept
{
    return { b0, b1, b2, 1.0f, a1, a2 };
}
