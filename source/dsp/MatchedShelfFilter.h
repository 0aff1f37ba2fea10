#pragma once

#include "dsp/DirectFormFilter.h"
#include "dsp/FilterCoefficients.h"

// First-order high shelf whose pole and zero are fitted to the analog shelf, matched at
// 0.9 of Nyquist. Used per channel at the top of the "EQ" control and on every channel
// as the upper half of "TILT".
class MatchedShelfFilter : public DirectFormFilter
{
public:
    // left: channel 0 only; right: channel 1 only; all: every channel, slot = channel.
    explicit MatchedShelfFilter (FilterChannels channelsToFilter) noexcept;

    // Shelf frequency in Hz and high-frequency gain in dB: gain 1 at 0 Hz, about the
    // square root of the gain at the shelf frequency, tending to the gain towards Nyquist.
    void design (float frequency, float gainDb) noexcept;

    // One sample through the own slot of a left or right instance.
    float processSample (float x) noexcept;

    // One sample of the given channel (0 or 1) through an all-channel instance.
    float processSample (float x, int channel) noexcept;

    // Filters the channels this instance owns, in place.
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    FilterCoefficients getCoefficients() const noexcept;

private:
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float normalisedFrequency = 0.0f, phiM = 0.0f, alpha = 0.0f, beta = 0.0f, zero = 0.0f;

    // The designs read pi from here, in single precision.
    float pi = 3.14159274f;
};
