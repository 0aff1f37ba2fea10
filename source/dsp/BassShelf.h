#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

// The low shelf of the "EQ" tone control, fixed at 82 Hz with Q 0.6: one framework IIR
// filter per channel, all reading one shared coefficient set that setGain rewrites in place.
class BassShelf
{
public:
    BassShelf();

    // Records the rate, makes one filter per channel of the processing set-up and clears their histories.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Redesigns the shared coefficients for the given gain in dB. Writes into the existing
    // coefficient storage (no allocation) and leaves every history as it is.
    void setGain (float gainDb) noexcept;

    // Filters every channel of the buffer in place, channel c through filter c. Channels
    // beyond those prepared are left alone.
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    // The coefficient set every channel shares (normalised: b0, b1, b2, a1, a2).
    const juce::dsp::IIR::Coefficients<float>& getCoefficients() const noexcept { return *filter.state; }

private:
    static constexpr float frequency = 82.0f;
    static constexpr float q = 0.6f;

    // Until prepare is called the shelf designs for 44.1 kHz.
    double sampleRate = 44100.0;
    juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>> filter;
    juce::uint32 preparedChannels = 0;
};
