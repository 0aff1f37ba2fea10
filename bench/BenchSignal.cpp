/*
 * Builds a one-second stereo test buffer from two sines per side plus seeded noise, and
 * copyNextBlock walks a position held by the caller through that buffer, so each benchmark feeds
 * the same material block after block.
 */
#include "BenchSignal.h"

#include <cmath>

#include "FrameCosts.h"

juce::AudioBuffer<float> makeBenchSignal()
{
    constexpr int length = static_cast<int> (frame_costs::sampleRate);
    constexpr double twoPi = 6.283185307179586;
    juce::AudioBuffer<float> signal (2, length);
    // The fixed seed makes the noise identical on every run, so separate runs time the same
    // samples.
    juce::Random random (2024);

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto low = channel == 0 ? 110.0 : 98.0;
        const auto mid = channel == 0 ? 1234.0 : 1530.0;

        for (int i = 0; i < length; ++i)
        {
            const auto t = static_cast<double> (i) / frame_costs::sampleRate;
            // The peak stays below 0.3 + 0.15 + 0.025 = 0.475.
            const auto value = 0.3 * std::sin (twoPi * low * t) + 0.15 * std::sin (twoPi * mid * t)
                               + 0.05 * (random.nextDouble() - 0.5);
            signal.setSample (channel, i, static_cast<float> (value));
        }
    }

    return signal;
}

void copyNextBlock (const juce::AudioBuffer<float>& signal, juce::AudioBuffer<float>& block, int& position) noexcept
{
    const auto samples = block.getNumSamples();
    // At 48000 samples and 512-sample blocks, 93 blocks fit (ending at 47616); the 94th would need
    // 48128, so it restarts at 0, and the last 384 samples are never played.
    if (position + samples > signal.getNumSamples())
        position = 0;

    for (int channel = 0; channel < block.getNumChannels(); ++channel)
        block.copyFrom (channel, 0, signal, channel, position, samples);

    position += samples;
}
