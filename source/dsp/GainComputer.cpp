#include "dsp/GainComputer.h"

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
    for (int i = 0; i < numSamples; ++i)
    {
        const auto magnitude = juce::jmax (std::abs (samples[i]), smallestMagnitude);
        const auto levelDb = juce::Decibels::gainToDecibels (magnitude);
        samples[i] = computeGain (levelDb);
    }
}
