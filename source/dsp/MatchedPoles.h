#pragma once

// The part of a matched second-order design that the peak and the low-pass share: the
// poles at the impulse-invariant images of the analog poles, and the squared-sine terms
// and pole polynomials that the numerator fit is built from. Single precision throughout.
struct MatchedPoles
{
    // omega0: angular frequency in radians per sample; zeta: damping, 1 / (2 Q).
    // Over-damped (zeta > 1) prototypes have real poles, hence the cosh branch.
    MatchedPoles (float omega0, float zeta) noexcept;

    float a1, a2;
    float phi0, phi1, phi2;
    float bigA0, bigA1, bigA2;
};
