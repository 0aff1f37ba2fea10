#pragma once

// The part of a matched second-order design that the peak and the low-pass share: the
// poles at the impulse-invariant images of the analog poles, and the squared-sine terms
// and pole polynomials that the numerator fit is built from. Single precision throughout.
struct MatchedPoles
{
    // omega0: angular frequency in radians per sample; zeta: damping, 1 / (2 Q).
    // Over-damped (zeta > 1) prototypes have real poles, hence the cosh branch.
    MatchedPoles (float omega0, float zeta) noexcept;
    MatchedPoles() noexcept = default;

    float a1 = 0.0f, a2 = 0.0f;
    float phi0 = 0.0f, phi1 = 0.0f, phi2 = 0.0f;
    float bigA0 = 0.0f, bigA1 = 0.0f, bigA2 = 0.0f;
};
