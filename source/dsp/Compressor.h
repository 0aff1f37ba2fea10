#pragma once

#include <atomic>

#include <juce_dsp/juce_dsp.h>

#include "dsp/CompressorGainPath.h"
#include "dsp/LinkwitzRileyHighPass.h"
#include "dsp/StereoIir.h"

// The main compressor: feed-forward and stereo-linked, with an input drive, a side chain
// that can pass a 75 Hz high-pass and three gentle tone filters, a soft knee, an
// attack/release envelope and makeup. After each block it publishes the block's net
// level change, which drives the next block's settings and the gain-reduction meter.
class Compressor
{
public:
    Compressor() = default;

    void prepare (const juce::dsp::ProcessSpec& spec);
    void prepareSideChainFilters (double newSampleRate, juce::uint32 maximumBlockSize, juce::uint32 numChannels);

    // sideChainFilter: non-zero runs the side chain through the high-pass and tone filters.
    void setParameters (float driveDb, float thresholdDb, float ratio, float attackMs, float releaseMs, float kneeDb,
                        float makeupDb, int sideChainFilter) noexcept;

    void process (juce::AudioBuffer<float>& buffer) noexcept;

    // Output peak minus input peak of the last processed block, in dB: 0 before the first
    // block and for silence, negative when the block was turned down. Written by the audio
    // thread, read by the meter on the message thread.
    std::atomic<float> gainReduction { 0.0f };

private:
    void designToneFilters (double rate) noexcept;
    void filterSideChain (juce::dsp::AudioBlock<float>& sideChain) noexcept;
    void clearStateIfNotFinite() noexcept;

    CompressorGainPath gainPath;
    int sideChainFilterOn = 0;
    juce::uint32 filteredChannels = 0;
    // The framework's Linkwitz-Riley and IIR arithmetic, in forms that run both channels
    // and all four filters in one pass over the side chain.
    LinkwitzRileyHighPass sideChainHighPass;
    StereoIir toneLowShelf;
    StereoIir tonePeak;
    StereoIir toneHighShelf;
};
