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
//   template <typename T> static T addTerms (T s, T side, T plain, float g) noexcept;
//                                   (T is float, or StereoFloat for both channels at once)
//
// addTerms gets the stage's input sample as it arrived as its third argument (plain); the
// pentode raises it to the fifth power, the others ignore it. Both the side and the plain
// sample reach it limited to +-2 (+6 dBFS), see limitForTerms.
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
    // The terms are powers up to the fifth, and the stages feed each other (the triode's
    // fourth power reaches the pentode's fifth, which reaches the tape's cube), so a hot
    // signal would drive them to infinity. They are computed from samples limited to +-2:
    // wherever a sample lies within that, the terms are exactly those of the sample itself;
    // beyond it they stop growing, and the signal passes on with a bounded addition.
    static constexpr float termLimit = 2.0f;

    static float limitForTerms (float x) noexcept
    {
        const auto above = x > -termLimit ? x : -termLimit;
        return above < termLimit ? above : termLimit;
    }

    static StereoFloat limitForTerms (StereoFloat x) noexcept
    {
        return min (max (x, StereoFloat (-termLimit)), StereoFloat (termLimit));
    }

    template <int SideOrder>
    void run (juce::AudioBuffer<float>& buffer, int channels) noexcept
    {
        const auto g = std::pow (10.0f, driveDb / 20.0f);

        if (channels == 1)
            runMono<SideOrder> (buffer.getWritePointer (0), buffer.getNumSamples(), g);
        else
            runStereo<SideOrder> (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples(), g);
    }

    template <int SideOrder>
    void runMono (float* samples, int numSamples, float g) noexcept
    {
        StereoIir::Runner<SideOrder> side (sideFilter);
        StereoIir::Runner<2> main (mainFilter);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = samples[i];
            samples[i] = Stage::addTerms (main.left (x), limitForTerms (side.left (x)), limitForTerms (x), g);
        }

        side.finish (1);
        main.finish (1);
    }

    // Both channels in the lanes of one register, the terms included.
    template <int SideOrder>
    void runStereo (float* left, float* right, int numSamples, float g) noexcept
    {
        StereoIir::PairRunner<SideOrder> side (sideFilter);
        StereoIir::PairRunner<2> main (mainFilter);

        for (int i = 0; i < numSamples; ++i)
        {
            const StereoFloat x { left[i], right[i] };
            const auto y = Stage::addTerms (main.process (x), limitForTerms (side.process (x)), limitForTerms (x), g);
            left[i] = y.left();
            right[i] = y.right();
        }

        side.finish();
        main.finish();
    }

    double sampleRate = 44100.0;
    float driveDb = 0.0f;
    float shelfDb = 0.0f;
    StereoIir sideFilter;
    StereoIir mainFilter;
    int preparedChannels = 0;
};
