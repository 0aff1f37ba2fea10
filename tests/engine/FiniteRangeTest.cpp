/*
 * Checks that finiteRange builds a range whose conversions and snapping match
 * juce::NormalisableRange bit for bit for finite inputs, and that snaps any non-finite input to a
 * fallback value instead. Each RangeCase supplies a start, end, interval and fallback. The first
 * test compares every case against a plain framework range with skew 1 over a fine grid and random
 * values. The second feeds NaN and both infinities, directly and through a NaN proportion.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/FiniteRange.h"

namespace
{
constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr auto infinity = std::numeric_limits<float>::infinity();

// One parameter's range as passed to finiteRange; name only labels failure messages, and fallback
// is the value a non-finite input must snap to.
struct RangeCase
{
    const char* name;
    float start, end, interval, fallback;
};

// The float parameters' ranges, and the switches'.
const RangeCase ranges[] = {
    { "gain", -15.0f, 15.0f, 0.1f, 0.0f },  { "tone", -5.0f, 5.0f, 0.1f, 0.0f },
    { "drive", -20.0f, 20.0f, 0.1f, 0.0f }, { "mix", 0.0f, 100.0f, 0.1f, 100.0f },
    { "amount", 0.0f, 10.0f, 0.1f, 0.0f },  { "switch", 0.0f, 1.0f, 1.0f, 1.0f },
};

// Compares the stored bits rather than using ==, so -0 and +0 count as different, and two NaNs
// with identical bits count as equal.
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}
} // namespace

TEST (FiniteRange, FiniteValuesMapAndSnapBitForBitAsTheFrameworksRange)
{
    juce::Random random (20240613);

    for (const auto& r : ranges)
    {
        const auto safe = finiteRange (r.start, r.end, r.interval, r.fallback);
        const juce::NormalisableRange<float> plain (r.start, r.end, r.interval, 1.0f);
        EXPECT_EQ (safe.interval, plain.interval) << r.name;

        for (int i = 0; i < 20000; ++i)
        {
            // Every step of a fine grid, then random values, normalised and beyond the range.
            const auto proportion = i < 10001 ? (float) i / 10000.0f : random.nextFloat();
            // Values run 3 beyond each end, e.g. -18 to 18 for "gain", so snapping is also tested
            // outside the range. The first 10001 iterations reuse the grid proportion and later
            // ones draw a fresh random number.
            const auto value = r.start - 3.0f + (r.end - r.start + 6.0f) * (i < 10001 ? proportion : random.nextFloat());

            ASSERT_TRUE (sameBits (safe.convertFrom0to1 (proportion), plain.convertFrom0to1 (proportion)))
                << r.name << ", from proportion " << proportion;
            ASSERT_TRUE (sameBits (safe.convertTo0to1 (safe.snapToLegalValue (value)),
                                   plain.convertTo0to1 (plain.snapToLegalValue (value))))
                << r.name << ", to proportion from " << value;
            ASSERT_TRUE (sameBits (safe.snapToLegalValue (value), plain.snapToLegalValue (value)))
                << r.name << ", snapping " << value;
        }
    }
}

TEST (FiniteRange, ValuesThatAreNotFiniteSnapToTheFallback)
{
    for (const auto& r : ranges)
        for (const auto value : { notANumber, infinity, -infinity })
        {
            const auto safe = finiteRange (r.start, r.end, r.interval, r.fallback);
            EXPECT_EQ (safe.snapToLegalValue (value), r.fallback) << r.name << ", snapping " << value;
            // A NaN proportion must not leak through convertFrom0to1: once snapped, it too has to
            // land on the fallback.
            EXPECT_EQ (safe.snapToLegalValue (safe.convertFrom0to1 (notANumber)), r.fallback) << r.name << ", from a NaN proportion";
        }
}
