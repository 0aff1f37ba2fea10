#pragma once

#include <cmath>
#include <complex>

#include <juce_audio_basics/juce_audio_basics.h>

// Small measuring tools for the DSP tests: steady sines and noise in, levels in dB out.
namespace signal_measure
{
constexpr double twoPi = 6.283185307179586;

// Fills every channel of the buffer with a sine, continuing from the given sample index.
inline void fillSine (juce::AudioBuffer<float>& buffer, double frequency, double sampleRate, float amplitude = 0.5f,
                      int startIndex = 0)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i,
                              amplitude * (float) std::sin (twoPi * frequency * (double) (startIndex + i) / sampleRate));
}

// Fills every channel of the buffer with white noise, evenly spread within +-amplitude.
inline void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random, float amplitude)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
}

inline double rms (const float* samples, int count)
{
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += (double) samples[i] * (double) samples[i];
    return count > 0 ? std::sqrt (sum / count) : 0.0;
}

inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;
    return true;
}

inline double toDb (double gain) { return 20.0 * std::log10 (gain); }

// Gain in dB of a per-sample process at one frequency: a one-second sine in, the RMS of
// the steady second half out, compared with the input's.
template <typename ProcessSample>
double gainDbAt (double frequency, double sampleRate, ProcessSample&& process)
{
    const auto length = (int) sampleRate;
    double inSum = 0.0, outSum = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const auto x = 0.25f * (float) std::sin (twoPi * frequency * (double) i / sampleRate);
        const auto y = process (x);

        if (i >= length / 2)
        {
            inSum += (double) x * x;
            outSum += (double) y * y;
        }
    }

    return 10.0 * std::log10 (outSum / inSum);
}

// Magnitude in dB of b0 + b1 z^-1 + b2 z^-2 over a0 + a1 z^-1 + a2 z^-2 at one frequency.
inline double transferDbAt (double frequency, double sampleRate, double b0, double b1, double b2, double a0,
                            double a1, double a2)
{
    const auto w = twoPi * frequency / sampleRate;
    const std::complex<double> z1 = std::polar (1.0, -w), z2 = std::polar (1.0, -2.0 * w);
    const auto h = (b0 + b1 * z1 + b2 * z2) / (a0 + a1 * z1 + a2 * z2);
    return toDb (std::abs (h));
}
} // namespace signal_measure
