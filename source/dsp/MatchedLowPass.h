#pragma once

#include "dsp/DirectFormFilter.h"
#include "dsp/FilterCoefficients.h"
#include "dsp/MatchedPoles.h"

// Second-order low-pass with matched poles and a numerator fitted to the analog
// magnitude: the upper edge of the band limit. Filters every channel.
class MatchedLowPass : public DirectFormFilter
{
public:
    MatchedLowPass() noexcept;

    // Cut-off in Hz and quality factor, which is also the magnitude at the cut-off; gain 1
    // at 0 Hz. Like every design, a cut-off at or above 0.45 of the rate is made at 0.45 of
    // the rate. Should the fit still ask for the root of a negative number so close to
    // Nyquist, that term is held at zero, so the coefficients stay finite.
    void design (float cutoff, float q) noexcept;

    // One sample of the given channel (0 or 1).
    float processSample (float x, int channel) noexcept;

    // Filters every channel of the block in place, from its start sample on.
    void process (juce::dsp::AudioBlock<float> block) noexcept;

    FilterCoefficients getCoefficients() const noexcept;

private:
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float omega0 = 0.0f, zeta = 0.0f;
    MatchedPoles poles;
    float bigB0 = 0.0f, bigB1 = 0.0f, r1 = 0.0f;
};
