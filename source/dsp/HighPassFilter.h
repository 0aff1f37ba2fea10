#pragma once

#include "dsp/DirectFormFilter.h"
#include "dsp/FilterCoefficients.h"

// Second-order cookbook high-pass, computed through the half-angle form (beta, gamma) so
// that the stored coefficients come out already divided by a0. The lower edge of the band
// limit; filters every channel.
class HighPassFilter : public DirectFormFilter
{
public:
    HighPassFilter() noexcept;

    // Cut-off in Hz and quality factor: gain 0 at 0 Hz and 1 at Nyquist.
    void design (float cutoff, float q) noexcept;

    // One sample of the given channel (0 or 1).
    float processSample (float x, int channel) noexcept;

    // Filters every channel of the buffer in place.
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    FilterCoefficients getCoefficients() const noexcept;

private:
    float omega = 0.0f, beta = 0.0f, gamma = 0.0f, damping = 0.0f;
    float a1 = 0.0f, a2 = 0.0f, b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
};
