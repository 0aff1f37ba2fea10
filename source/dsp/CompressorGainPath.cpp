/*
 * Computes and applies the compressor's gain for each sample. The signal is driven, a copy goes to
 * the side chain, and the linked peak of that copy passes through the gain computer and then the
 * envelope follower. The result, in dB with makeup added, becomes a linear gain that multiplies
 * every channel. prepare sizes gainBuffer and prepareSideChain sizes the side-chain buffer, and
 * chunkCapacity is the smaller of the two. gainBuffer holds the detector levels first and then, in
 * place, the gains.
 */
#include "dsp/CompressorGainPath.h"

#include "dsp/BlockDecibels.h"
#include "dsp/ExactlyEqual.h"

#include <cmath>

void CompressorGainPath::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    envelopeFollower.prepare (spec);
    // Sized to the largest block, so computing gains never allocates.
    gainBuffer.resize (spec.maximumBlockSize, 0.0f);
}

void CompressorGainPath::prepareSideChain (juce::uint32 maximumBlockSize, juce::uint32 numChannels)
{
    // At least two channels, so even a mono preparation leaves room for a stereo pair.
    sideChainBuffer.setSize (static_cast<int> (juce::jmax (numChannels, juce::uint32 { 2 })),
                             static_cast<int> (maximumBlockSize));
    sideChainBuffer.clear();
}

void CompressorGainPath::setParameters (float driveDb, float thresholdDb, float ratio, float attackMs,
                                        float releaseMs, float kneeDb, float makeupDb) noexcept
{
    drive = driveDb;

    // The times are scaled in single precision, then handed on as doubles.
    envelopeFollower.setFallTime (static_cast<double> (attackMs * 0.001f));
    // The follower runs on the gain in dB, which falls as compression sets in, so attack sets its
    // fall time and release its rise time.
    envelopeFollower.setRiseTime (static_cast<double> (releaseMs * 0.001f));

    gainComputer.setRatio (ratio);
    gainComputer.setKnee (kneeDb);
    makeup = makeupDb;
    gainComputer.setThreshold (thresholdDb);
}

void CompressorGainPath::applyDrive (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto targetGain = juce::Decibels::decibelsToGain (drive);

    if (exactlyEqual (drive, previousDrive))
    {
        // With the drive unchanged, one constant gain covers the whole block.
        buffer.applyGain (targetGain);
        return;
    }

    // A changed drive fades in over the block, so the next block starts at the new gain.
    // An empty block has nothing to fade, but still takes the new drive.
    if (buffer.getNumSamples() > 0)
        buffer.applyGainRamp (0, buffer.getNumSamples(), juce::Decibels::decibelsToGain (previousDrive), targetGain);

    // For example, a drive change from 0 to 6 dB ramps the gain from 1.0 to about 1.995 across the
    // block.
    previousDrive = drive;
}

int CompressorGainPath::chunkCapacity() const noexcept
{
    // Taking the smaller size means a chunk of this length fits in both the gain buffer and the
    // side-chain buffer.
    return juce::jmin (static_cast<int> (gainBuffer.size()), sideChainBuffer.getNumSamples());
}

juce::dsp::AudioBlock<float> CompressorGainPath::copySideChain (const juce::AudioBuffer<float>& buffer, int start,
                                                                int length) noexcept
{
    const auto numChannels = juce::jmin (buffer.getNumChannels(), sideChainBuffer.getNumChannels());

    for (int channel = 0; channel < numChannels; ++channel)
        sideChainBuffer.copyFrom (channel, 0, buffer, channel, start, length);

    // The view is limited to the channels and length just copied, so the filters only touch fresh
    // data.
    return juce::dsp::AudioBlock<float> (sideChainBuffer)
        .getSubsetChannelBlock (0, static_cast<size_t> (numChannels))
        .getSubBlock (0, static_cast<size_t> (length));
}

void CompressorGainPath::detect (const juce::dsp::AudioBlock<float>& sideChain, int numChannels, int length) noexcept
{
    auto* detector = gainBuffer.data();
    std::fill (detector, detector + length, 0.0f);

    // Linked over both sides of a stereo block; any other layout but mono leaves the detector silent.
    if (numChannels == 1)
    {
        const auto* only = sideChain.getChannelPointer (0);

        for (int i = 0; i < length; ++i)
            detector[i] = std::abs (only[i]);
    }
    else if (numChannels == 2)
    {
        const auto* left = sideChain.getChannelPointer (0);
        const auto* right = sideChain.getChannelPointer (1);

        // The louder side drives the detector for both: a left sample of 0.2 and a right sample of
        // -0.5 give 0.5.
        for (int i = 0; i < length; ++i)
            detector[i] = juce::jmax (std::abs (left[i]), std::abs (right[i]));
    }
}

void CompressorGainPath::computeGains (const juce::dsp::AudioBlock<float>& sideChain, int numChannels,
                                       int length) noexcept
{
    detect (sideChain, numChannels, length);

    auto* gains = gainBuffer.data();
    // Both stages work in place on the same array, and the order matters: the envelope smooths the
    // computed gain, not the raw level.
    gainComputer.process (gains, length);
    envelopeFollower.process (gains, length);

    // Makeup is added in dB before conversion; a total at or below -100 dB becomes a gain of 0.
    BlockDecibels::decibelsToGains (gains, length, makeup);
}

void CompressorGainPath::applyGains (juce::AudioBuffer<float>& buffer, int start, int length) const noexcept
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel, start);

        for (int i = 0; i < length; ++i)
            samples[i] *= gainBuffer[static_cast<size_t> (i)];
    }
}
