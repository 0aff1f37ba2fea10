#include "dsp/Compressor.h"

#include <cmath>

#include "dsp/DesignFrequency.h"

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

    sideChainHighPass.prepare (spec.sampleRate);
    designToneFilters (newSampleRate);

    for (auto* filter : { &toneLowShelf, &tonePeak, &toneHighShelf })
        filter->reset();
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
    // At low rates the top shelf's 7.5 kHz lies beyond Nyquist, where the design would be
    // unstable; it moves down to 0.45 of the rate.
    using Design = juce::dsp::IIR::ArrayCoefficients<float>;
    const auto at = [rate] (float frequency) { return DesignFrequency::limit (frequency, rate); };
    toneLowShelf.setCoefficients (Design::makeLowShelf (rate, at (90.0f), 0.7f, toneCut));
    tonePeak.setCoefficients (Design::makePeakFilter (rate, at (840.0f), 1.0f, toneCut));
    toneHighShelf.setCoefficients (Design::makeHighShelf (rate, at (7500.0f), 0.7f, toneCut));
}

void Compressor::filterSideChain (juce::dsp::AudioBlock<float>& sideChain) noexcept
{
    if (sideChainFilterOn == 0)
        return;

    // Only the channels that the filters were prepared for carry filter state. Each sample
    // passes the high-pass and the three tone filters in turn as soon as it is made, which
    // gives the same numbers as filtering the whole block four times.
    const auto numChannels = static_cast<int> (juce::jmin (sideChain.getNumChannels(),
                                                           static_cast<size_t> (filteredChannels), size_t { 2 }));
    if (numChannels <= 0)
        return;

    const auto numSamples = static_cast<int> (sideChain.getNumSamples());
    auto* left = sideChain.getChannelPointer (0);

    if (numChannels == 1)
    {
        LinkwitzRileyHighPass::Runner highPass (sideChainHighPass);
        StereoIir::Runner<2> low (toneLowShelf);
        StereoIir::Runner<2> mid (tonePeak);
        StereoIir::Runner<2> high (toneHighShelf);

        for (int i = 0; i < numSamples; ++i)
            left[i] = high.left (mid.left (low.left (highPass.processLeft (left[i]))));

        highPass.finish();
        low.finish (1);
        mid.finish (1);
        high.finish (1);
        return;
    }

    // Both channels in the lanes of one register.
    LinkwitzRileyHighPass::PairRunner highPass (sideChainHighPass);
    StereoIir::PairRunner<2> low (toneLowShelf);
    StereoIir::PairRunner<2> mid (tonePeak);
    StereoIir::PairRunner<2> high (toneHighShelf);
    auto* right = sideChain.getChannelPointer (1);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto y = high.process (mid.process (low.process (highPass.process ({ left[i], right[i] }))));
        left[i] = y.left();
        right[i] = y.right();
    }

    highPass.finish();
    low.finish();
    mid.finish();
    high.finish();
}

void Compressor::clearStateIfNotFinite() noexcept
{
    // A NaN or an infinity in the signal would otherwise stay in the side-chain filters and
    // the envelope for good, and through the published reduction reach the next block's
    // settings; once per block each is cleared if it has gone non-finite.
    sideChainHighPass.clearStateIfNotFinite();
    for (auto* filter : { &toneLowShelf, &tonePeak, &toneHighShelf })
        filter->clearStateIfNotFinite();
    gainPath.clearStateIfNotFinite();

    if (! std::isfinite (gainReduction.load (std::memory_order_relaxed)))
        gainReduction.store (0.0f, std::memory_order_relaxed);
}

void Compressor::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    const auto inputPeak = buffer.getMagnitude (0, numSamples);

    gainPath.process (buffer, [this] (juce::dsp::AudioBlock<float>& sideChain) { filterSideChain (sideChain); });

    const auto outputPeak = buffer.getMagnitude (0, numSamples);
    gainReduction.store (juce::Decibels::gainToDecibels (outputPeak) - juce::Decibels::gainToDecibels (inputPeak),
                         std::memory_order_relaxed);
    clearStateIfNotFinite();
}
