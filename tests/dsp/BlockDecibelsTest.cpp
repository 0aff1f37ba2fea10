/*
 * Checks BlockDecibels' array conversions between gain and decibels against two references: the
 * framework's juce::Decibels, and a double-precision value rounded once to float. The distance is
 * measured in float steps. Agreement collects the largest distance and how many results differ at
 * all over a dense sweep. The last test feeds zero, negative, denormal, infinite and NaN values,
 * and levels on or below the -100 dB floor. It expects each to come out as the framework gives it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/BlockDecibels.h"
#include "dsp/ExactlyEqual.h"

// The compressors' array conversions must give the framework's decibel conversions to
// within float rounding. Their logarithm and power are the correctly rounded floats (as a
// double-precision evaluation rounded once shows); the library's log10f is not always,
// and may lie up to two steps away, so the comparison with the framework allows two.
namespace
{
// The number of representable floats between a and b. For example, 1.0f and the next float above
// it are 1 apart.
std::int64_t ulpsApart (float a, float b)
{
    if (exactlyEqual (a, b))
        return 0;

    // Read as int32, a positive float's bits grow with its value. A negative float reads as
    // INT32_MIN plus its magnitude bits m, and the mapping below turns that into -m. So -0.0f maps
    // to 0, and the smallest negative and smallest positive denormals lie 2 apart.
    std::int32_t ia, ib;
    std::memcpy (&ia, &a, sizeof (ia));
    std::memcpy (&ib, &b, sizeof (ib));
    // Map the sign-magnitude floats onto one ordered integer line.
    const auto ordered = [] (std::int32_t i) { return i < 0 ? static_cast<std::int64_t> (INT32_MIN) - i : i; };
    // Done in 64 bits, because the gap between the ends of the line is about 2^32 and would
    // overflow int32.
    return std::abs (ordered (ia) - ordered (ib));
}

// worst is the largest distance in steps, differing counts results that are not bit-equal, and
// total counts every comparison.
struct Agreement
{
    std::int64_t worst = 0;
    int differing = 0;
    int total = 0;

    void add (float ours, float library)
    {
        worst = std::max (worst, ulpsApart (ours, library));
        differing += exactlyEqual (ours, library) ? 0 : 1;
        ++total;
    }
};
} // namespace

TEST (BlockDecibels, LevelsAreCorrectlyRoundedAndWithinTheLibrarysOwnError)
{
    // Every detector magnitude the compressors can see, from their 1e-6 floor to far above
    // full scale, densely and geometrically spaced.
    std::vector<float> gains;
    // Each step multiplies by 1.0001, giving about 230,000 magnitudes over ten decades.
    for (double x = 1.0e-6; x < 1.0e4; x *= 1.0001)
        gains.push_back (static_cast<float> (x));
    // The loop's repeated product need not land exactly on 1.0. Appending it puts full scale at
    // index size - 2, which is checked below.
    gains.push_back (1.0f);
    gains.push_back (1.0e-5f);

    auto levels = gains;
    BlockDecibels::gainsToDecibels (levels.data(), static_cast<int> (levels.size()));

    Agreement framework, rounded;
    for (size_t i = 0; i < gains.size(); ++i)
    {
        framework.add (levels[i], juce::Decibels::gainToDecibels (gains[i]));
        // The reference is log10 taken in double and rounded to float once.
        rounded.add (BlockDecibels::log10 (gains[i]), static_cast<float> (std::log10 (static_cast<double> (gains[i]))));
    }

    EXPECT_LE (rounded.worst, 1) << "log10 against the correctly rounded value, largest distance in float steps";
    // With about 230,000 samples, fewer than about 230 may differ from the correctly rounded
    // value.
    EXPECT_LT (rounded.differing, rounded.total / 1000) << "log10: practically always the correctly rounded value";
    EXPECT_LE (framework.worst, 2) << "levels against the framework's, largest distance in float steps";
    EXPECT_EQ (levels[gains.size() - 2], 0.0f) << "full scale is exactly 0 dB";
    // 20·log10(1e-6) is -120 dB, below the framework's default -100 dB floor, so the result is
    // clamped to it.
    EXPECT_EQ (levels[0], -100.0f) << "1e-6 lies on the floor";
}

TEST (BlockDecibels, GainsAreCorrectlyRoundedAndWithinOneStepOfTheFramework)
{
    std::vector<float> decibels;
    // About 124,000 levels from -110 to 60 dB. The float sum drifts, but each level is compared
    // with its own reference, so its exact value does not matter.
    for (float d = -110.0f; d < 60.0f; d += 0.00137f)
        decibels.push_back (d);

    // Each offset is added to every level before converting, so a gain is 10^((d + offset) / 20).
    for (const auto offset : { 0.0f, -10.0f, 6.5f })
    {
        SCOPED_TRACE ("offset " + std::to_string (offset));
        auto gains = decibels;
        BlockDecibels::decibelsToGains (gains.data(), static_cast<int> (gains.size()), offset);

        Agreement framework, rounded;
        for (size_t i = 0; i < decibels.size(); ++i)
        {
            const auto sum = decibels[i] + offset;
            framework.add (gains[i], juce::Decibels::decibelsToGain (sum));
            // Only levels above the floor have a power to compare against; at or below it the
            // result is 0, as the framework gives.
            if (sum > -100.0f)
                rounded.add (gains[i], static_cast<float> (std::pow (10.0, static_cast<double> (sum * 0.05f))));
        }

        EXPECT_LE (rounded.worst, 1) << "gains against the correctly rounded power, largest distance in float steps";
        EXPECT_LT (rounded.differing, rounded.total / 1000) << "gains: practically always the correctly rounded value";
        // Gains must match the framework to one step, closer than the two allowed for levels.
        EXPECT_LE (framework.worst, 1) << "gains against the framework's, largest distance in float steps";
    }
}

TEST (BlockDecibels, UnusualValuesGoThroughTheLibrary)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    // 0, a negative value and the denormal 1e-40 all have no usable logarithm and are expected on
    // the floor. Infinity stays infinity.
    float levels[] { 0.5f, 0.0f, -0.25f, 1.0e-40f, inf, nan };
    BlockDecibels::gainsToDecibels (levels, 6);
    EXPECT_EQ (levels[0], juce::Decibels::gainToDecibels (0.5f));
    EXPECT_EQ (levels[1], -100.0f);
    EXPECT_EQ (levels[2], -100.0f);
    EXPECT_EQ (levels[3], -100.0f);
    EXPECT_EQ (levels[4], inf);
    EXPECT_TRUE (std::isnan (levels[5]) || exactlyEqual (levels[5], -100.0f)) << "a NaN stays a NaN or is floored, as the framework does";

    // -150 dB is below the floor, and 7000 dB is far beyond the float range; both must match what
    // the framework gives.
    float gains[] { -6.0f, -100.0f, -150.0f, 7000.0f, nan };
    BlockDecibels::decibelsToGains (gains, 5, 0.0f);
    EXPECT_EQ (gains[0], juce::Decibels::decibelsToGain (-6.0f));
    EXPECT_EQ (gains[1], 0.0f) << "the floor itself gives 0";
    EXPECT_EQ (gains[2], 0.0f);
    EXPECT_EQ (gains[3], juce::Decibels::decibelsToGain (7000.0f));
    EXPECT_EQ (gains[4], 0.0f) << "a NaN fails the floor test and gives 0, as in the framework";
}
