#include "dsp/BassShelf.h"

#include <cmath>

BassShelf::BassShelf() = default;

void BassShelf::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    filter.prepare (spec);
    filter.reset();
    preparedChannels = spec.numChannels;
}

void BassShelf::setGain (float gainDb) noexcept
{
    const auto gainFactor = std::pow (10.0f, gainDb / 20.0f);

    // Assigning the array reuses the coefficient set's storage; the allocating maker
    // would give the same numbers in a new object.
    *filter.state = juce::dsp::IIR::ArrayCoefficients<float>::makeLowShelf (sampleRate, frequency, q, gainFactor);
}

void BassShelf::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numChannels = juce::jmin (static_cast<size_t> (buffer.getNumChannels()),
                                         static_cast<size_t> (preparedChannels));
    if (numChannels == 0)
        return;

    auto block = juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, numChannels);
    filter.process (juce::dsp::ProcessContextReplacing<float> (block));
}
