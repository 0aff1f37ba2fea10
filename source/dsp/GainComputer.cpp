#include "dsp/GainComputer.h"

#include "dsp/BlockDecibels.h"
#include "dsp/ExactlyEqual.h"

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
    if (exactlyEqual (newRatio, ratio))
        return;

    ratio = newRatio;
    slope = 1.0f / ratio - 1.0f;
}

void GainComputer::setKnee (float newKneeDb) noexcept
{
    if (exactlyEqual (newKneeDb, knee))
        return;

    knee = newKneeDb;
    halfKnee = knee * 0.5f;
}

float GainComputer::computeGain (const float& levelDb) const noexcept
{
    // A knee of 0 makes the knee's case empty, so its division by the zero width is never chosen.
    return curve (levelDb - threshold, halfKnee, knee, slope * 0.5f, slope);
}

void GainComputer::process (float* samples, int numSamples) const noexcept
{
    // The levels of the whole array first, then the curve over it.
    for (int i = 0; i < numSamples; ++i)
        samples[i] = juce::jmax (std::abs (samples[i]), smallestMagnitude);

    BlockDecibels::gainsToDecibels (samples, numSamples);

    const auto t = threshold;
    const auto h = halfKnee;
    const auto w = knee;
    const auto s = slope;
    const auto halfSlope = slope * 0.5f;

    for (int i = 0; i < numSamples; ++i)
        samples[i] = curve (samples[i] - t, h, w, halfSlope, s);
}
