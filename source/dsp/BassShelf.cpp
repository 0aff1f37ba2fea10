#include "dsp/BassShelf.h"

#include <cmath>

BassShelf::BassShelf() = default;

void BassShelf::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    filter.reset();
    preparedChannels = juce::jmin (spec.numChannels, static_cast<juce::uint32> (StereoIir::maxChannels));
}

void BassShelf::setGain (float gainDb) noexcept
{
    const auto gainFactor = std::pow (10.0f, gainDb / 20.0f);

    // The array maker gives the same numbers as the allocating one, and the filter copies
    // them into its existing storage.
    filter.setCoefficients (juce::dsp::IIR::ArrayCoefficients<float>::makeLowShelf (sampleRate, frequency, q, gainFactor));
}

void BassShelf::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numChannels = juce::jmin (buffer.getNumChannels(), static_cast<int> (preparedChannels));
    filter.process (buffer.getArrayOfWritePointers(), numChannels, buffer.getNumSamples());
    filter.clearStateIfNotFinite();
}
