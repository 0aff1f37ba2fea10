#pragma once

#include <cmath>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/StereoIir.h"

// What the triode, pentode and tape stages share: a filtered side copy of the block whose
// low-level powers are added to the signal, after a high shelf on the main path that
// follows the same amount. The stage class (Stage) names its filters and its terms:
//
//   static std::array<float, N> sideCoefficients (double sampleRate);  fixed in prepare
//   static constexpr float shelfFrequency, shelfQ;                     main-path shelf
//   static float shelfDbFor (float amount) noexcept;
//   static float addTerms (float s, float side, float plain, float g) noexcept;
//
// addTerms gets the stage's input sample as it arrived as its third argument (plain); the
// pentode raises it to the fifth power, the others ignore it.
template <typename Stage>
class HarmonicStage
{
public:
    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate = spec.sampleRate;
        preparedChannels = static_cast<int> (spec.numChannels);

        sideFilter.setCoefficients (Stage::sideCoefficients (sampleRate));
        sideFilter.reset();
        mainFilter.reset();
    }

    // Channels beyond those given to prepare (and beyond two) pass untouched: they have no
    // filter histories. The engine prepares with its output channel count, one or two.
    void process (juce::AudioBuffer<float>& buffer, float amount) noexcept
    {
        driveDb = amount * 65.0f / 10.0f - 75.0f;
        shelfDb = Stage::shelfDbFor (amount);

        mainFilter.setCoefficients (juce::dsp::IIR::ArrayCoefficients<float>::makeHighShelf (
            sampleRate, Stage::shelfFrequency, Stage::shelfQ, std::pow (10.0f, shelfDb / 20.0f)));

        const auto channels = juce::jmin (buffer.getNumChannels(), preparedChannels, StereoIir::maxChannels);
        if (channels <= 0 || buffer.getNumSamples() <= 0)
            return;

        // Side filter, main-path shelf and terms run in one pass: each sample's side and
        // shelf outputs are used as soon as they are made, which gives the same numbers
        // as filtering whole copies first, without the copies.
        if (sideFilter.getOrder() == 1)
            run<1> (buffer, channels);
        else
            run<2> (buffer, channels);

        sideFilter.clearStateIfNotFinite();
        mainFilter.clearStateIfNotFinite();
    }

    double getSampleRate() const noexcept { return sampleRate; }
    float getDriveDb() const noexcept { return driveDb; }
    float getShelfDb() const noexcept { return shelfDb; }

protected:
    HarmonicStage() = default;

private:
    template <int SideOrder>
    void run (juce::AudioBuffer<float>& buffer, int channels) noexcept
    {
        const auto g = std::pow (10.0f, driveDb / 20.0f);
        const auto samples = buffer.getNumSamples();
        StereoIir::Runner<SideOrder> side (sideFilter);
        StereoIir::Runner<2> main (mainFilter);
        auto* left = buffer.getWritePointer (0);

        if (channels == 1)
        {
            for (int i = 0; i < samples; ++i)
            {
                const auto x = left[i];
                left[i] = Stage::addTerms (main.left (x), side.left (x), x, g);
            }
        }
        else
        {
            auto* right = buffer.getWritePointer (1);

            for (int i = 0; i < samples; ++i)
            {
                const auto x = left[i];
                const auto y = right[i];
                left[i] = Stage::addTerms (main.left (x), side.left (x), x, g);
                right[i] = Stage::addTerms (main.right (y), side.right (y), y, g);
            }
        }

        side.finish (channels);
        main.finish (channels);
    }

    double sampleRate = 44100.0;
    float driveDb = 0.0f;
    float shelfDb = 0.0f;
    StereoIir sideFilter;
    StereoIir mainFilter;
    int preparedChannels = 0;
};
