/*
 * Builds one peaking band from a centre frequency, Q and gain in dB. It takes the poles and fit
 * terms from MatchedPoles and then fits a full second-order numerator to two targets, r1 and r2,
 * both scaled by the squared linear gain. Each instance filters only its own channel's slot. Both
 * processSample and process use those coefficients, and getCoefficients gives the base class the
 * same set with a0 as 1.
 */
#include "dsp/MatchedPeakFilter.h"

#include <array>
#include <cmath>

#include "dsp/MatchedPoles.h"

MatchedPeakFilter::MatchedPeakFilter (FilterChannels channel) noexcept : DirectFormFilter (channel)
{
    // processSample takes no channel index and always uses the own slot, so an instance has to own
    // exactly one channel.
    jassert (channel != FilterChannels::all);
}

void MatchedPeakFilter::design (float frequency, float q, float gainDb) noexcept
{
    omega0 = designFrequency (frequency) * twoPi / sampleRateAsFloat();
    zeta = 1.0f / (2.0f * q);
    // Converts decibels to linear gain; for example, 6 dB gives about 1.995.
    gain = std::pow (10.0f, gainDb / 20.0f);

    poles = MatchedPoles { omega0, zeta };
    a1 = poles.a1;
    a2 = poles.a2;
    const auto [phi0, phi1, phi2] = std::array<float, 3> { poles.phi0, poles.phi1, poles.phi2 };
    const auto [bigA0, bigA1, bigA2] = std::array<float, 3> { poles.bigA0, poles.bigA1, poles.bigA2 };

    const auto gainSquared = gain * gain;
    // r1 is the squared magnitude the centre needs: the pole polynomial there times the squared
    // gain.
    r1 = (bigA0 * phi0 + bigA1 * phi1 + bigA2 * phi2) * gainSquared;
    r2 = (bigA1 - bigA0 + 4.0f * (phi0 - phi1) * bigA2) * gainSquared;

    // bigB0 equal to bigA0 keeps gain 1 at 0 Hz. bigB2 and then bigB1 are solved from r1 and r2.
    bigB0 = bigA0;
    bigB2 = (r1 - r2 * phi1 - bigB0) / (4.0f * (phi1 * phi1));
    bigB1 = r2 + bigB0 + 4.0f * (phi1 - phi0) * bigB2;

    const auto rootB0 = std::sqrt (bigB0);
    const auto rootB1 = std::sqrt (bigB1);
    // w is the mean of the roots at 0 Hz and at Nyquist. b0 solves b0 * (b0 - w) = bigB2 / 4, so
    // b2 comes out as w - b0. That makes b0 + b1 + b2 equal rootB0 and b0 - b1 + b2 equal rootB1.
    w = (rootB0 + rootB1) / 2.0f;

    b0 = (w + std::sqrt (w * w + bigB2)) / 2.0f;
    b1 = (rootB0 - rootB1) / 2.0f;
    b2 = -bigB2 / (4.0f * b0);
}

float MatchedPeakFilter::processSample (float x) noexcept
{
    return step (x, ownSlot(), b0, b1, b2, a1, a2);
}

void MatchedPeakFilter::process (juce::AudioBuffer<float>& buffer) noexcept
{
    processOwnChannels (buffer, getCoefficients());
}

FilterCoefficients MatchedPeakFilter::getCoefficients() const noexcept
{
    return { b0, b1, b2, 1.0f, a1, a2 };
}
