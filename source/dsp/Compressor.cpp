#include "dsp/Compressor.h"

namespace
{
constexpr float sideChainHighPassHz = 75.0f;

// The side-chain tone filters each take 2.5 dB off their band, so the detector hears
// less of the lows, the low mids and the top.
const float toneCut = juce::Decibels::decibelsToGain (-2.5f);
} // namespace

void Compressor::prepare (const juce::dsp::ProcessSpec& spec)
{
    gainPath.prepare (spec);
}

void Compressor::prepareSideChainFilters (double newSampleRate, juce::uint32 maximumBlockSize,
                                          juce::uint32 numChannels)
{
    const juce::dsp::ProcessSpec spec { newSampleRate, maximumBlockSize, numChannels };
    gainPath.prepareSideChain (maximumBlockSize, numChannels);
    filteredChannels = numChannels;

    sideChainHighPass.prepare (spec);
    sideChainHighPass.setType (juce::dsp::LinkwitzRileyFilterType::highpass);
    sideChainHighPass.reset();

    // Designed before the filters are prepared, so their state is sized for the real
    // coefficients and the per-block rewrites never have to resize it on the audio thread.
    designToneFilters (newSampleRate);

    for (auto* filter : { &toneLowShelf, &tonePeak, &toneHighShelf })
    {
        filter->prepare (spec);
        filter->reset();
    }
}

void Compressor::setParameters (float driveDb, float thresholdDb, float ratio, float attackMs, float releaseMs,
                                float kneeDb, float makeupDb, int sideChainFilter) noexcept
{
    sideChainFilterOn = sideChainFilter;
    gainPath.setParameters (driveDb, thresholdDb, ratio, attackMs, releaseMs, kneeDb, makeupDb);
    sideChainHighPass.setCutoffFrequency (sideChainHighPassHz);
    designToneFilters (gainPath.getSampleRate());
}

void Compressor::designToneFilters (double rate) noexcept
{
    // Written into the filters' existing coefficient storage: no allocation on the audio thread.
    using Design = juce::dsp::IIR::ArrayCoefficients<float>;
    *toneLowShelf.state = Design::makeLowShelf (rate, 90.0f, 0.7f, toneCut);
    *tonePeak.state = Design::makePeakFilter (rate, 840.0f, 1.0f, toneCut);
    *toneHighShelf.state = Design::makeHighShelf (rate, 7500.0f, 0.7f, toneCut);
}

void Compressor::filterSideChain (juce::dsp::AudioBlock<float>& sideChain) noexcept
{
    if (sideChainFilterOn == 0)
        return;

    // Only the channels that the filters were prepared for carry filter state.
    auto block = sideChain.getSubsetChannelBlock (0, juce::jmin (sideChain.getNumChannels(),
                                                                 static_cast<size_t> (filteredChannels)));
    const juce::dsp::ProcessContextReplacing<float> context (block);
    sideChainHighPass.process (context);
    toneLowShelf.process (context);
    tonePeak.process (context);
    toneHighShelf.process (context);
}

void Compressor::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    const auto inputPeak = buffer.getMagnitude (0, numSamples);

    gainPath.process (buffer, [this] (juce::dsp::AudioBlock<float>& sideChain) { filterSideChain (sideChain); });

    const auto outputPeak = buffer.getMagnitude (0, numSamples);
    gainReduction.store (juce::Decibels::gainToDecibels (outputPeak) - juce::Decibels::gainToDecibels (inputPeak),
                         std::memory_order_relaxed);
}
