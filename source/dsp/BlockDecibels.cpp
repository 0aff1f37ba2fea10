#include "dsp/BlockDecibels.h"

#include "dsp/ExactlyEqual.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
constexpr double ln2 = 0.6931471805599453;
constexpr double inverseLn10 = 0.4342944819032518;
constexpr double log2Of10 = 3.321928094887362;
// Adding and taking away 1.5 * 2^52 rounds a double of modest size to the nearest integer
// and leaves that integer in the low bits of the sum.
constexpr double roundingShift = 6755399441055744.0;
constexpr std::int64_t roundingShiftBits = 0x4338000000000000;

std::uint32_t bitsOf (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

float floatOf (std::uint32_t bits) noexcept
{
    float x;
    std::memcpy (&x, &bits, sizeof (x));
    return x;
}

// log10 of a positive, finite, normal float, to about 1e-10 relative: x = 2^e m with m in
// [sqrt(1/2), sqrt(2)), ln m = 2 atanh(s) with s = (m - 1) / (m + 1), |s| < 0.1716, whose
// odd series is cut after s^11 (the rest is below 1e-10 of the sum: far below the float
// step of 6e-8, so the result rounds to the correctly rounded float all but never). The range reduction
// works on the float's bits with integer selects only, so a loop of it has no branch.
double log10Positive (float x) noexcept
{
    constexpr std::uint32_t mantissaOfRootTwo = 0x003504f3;
    const auto bits = bitsOf (x);
    const auto mantissa = bits & 0x007fffffu;
    const auto high = mantissa > mantissaOfRootTwo ? 1 : 0;
    const auto exponent = static_cast<std::int32_t> (bits >> 23) - 127 + high;
    const auto m = static_cast<double> (floatOf (mantissa | (high != 0 ? 0x3f000000u : 0x3f800000u)));

    const auto s = (m - 1.0) / (m + 1.0);
    const auto s2 = s * s;
    const auto series = 1.0 + s2 * (1.0 / 3.0 + s2 * (1.0 / 5.0 + s2 * (1.0 / 7.0 + s2 * (1.0 / 9.0
                        + s2 * (1.0 / 11.0)))));
    const auto lnM = 2.0 * s * series;
    return (static_cast<double> (exponent) * ln2 + lnM) * inverseLn10;
}

// 10^t for |t| up to 300, to about 1e-11 relative: 2^(n + f) with n the nearest integer to
// t log2(10), and 2^f = e^(f ln 2) by its Taylor series to the 9th power (|f ln 2| < 0.35).
double exp10Moderate (float t) noexcept
{
    const auto y = static_cast<double> (t) * log2Of10;
    const auto shifted = y + roundingShift;
    const auto n = shifted - roundingShift;
    const auto g = (y - n) * ln2;
    const auto p = 1.0 + g * (1.0 + g * (1.0 / 2.0 + g * (1.0 / 6.0 + g * (1.0 / 24.0 + g * (1.0 / 120.0
                   + g * (1.0 / 720.0 + g * (1.0 / 5040.0 + g * (1.0 / 40320.0 + g * (1.0 / 362880.0)))))))));

    // The sum's bits minus those of the shift are n itself; as the exponent field of a
    // double they make 2^n.
    std::int64_t shiftedBits;
    std::memcpy (&shiftedBits, &shifted, sizeof (shiftedBits));
    const auto exponentBits = static_cast<std::uint64_t> (shiftedBits - roundingShiftBits + 1023) << 52;
    double scale;
    std::memcpy (&scale, &exponentBits, sizeof (scale));
    return p * scale;
}

// Positive, normal and finite: the only inputs log10Positive takes.
bool isOrdinaryGain (float x) noexcept
{
    return bitsOf (x) - 0x00800000u < 0x7f000000u;
}

// Finite and within +-6000 dB (|t| within 300): the only inputs exp10Moderate takes.
bool isOrdinaryDecibels (float x) noexcept
{
    return (bitsOf (x) & 0x7fffffffu) <= bitsOf (6000.0f);
}

// Decibels at or below the floor become this, whose gain (1e-50) rounds to a float 0.
constexpr float belowFloor = -1000.0f;
} // namespace

float BlockDecibels::log10 (float x) noexcept
{
    return isOrdinaryGain (x) ? static_cast<float> (log10Positive (x)) : std::log10 (x);
}

float BlockDecibels::exp10 (float x) noexcept
{
    return isOrdinaryDecibels (x * 20.0f) ? static_cast<float> (exp10Moderate (x)) : std::pow (10.0f, x);
}

void BlockDecibels::gainsToDecibels (float* values, int numValues) noexcept
{
    // Checked first, with integer tests only, so the conversion loop has no branch at all.
    int unusual = 0;
    for (int i = 0; i < numValues; ++i)
        unusual |= isOrdinaryGain (values[i]) ? 0 : 1;

    if (unusual != 0)
    {
        for (int i = 0; i < numValues; ++i)
            values[i] = juce::Decibels::gainToDecibels (values[i]);
        return;
    }

    for (int i = 0; i < numValues; ++i)
        values[i] = static_cast<float> (log10Positive (values[i]));

    for (int i = 0; i < numValues; ++i)
        values[i] = juce::jmax (-100.0f, values[i] * 20.0f);
}

void BlockDecibels::decibelsToGains (float* values, int numValues, float offsetDb) noexcept
{
    int unusual = 0;
    for (int i = 0; i < numValues; ++i)
    {
        const auto decibels = values[i] + offsetDb;
        unusual |= isOrdinaryDecibels (decibels) ? 0 : 1;
        values[i] = decibels > -100.0f ? decibels : belowFloor;
    }

    if (unusual != 0)
    {
        // Undo the floor marking where it applied; the library gives 0 there anyway.
        for (int i = 0; i < numValues; ++i)
            values[i] = exactlyEqual (values[i], belowFloor) ? 0.0f : std::pow (10.0f, values[i] * 0.05f);
        return;
    }

    for (int i = 0; i < numValues; ++i)
        values[i] = static_cast<float> (exp10Moderate (values[i] * 0.05f));
}
