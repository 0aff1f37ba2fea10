#pragma once

#include "dsp/DirectFormFilter.h"
#include "dsp/FilterCoefficients.h"

// Second-order cookbook low shelf, the lower half of "TILT". The six coefficients are
// kept as the formulas give them and divided by a0 inside every sample step. Filters
// every channel.
class CookbookLowShelf : public DirectFormFilter
{
public:
    CookbookLowShelf() noexcept;

    // Shelf frequency in Hz, quality factor, gain below the shelf in dB; 1 at Nyquist.
    void design (float frequency, float q, float gainDb) noexcept;

    // One sample of the given channel (0 or 1).
    float processSample (float x, int channel) noexcept;

    // Filters every channel of the buffer in place.
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    // The stored, not normalised, coefficients.
    FilterCoefficients getCoefficients() const noexcept;

private:
    float omega = 0.0f, alpha = 0.0f, amplitude = 0.0f;
    // a0 starts at 1, not 0, so an undesigned shelf divides 0 by 1 and stays silent.
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a0 = 1.0f, a1 = 0.0f, a2 = 0.0f;
};
