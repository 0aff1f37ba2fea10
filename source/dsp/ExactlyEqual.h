#pragma once

#include <functional>

// The one way our code compares floating-point numbers for equality: a comparison that is
// meant to be exact says so here, and -Wfloat-equal keeps catching the ones that are not.
// It is the plain ==, with its every rule (a NaN equals nothing, not even itself; +0 equals
// -0; an infinity equals only itself): std::equal_to does the comparing, inside a system
// header, where the warning stays quiet. JUCE 8 has a juce::exactlyEqual of its own, but
// JUCE 7 has none.
template <typename Number>
constexpr bool exactlyEqual (Number a, Number b) noexcept
{
    return std::equal_to<Number>() (a, b);
}
