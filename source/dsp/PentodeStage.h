#pragma once

#include <array>

#include "dsp/HarmonicStage.h"

// The pentode stage: odd terms only, a cube of a copy lifted 1.2 dB above 500 Hz and a
// fifth power of the stage's input as it arrived (before the main-path shelf); the shelf
// at 250 Hz brightens the signal by up to 1.5 dB.
class PentodeStage : public HarmonicStage<PentodeStage>
{
public:
    PentodeStage() = default;

private:
    friend class HarmonicStage<PentodeStage>;

    static constexpr float shelfFrequency = 250.0f;
    static constexpr float shelfQ = 0.4f;

    static std::array<float, 6> sideCoefficients (double sampleRate);
    static float shelfDbFor (float amount) noexcept;

    // The powers are products rather than calls to pow: the same values to within float
    // rounding, at a fraction of the cost, since this runs for every sample.
    template <typename T>
    static T addTerms (T s, T a, T b, float g) noexcept
    {
        const auto b2 = b * b;
        s = s + (1.1f * g) * (a * a * a);
        s = s + (g / 5.8f) * (b2 * b2 * b);
        return s;
    }
};
