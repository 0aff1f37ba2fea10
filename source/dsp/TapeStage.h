#pragma once

#include <array>

#include "dsp/HarmonicStage.h"

// The tape stage: a cubic term of a copy whose top is shelved down 6.5 dB above about
// 2 kHz, so the low and mid range saturate more than the highs; the main-path shelf at
// 2 kHz darkens the signal by up to 4 dB.
class TapeStage : public HarmonicStage<TapeStage>
{
public:
    TapeStage() = default;

private:
    friend class HarmonicStage<TapeStage>;

    static constexpr float shelfFrequency = 2000.0f;
    static constexpr float shelfQ = 0.35f;

    static std::array<float, 6> sideCoefficients (double sampleRate);
    static float shelfDbFor (float amount) noexcept;

    // The cube is a product rather than a call to pow: the same value to within float
    // rounding, at a fraction of the cost, since this runs for every sample.
    template <typename T>
    static T addTerms (T s, T c, T, float g) noexcept
    {
        return s + (1.2f * g) * (c * c * c);
    }
};
