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

    // Designed before the shelf is prepared, so its state is sized for the real coefficients
    // and the per-block rewrites never have to resize it on the audio thread.
    designShelf (newSampleRate);
    sideChainShelf.prepare ({ newSampleRate, maximumBlockSize, numChannels });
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
    *sideChainShelf.state = juce::dsp::IIR::ArrayCoefficients<float>::makeLowShelf (
        rate, 250.0f, 0.7f, juce::Decibels::decibelsToGain (-3.0f));
}

void GlueCompressor::filterSideChain (juce::dsp::AudioBlock<float>& sideChain) noexcept
{
    // Only the channels that the shelf was prepared for carry filter state.
    auto block = sideChain.getSubsetChannelBlock (0, juce::jmin (sideChain.getNumChannels(),
                                                                 static_cast<size_t> (filteredChannels)));
    sideChainShelf.process (juce::dsp::ProcessContextReplacing<float> (block));
}

void GlueCompressor::process (juce::AudioBuffer<float>& buffer) noexcept
{
    gainPath.process (buffer, [this] (juce::dsp::AudioBlock<float>& sideChain) { filterSideChain (sideChain); });
}
