#pragma once

#include "dsp/DirectFormFilter.h"
#include "dsp/FilterCoefficients.h"
#include "dsp/MatchedPoles.h"

// Second-order peaking band of the "EQ" tone control. Its poles are the impulse-invariant
// images of the analog poles and its numerator is fitted to the analog magnitude, so the
// bell keeps its shape close to Nyquist. One instance filters one channel: the left bands
// and the right bands are separate instances with their own settings.
class MatchedPeakFilter : public DirectFormFilter
{
public:
    // channel: FilterChannels::left (channel 0, slot 0) or FilterChannels::right (channel 1, slot 1).
    explicit MatchedPeakFilter (FilterChannels channel) noexcept;

    // Centre frequency in Hz, quality factor, gain at the centre in dB; gain 1 at 0 Hz.
    void design (float frequency, float q, float gainDb) noexcept;

    // One sample through this instance's own slot.
    float processSample (float x) noexcept;

    // Filters this instance's channel of the buffer in place.
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    FilterCoefficients getCoefficients() const noexcept;

private:
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float omega0 = 0.0f, gain = 0.0f, zeta = 0.0f;
    MatchedPoles poles;
    float bigB0 = 0.0f, bigB1 = 0.0f, bigB2 = 0.0f;
    float r1 = 0.0f, r2 = 0.0f, w = 0.0f;
};
