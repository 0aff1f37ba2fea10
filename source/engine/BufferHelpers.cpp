/*
 * Each function walks the block channel by channel and sample by sample, writing its results back
 * into the block it is given.
 */
#include "engine/BufferHelpers.h"

#include <cmath>

void applyGainDecibels (juce::AudioBuffer<float>& block, float gainDb) noexcept
{
    // -6 dB gives about 0.501; 0 dB gives exactly 1.
    const auto gain = std::pow (10.0f, gainDb / 20.0f);

    for (int channel = 0; channel < block.getNumChannels(); ++channel)
    {
        auto* samples = block.getWritePointer (channel);

        for (int i = 0; i < block.getNumSamples(); ++i)
            samples[i] *= gain;
    }
}

void applyCrosstalk (juce::AudioBuffer<float>& block) noexcept
{
    if (block.getNumChannels() != 2)
        return;

    constexpr float feed = 0.02f;
    auto* left = block.getWritePointer (0);
    auto* right = block.getWritePointer (1);

    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        // Both samples are read before either is written, so each side mixes in the other's
        // original: l 1, r 0 becomes l 1, r 0.02.
        const auto l = left[i];
        const auto r = right[i];
        left[i] = r * feed + l;
        right[i] = l * feed + r;
    }
}

void mixDryWet (juce::AudioBuffer<float>& block, const juce::AudioBuffer<float>& dry, float percent) noexcept
{
    const auto mix = percent / 100.0f;
    const auto dryGain = 1.0f - mix;
    // Only the channels and samples both buffers share are blended. The percent is not clamped: 25
    // gives 0.75 dry plus 0.25 wet, and 150 gives -0.5 dry.
    const auto channels = juce::jmin (block.getNumChannels(), dry.getNumChannels());
    const auto samples = juce::jmin (block.getNumSamples(), dry.getNumSamples());

    for (int channel = 0; channel < channels; ++channel)
    {
        auto* wet = block.getWritePointer (channel);
        const auto* original = dry.getReadPointer (channel);

        for (int i = 0; i < samples; ++i)
            wet[i] = dryGain * original[i] + mix * wet[i];
    }
}
