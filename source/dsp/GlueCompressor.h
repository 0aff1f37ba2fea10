#pragma once

#include <juce_dsp/juce_dsp.h>

#include "dsp/CompressorGainPath.h"
#include "dsp/StereoIir.h"

// The fixed compressor at the end of the harmonic stages: the same gain path as the main
// compressor, with a side chain that always passes a 250 Hz low shelf (-3 dB), so the
// lows push it a little less. It publishes nothing.
class GlueCompressor
{
public:
    GlueCompressor() = default;

    void prepare (const juce::dsp::ProcessSpec& spec);
    void prepareSideChainFilter (double newSampleRate, juce::uint32 maximumBlockSize, juce::uint32 numChannels);

    void setParameters (float driveDb, float thresholdDb, float ratio, float attackMs, float releaseMs, float kneeDb,
                        float makeupDb) noexcept;

    void process (juce::AudioBuffer<float>& buffer) noexcept;

private:
    void designShelf (double rate) noexcept;
    void filterSideChain (juce::dsp::AudioBlock<float>& sideChain) noexcept;

    CompressorGainPath gainPath;
    juce::uint32 filteredChannels = 0;
    // The framework's IIR arithmetic, both channels in one loop.
    StereoIir sideChainShelf;
};
