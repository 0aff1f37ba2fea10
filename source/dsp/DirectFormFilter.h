#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/FilterChannels.h"

// What the hand-written equaliser filters have in common: the sample rate they design
// for, a direct-form-I history for two channel slots, the step through that history and
// the loops that run a filter over a buffer. The history is never cleared: a new rate or
// a redesign carries on from it, so a coefficient change gives no reset click.
class DirectFormFilter
{
public:
    // Records the rate only; it takes effect at the next design.
    void setSampleRate (double newSampleRate) noexcept { sampleRate = newSampleRate; }

    FilterChannels getChannels() const noexcept { return channels; }

protected:
    // 2 pi in single precision, as every design uses it.
    static constexpr float twoPi = 6.2831855f;

    explicit DirectFormFilter (FilterChannels channelsToFilter) noexcept : channels (channelsToFilter) {}

    float sampleRateAsFloat() const noexcept { return static_cast<float> (sampleRate); }

    // y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2, then the history of the slot moves on.
    float step (float x, int slot, float b0, float b1, float b2, float a1, float a2) noexcept
    {
        const auto y = b0 * x + b1 * x1[slot] + b2 * x2[slot] - a1 * y1[slot] - a2 * y2[slot];
        x2[slot] = x1[slot];
        x1[slot] = x;
        y2[slot] = y1[slot];
        y1[slot] = y;
        return y;
    }

    // The slot of a single-channel instance: its own channel.
    int ownSlot() const noexcept { return channels == FilterChannels::right ? 1 : 0; }

    // Runs sampleStep (x, slot) in place over the channels this instance owns; a right
    // instance leaves a buffer without a channel 1 alone.
    template <typename SampleStep>
    void processOwnChannels (juce::AudioBuffer<float>& buffer, SampleStep&& sampleStep) noexcept
    {
        if (channels == FilterChannels::all)
        {
            for (int channel = 0; channel < juce::jmin (2, buffer.getNumChannels()); ++channel)
                processChannel (buffer.getWritePointer (channel), buffer.getNumSamples(), channel, sampleStep);
            return;
        }

        const auto slot = ownSlot();
        if (slot < buffer.getNumChannels())
            processChannel (buffer.getWritePointer (slot), buffer.getNumSamples(), slot, sampleStep);
    }

    // The same over every channel of a DSP-module block, from its start sample on.
    template <typename SampleStep>
    void processEveryChannel (const juce::dsp::AudioBlock<float>& block, SampleStep&& sampleStep) noexcept
    {
        const auto numChannels = juce::jmin<size_t> (2, block.getNumChannels());

        for (size_t channel = 0; channel < numChannels; ++channel)
            processChannel (block.getChannelPointer (channel), static_cast<int> (block.getNumSamples()),
                            static_cast<int> (channel), sampleStep);
    }

    double sampleRate = 0.0;
    float x1[2] {};
    float x2[2] {};
    float y1[2] {};
    float y2[2] {};

private:
    template <typename SampleStep>
    static void processChannel (float* samples, int numSamples, int slot, SampleStep& sampleStep) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            samples[i] = sampleStep (samples[i], slot);
    }

    FilterChannels channels;
};
