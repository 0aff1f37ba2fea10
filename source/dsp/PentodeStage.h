#pragma once

#include <array>

#include "dsp/HarmonicStage.h"

// The pentode stage: odd terms only, a cube of a copy lifted 1.2 dB above 500 Hz and a
// fifth power of the stage's input as it arrived (before the main-path shelf); the shelf
// at 250 Hz brightens the signal by up to 1.5 dB.
class PentodeStage : public HarmonicStage<PentodeStage>
{
public:
    PentodeStage() = default;

private:
    friend class HarmonicStage<PentodeStage>;

    static constexpr float shelfFrequency = 250.0f;
    static constexpr float shelfQ = 0.4f;

    static std::array<float, 6> sideCoefficients (double sampleRate);
    static float shelfDbFor (float amount) noexcept;

    static float addTerms (float s, float a, float b, float g) noexcept
    {
        s = s + (1.1f * g) * std::pow (a, 3.0f);
        s = s + (g / 5.8f) * std::pow (b, 5.0f);
        return s;
    }

    void preparePlainCopy (int channels, int samples);
    void copyPlain (const juce::AudioBuffer<float>& buffer, int channels) noexcept;
    const float* plainChannel (int channel) const noexcept;

    // The block as the stage received it, unfiltered: the base of the fifth-power term.
    juce::AudioBuffer<float> plainBuffer;
};
