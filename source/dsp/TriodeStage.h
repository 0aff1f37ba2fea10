#pragma once

#include <array>

#include "dsp/HarmonicStage.h"

// The triode stage: even and odd powers of a copy high-passed at 40 Hz, so the even
// terms add an offset that follows the signal's energy but never settles at DC; a gentle
// high shelf at 150 Hz takes up to 1.3 dB off the top as the amount rises.
class TriodeStage : public HarmonicStage<TriodeStage>
{
public:
    TriodeStage() = default;

private:
    friend class HarmonicStage<TriodeStage>;

    static constexpr float shelfFrequency = 150.0f;
    static constexpr float shelfQ = 0.4f;

    static std::array<float, 4> sideCoefficients (double sampleRate);
    static float shelfDbFor (float amount) noexcept;

    // c^2 and c^4 are added with a positive sign whatever the sign of c. The powers are
    // products rather than calls to pow: the same values to within float rounding, at a
    // fraction of the cost, since this runs for every sample.
    template <typename T>
    static T addTerms (T s, T c, T, float g) noexcept
    {
        const auto c2 = c * c;
        s = s + (1.15f * g) * c2;
        s = s + (0.15f * g) * (c2 * c);
        s = s + (0.45f * g) * (c2 * c2);
        return s;
    }
};
