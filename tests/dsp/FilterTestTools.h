#pragma once

#include <cmath>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/ExactlyEqual.h"
#include "dsp/FilterCoefficients.h"
#include "support/SignalMeasure.h"

// Shared tools of the equaliser filter tests.
namespace filter_test
{
// Magnitude in dB of the filter's current transfer function at one frequency.
inline double magnitudeDb (const FilterCoefficients& c, double frequency, double sampleRate)
{
    return signal_measure::transferDbAt (frequency, sampleRate, c.b0, c.b1, c.b2, c.a0, c.a1, c.a2);
}

// A direct-form-I filter in float with coefficients divided by a0 once, given from outside.
// With a0 = 1 the division is exact, so it reproduces a normalised filter sample for sample.
struct ReferenceFilter
{
    void setCoefficients (const FilterCoefficients& c)
    {
        b0 = c.b0 / c.a0;
        b1 = c.b1 / c.a0;
        b2 = c.b2 / c.a0;
        a1 = c.a1 / c.a0;
        a2 = c.a2 / c.a0;
    }

    float operator() (float x)
    {
        const auto y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// Reproducible white noise in [-0.5, 0.5).
inline std::vector<float> noise (int length, int seed = 1)
{
    juce::Random random (seed);
    std::vector<float> samples ((size_t) length);
    for (auto& s : samples)
        s = random.nextFloat() - 0.5f;
    return samples;
}

inline juce::AudioBuffer<float> stereoNoise (int length)
{
    juce::AudioBuffer<float> buffer (2, length);
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto samples = noise (length, channel + 7);
        buffer.copyFrom (channel, 0, samples.data(), length);
    }
    return buffer;
}

inline bool channelsEqual (const juce::AudioBuffer<float>& a, int channelA, const juce::AudioBuffer<float>& b,
                           int channelB)
{
    for (int i = 0; i < a.getNumSamples(); ++i)
        if (! exactlyEqual (a.getSample (channelA, i), b.getSample (channelB, i)))
            return false;
    return true;
}

inline bool isFinite (const FilterCoefficients& c)
{
    return std::isfinite (c.b0) && std::isfinite (c.b1) && std::isfinite (c.b2) && std::isfinite (c.a0)
        && std::isfinite (c.a1) && std::isfinite (c.a2);
}
} // namespace filter_test
