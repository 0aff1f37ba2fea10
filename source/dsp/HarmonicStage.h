#pragma once

#include <cmath>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

// What the triode, pentode and tape stages share: a filtered side copy of the block whose
// low-level powers are added to the signal, after a high shelf on the main path that
// follows the same amount. The stage class (Stage) names its filters and its terms:
//
//   static std::array<float, N> sideCoefficients (double sampleRate);  fixed in prepare
//   static constexpr float shelfFrequency, shelfQ;                     main-path shelf
//   static float shelfDbFor (float amount) noexcept;
//   static float addTerms (float s, float side, float plain, float g) noexcept;
//
// A stage that needs an unfiltered copy as well (the pentode) also provides
// preparePlainCopy, copyPlain and plainChannel; the others get the no-op versions below,
// and their addTerms ignores the plain sample.
template <typename Stage>
class HarmonicStage
{
public:
    using Duplicator = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate = spec.sampleRate;
        preparedChannels = static_cast<int> (spec.numChannels);

        // The side filter's order is known before its filters are built, so their first
        // block does not have to resize their histories on the audio thread.
        *sideFilter.state = Stage::sideCoefficients (sampleRate);
        sideFilter.prepare (spec);
        sideFilter.reset();

        mainFilter.prepare (spec);
        mainFilter.reset();

        const auto maxSamples = static_cast<int> (spec.maximumBlockSize);
        sideBuffer.setSize (preparedChannels, maxSamples);
        self().preparePlainCopy (preparedChannels, maxSamples);
    }

    // Channels beyond those given to prepare pass untouched: they have no filters, and
    // building some here would allocate and clear the histories of the others. The engine
    // prepares with its output channel count, so this never happens in the plug-in.
    // A block longer than prepared grows the copies once; every later block of that length
    // or shorter reuses the storage.
    void process (juce::AudioBuffer<float>& buffer, float amount) noexcept
    {
        driveDb = amount * 65.0f / 10.0f - 75.0f;
        shelfDb = Stage::shelfDbFor (amount);

        const auto channels = juce::jmin (buffer.getNumChannels(), preparedChannels);
        const auto samples = buffer.getNumSamples();

        copyChannels (sideBuffer, buffer, channels);
        filter (sideFilter, sideBuffer, channels);
        self().copyPlain (buffer, channels);

        *mainFilter.state = juce::dsp::IIR::ArrayCoefficients<float>::makeHighShelf (
            sampleRate, Stage::shelfFrequency, Stage::shelfQ, std::pow (10.0f, shelfDb / 20.0f));
        filter (mainFilter, buffer, channels);

        const auto g = std::pow (10.0f, driveDb / 20.0f);

        for (int channel = 0; channel < channels; ++channel)
        {
            auto* out = buffer.getWritePointer (channel);
            const auto* side = sideBuffer.getReadPointer (channel);
            const auto* plain = self().plainChannel (channel);

            for (int i = 0; i < samples; ++i)
                out[i] = Stage::addTerms (out[i], side[i], plain != nullptr ? plain[i] : 0.0f, g);
        }
    }

    double getSampleRate() const noexcept { return sampleRate; }
    float getDriveDb() const noexcept { return driveDb; }
    float getShelfDb() const noexcept { return shelfDb; }

protected:
    HarmonicStage() = default;

    // Makes the copy hold the first channels of the source, reusing its storage whenever
    // it is large enough.
    static void copyChannels (juce::AudioBuffer<float>& copy, const juce::AudioBuffer<float>& source,
                              int channels) noexcept
    {
        const auto samples = source.getNumSamples();
        copy.setSize (channels, samples, false, false, true);

        for (int channel = 0; channel < channels; ++channel)
            copy.copyFrom (channel, 0, source, channel, 0, samples);
    }

    void preparePlainCopy (int, int) {}
    void copyPlain (const juce::AudioBuffer<float>&, int) noexcept {}
    const float* plainChannel (int) const noexcept { return nullptr; }

private:
    Stage& self() noexcept { return static_cast<Stage&> (*this); }

    static void filter (Duplicator& duplicator, juce::AudioBuffer<float>& buffer, int channels) noexcept
    {
        if (channels <= 0 || buffer.getNumSamples() <= 0)
            return;

        auto block = juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, static_cast<size_t> (channels));
        duplicator.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    double sampleRate = 44100.0;
    float driveDb = 0.0f;
    float shelfDb = 0.0f;
    Duplicator sideFilter;
    Duplicator mainFilter;
    juce::AudioBuffer<float> sideBuffer;
    int preparedChannels = 0;
};
