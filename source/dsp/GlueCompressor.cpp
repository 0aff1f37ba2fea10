#include "dsp/GlueCompressor.h"

void GlueCompressor::prepare (const juce::dsp::ProcessSpec& spec)
{
    gainPath.prepare (spec);
}

void GlueCompressor::prepareSideChainFilter (double newSampleRate, juce::uint32 maximumBlockSize,
                                             juce::uint32 numChannels)
{
    gainPath.prepareSideChain (maximumBlockSize, numChannels);
    filteredChannels = numChannels;

    designShelf (newSampleRate);
    sideChainShelf.reset();
}

void GlueCompressor::setParameters (float driveDb, float thresholdDb, float ratio, float attackMs, float releaseMs,
                                    float kneeDb, float makeupDb) noexcept
{
    gainPath.setParameters (driveDb, thresholdDb, ratio, attackMs, releaseMs, kneeDb, makeupDb);
    designShelf (gainPath.getSampleRate());
}

void GlueCompressor::designShelf (double rate) noexcept
{
    // Written into the shelf's existing coefficient storage: no allocation on the audio thread.
    sideChainShelf.setCoefficients (juce::dsp::IIR::ArrayCoefficients<float>::makeLowShelf (
        rate, 250.0f, 0.7f, juce::Decibels::decibelsToGain (-3.0f)));
}

void GlueCompressor::filterSideChain (juce::dsp::AudioBlock<float>& sideChain) noexcept
{
    // Only the channels that the shelf was prepared for carry filter state.
    float* channels[2] {};
    const auto numChannels = static_cast<int> (juce::jmin (sideChain.getNumChannels(),
                                                           static_cast<size_t> (filteredChannels), size_t { 2 }));
    for (int channel = 0; channel < numChannels; ++channel)
        channels[channel] = sideChain.getChannelPointer (static_cast<size_t> (channel));

    sideChainShelf.process (channels, numChannels, static_cast<int> (sideChain.getNumSamples()));
}

void GlueCompressor::process (juce::AudioBuffer<float>& buffer) noexcept
{
    gainPath.process (buffer, [this] (juce::dsp::AudioBlock<float>& sideChain) { filterSideChain (sideChain); });

    // A NaN or an infinity in the signal would otherwise stay in the shelf and the envelope
    // for good; once per block each is cleared if it has gone non-finite.
    sideChainShelf.clearStateIfNotFinite();
    gainPath.clearStateIfNotFinite();
}
