/*
 * Places the digital poles from the exponential of the damping and the cosine (or cosh) of the
 * damped frequency. It also forms the squared-sine terms and the pole polynomials at 0 Hz and at
 * Nyquist that the numerator fits build on.
 */
#include "dsp/MatchedPoles.h"

#include <cmath>

namespace
{
float poleCosine (float omega0, float zeta) noexcept
{
    // At zeta up to 1 the poles are complex and the cosine of the damped frequency applies. Above
    // 1, the same root would be of a negative number, so cosh is used instead.
    if (zeta <= 1.0f)
        return std::cos (std::sqrt (1.0f - zeta * zeta) * omega0);

    return std::cosh (std::sqrt (zeta * zeta - 1.0f) * omega0);
}

float squared (float value) noexcept { return value * value; }
} // namespace

MatchedPoles::MatchedPoles (float omega0, float zeta) noexcept
{
    const auto e = std::exp (-zeta * omega0);
    const auto c = poleCosine (omega0, zeta);

    a1 = -2.0f * e * c;
    a2 = std::exp (-2.0f * zeta * omega0);

    // phi1 is sin squared of half omega0, phi0 is cos squared of it, and phi2 works out to sin
    // squared of omega0.
    phi1 = squared (std::sin (omega0 / 2.0f));
    phi0 = 1.0f - phi1;
    phi2 = 4.0f * phi0 * phi1;

    // bigA0 and bigA1 are the squared denominator at 0 Hz and at Nyquist.
    bigA0 = squared (1.0f + a1 + a2);
    bigA1 = squared (1.0f - a1 + a2);
    bigA2 = -4.0f * a2;
}
