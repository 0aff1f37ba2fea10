/*
 * Checks a one-pole follower that moves its state toward each input, using a fall time for falling
 * input and a rise time for rising input; prepare turns both into per-sample coefficients.
 * Expected values come from the closed form of one step taken from a cleared state. The other
 * tests require exact agreement between the array and per-sample operations, between whole and
 * split runs, and after re-preparation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/EnvelopeFollower.h"

namespace
{
juce::dsp::ProcessSpec specAt (double sampleRate)
{
    return { sampleRate, 512, 2 };
}

double stepAfterOneSample (double target, double seconds, double sampleRate)
{
    // One step of a one-pole from 0 toward target. For -10 over 10 ms at 48 kHz, exp(-1/480) is
    // about 0.997919, so the step is -10 * 0.00208117 = -0.0208117, the constant the fall test
    // checks.
    return target * (1.0 - std::exp (-1.0 / (seconds * sampleRate)));
}

// One sample through the array operation, which is what the compressors run.
float next (EnvelopeFollower& follower, float input)
{
    // process works in place, so the single sample comes back holding the follower's output.
    follower.process (&input, 1);
    return input;
}
} // namespace

TEST (EnvelopeFollower, FallingStepUsesTheFallTime)
{
    EnvelopeFollower follower;
    follower.prepare (specAt (48000.0));

    // There is no setFallTime call, so the expected step fixes the default fall time at 10 ms.
    const auto first = next (follower, -10.0f);
    EXPECT_NEAR (first, -0.0208117, 1.0e-6) << "0 to -10 with 10 ms at 48 kHz";
    EXPECT_NEAR (first, stepAfterOneSample (-10.0, 0.01, 48000.0), 1.0e-6);
}

TEST (EnvelopeFollower, RisingStepUsesTheRiseTime)
{
    EnvelopeFollower follower;
    follower.prepare (specAt (48000.0));
    follower.setRiseTime (0.05);

    EXPECT_NEAR (next (follower, 4.0f), stepAfterOneSample (4.0, 0.05, 48000.0), 1.0e-7);
}

TEST (EnvelopeFollower, InputEqualToTheStateKeepsIt)
{
    EnvelopeFollower follower;
    follower.prepare (specAt (48000.0));
    follower.setFallTime (1.0e-9); // a coefficient of 0: the state jumps to the input
    ASSERT_EQ (next (follower, -10.0f), -10.0f);

    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (next (follower, -10.0f), -10.0f) << "sample " << i;
}

TEST (EnvelopeFollower, StateCarriesOverInDoublePrecision)
{
    // One long run and the same run split into blocks give the same values.
    EnvelopeFollower whole, split;
    whole.prepare (specAt (44100.0));
    split.prepare (specAt (44100.0));

    // The input is 150 samples at -12, then 150 at -2. The split at 100 falls inside the first
    // run, so the state handed across calls is still mid-approach.
    std::vector<float> a (300), b (300);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = b[i] = (i < 150 ? -12.0f : -2.0f);

    whole.process (a.data(), 300);
    split.process (b.data(), 100);
    split.process (b.data() + 100, 200);

    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ (a[i], b[i]) << "sample " << i;
}

TEST (EnvelopeFollower, PrepareClearsTheStateAndFollowsANewRate)
{
    EnvelopeFollower follower;
    follower.prepare (specAt (48000.0));
    for (int i = 0; i < 1000; ++i)
        next (follower, -10.0f);

    // After 1000 samples the state is near -10, so only a cleared state gives the from-zero step
    // checked next.
    follower.prepare (specAt (96000.0));
    EXPECT_NEAR (next (follower, -10.0f), stepAfterOneSample (-10.0, 0.01, 96000.0), 1.0e-7)
        << "fall coefficient at the new rate, from a cleared state";

    // Prepared again so the rising step also starts from 0; the expected value fixes the default
    // rise time at 0.14 s.
    follower.prepare (specAt (96000.0));
    EXPECT_NEAR (next (follower, 10.0f), stepAfterOneSample (10.0, 0.14, 96000.0), 1.0e-7)
        << "rise coefficient at the new rate, from a cleared state";
}

TEST (EnvelopeFollower, UnpreparedFollowerPassesItsInputThrough)
{
    EnvelopeFollower follower;
    follower.setFallTime (0.02);
    EXPECT_EQ (next (follower, -7.0f), -7.0f);
    EXPECT_EQ (next (follower, 3.0f), 3.0f);
}

TEST (EnvelopeFollower, SampleAndArrayOperationsTakeTheSameSteps)
{
    // Falls and rises of several sizes, one sample at a time and as one array.
    EnvelopeFollower bySample, byArray;
    bySample.prepare (specAt (48000.0));
    byArray.prepare (specAt (48000.0));
    bySample.setRiseTime (0.03);
    byArray.setRiseTime (0.03);

    std::vector<float> values (400);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = -12.0f * static_cast<float> ((i / 50) % 3) + static_cast<float> (i % 7);

    auto processed = values;
    byArray.process (processed.data(), static_cast<int> (processed.size()));

    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ (bySample.processSample (values[i]), processed[i]) << "sample " << i;
}
