#include "dsp/GainComputer.h"

#include "dsp/BlockDecibels.h"

#include <cmath>

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
// Detector magnitudes below this are raised to it, so the level is never taken of zero;
// everything up to 1e-5 lands on the -100 dB floor anyway.
constexpr float smallestMagnitude = 1.0e-6f;
} // namespace

void GainComputer::setThreshold (float newThresholdDb) noexcept
{
    threshold = newThresholdDb;
}

void GainComputer::setRatio (float newRatio) noexcept
{
    if (newRatio == ratio)
        return;

    ratio = newRatio;
    slope = 1.0f / ratio - 1.0f;
}

void GainComputer::setKnee (float newKneeDb) noexcept
{
    if (newKneeDb == knee)
        return;

    knee = newKneeDb;
    halfKnee = knee * 0.5f;
}

float GainComputer::computeGain (const float& levelDb) const noexcept
{
    const auto over = levelDb - threshold;

    if (over <= -halfKnee)
        return 0.0f;

    // A knee of 0 leaves this branch empty, so the division never sees a zero width.
    if (over <= halfKnee)
    {
        const auto distance = over + halfKnee;
        return ((slope * 0.5f) * (distance * distance)) / knee;
    }

    return slope * over;
}

void GainComputer::process (float* samples, int numSamples) const noexcept
{
    // The levels of the whole array first, then the curve over it. The curve's three cases
    // become selects between values computed for every sample (the same numbers as in
    // computeGain), which the compiler can run several samples at a time, instead of
    // branches that the processor mispredicts on programme material near the knee.
    for (int i = 0; i < numSamples; ++i)
        samples[i] = juce::jmax (std::abs (samples[i]), smallestMagnitude);

    BlockDecibels::gainsToDecibels (samples, numSamples);

    const auto t = threshold;
    const auto h = halfKnee;
    const auto w = knee;
    const auto s = slope;
    const auto halfSlope = slope * 0.5f;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto over = samples[i] - t;
        const auto distance = over + h;
        const auto inKnee = (halfSlope * (distance * distance)) / w;
        const auto above = s * over;
        samples[i] = over <= -h ? 0.0f : (over <= h ? inKnee : above);
    }
}
