#pragma once

#include <vector>

#include <juce_dsp/juce_dsp.h>

#include "dsp/EnvelopeFollower.h"
#include "dsp/GainComputer.h"

// The gain path that both compressors are built on: input drive (ramped across the block
// when it changes), a copy of the driven signal for the side chain, a stereo-linked peak
// detector, the soft-knee curve, the attack/release envelope, the makeup, and the
// resulting per-sample gain applied to the driven signal. What the side chain passes
// through before the detector is left to the owning compressor, which hands process()
// a callable that filters the side-chain block in place.
class CompressorGainPath
{
public:
    CompressorGainPath() = default;

    // Takes the sample rate, clears the envelope and sizes the gain storage.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Sizes the side-chain copy. Two channels at least, so a stereo block is always
    // detected from both sides.
    void prepareSideChain (juce::uint32 maximumBlockSize, juce::uint32 numChannels);

    void setParameters (float driveDb, float thresholdDb, float ratio, float attackMs, float releaseMs,
                        float kneeDb, float makeupDb) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }

    // Clears the envelope if a non-finite sample has reached it.
    void clearStateIfNotFinite() noexcept { envelopeFollower.clearStateIfNotFinite(); }

    template <typename SideChainFilter>
    void process (juce::AudioBuffer<float>& buffer, SideChainFilter&& filterSideChain) noexcept
    {
        applyDrive (buffer);

        // A block longer than the prepared size is worked through in prepared-size chunks.
        // Everything after the drive runs sample by sample with its state carried on (filters,
        // envelope), so the chunks give exactly what one long block would.
        const auto capacity = chunkCapacity();
        const auto numSamples = buffer.getNumSamples();

        // Not prepared yet: there is no storage to measure with, so only the drive applies.
        if (capacity <= 0)
            return;

        for (int start = 0; start < numSamples; start += capacity)
        {
            const auto length = juce::jmin (capacity, numSamples - start);
            auto sideChain = copySideChain (buffer, start, length);
            filterSideChain (sideChain);
            computeGains (sideChain, buffer.getNumChannels(), length);
            applyGains (buffer, start, length);
        }
    }

private:
    void applyDrive (juce::AudioBuffer<float>& buffer) noexcept;
    int chunkCapacity() const noexcept;
    juce::dsp::AudioBlock<float> copySideChain (const juce::AudioBuffer<float>& buffer, int start, int length) noexcept;
    void detect (const juce::dsp::AudioBlock<float>& sideChain, int numChannels, int length) noexcept;
    void computeGains (const juce::dsp::AudioBlock<float>& sideChain, int numChannels, int length) noexcept;
    void applyGains (juce::AudioBuffer<float>& buffer, int start, int length) const noexcept;

    juce::AudioBuffer<float> sideChainBuffer;
    std::vector<float> gainBuffer;
    EnvelopeFollower envelopeFollower;
    GainComputer gainComputer;
    double sampleRate = 44100.0;
    float drive = 0.0f;
    float previousDrive = 0.0f;
    float makeup = 0.0f;
};
