/*
 * Turns a cut-off and a Q into radians per sample and a damping, then takes the poles and fit
 * terms from MatchedPoles. It fits a first-order numerator (b2 is zero) to the analog low-pass
 * magnitude at 0 Hz and at the cut-off. process and getCoefficients give the base class the five
 * values, with a0 as 1.
 */
#include "dsp/MatchedLowPass.h"

#include <array>
#include <cmath>

#include "dsp/MatchedPoles.h"

MatchedLowPass::MatchedLowPass() noexcept : DirectFormFilter (FilterChannels::all) {}

void MatchedLowPass::design (float cutoff, float q) noexcept
{
    omega0 = designFrequency (cutoff) * twoPi / sampleRateAsFloat();
    zeta = 1.0f / (2.0f * q);

    poles = MatchedPoles { omega0, zeta };
    a1 = poles.a1;
    a2 = poles.a2;
    const auto [phi0, phi1, phi2] = std::array<float, 3> { poles.phi0, poles.phi1, poles.phi2 };
    const auto [bigA0, bigA1, bigA2] = std::array<float, 3> { poles.bigA0, poles.bigA1, poles.bigA2 };

    // The pole polynomial at the cut-off, times Q squared, gives the squared numerator magnitude
    // the cut-off needs for the response to equal Q there.
    r1 = (bigA0 * phi0 + bigA1 * phi1 + bigA2 * phi2) * (q * q);

    // Setting bigB0 to bigA0 makes numerator and denominator match at 0 Hz, which gives gain 1.
    bigB0 = bigA0;
    // Near Nyquist the fitted Nyquist term can come out below zero; its root would be NaN.
    bigB1 = juce::jmax (0.0f, (r1 - bigB0 * phi0) / phi1);

    // b0 + b1 is the root of bigB0 (the numerator at 0 Hz) and b0 - b1 is the root of bigB1 (at
    // Nyquist). When bigB1 is held at zero, b0 equals b1 and a zero sits at Nyquist.
    b0 = (std::sqrt (bigB0) + std::sqrt (bigB1)) / 2.0f;
    b1 = std::sqrt (bigB0) - b0;
    b2 = 0.0f;
}

float MatchedLowPass::processSample (float x, int channel) noexcept
{
    return step (x, channel, b0, b1, b2, a1, a2);
}

void MatchedLowPass::process (juce::dsp::AudioBlock<float> block) noexcept
{
    processEveryChannel (block, getCoefficients());
}

FilterCoefficients MatchedLowPass::getCoefficients() const noexcept
{
    return { b0, b1, b2, 1.0f, a1, a2 };
}
