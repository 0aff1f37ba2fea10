#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/StereoIir.h"

// The low shelf of the "EQ" tone control, fixed at 82 Hz with Q 0.6: the framework's IIR
// arithmetic for each channel, both reading one coefficient set that setGain rewrites in place.
class BassShelf
{
public:
    BassShelf();

    // Records the rate and the channel count (one or two) and clears the histories.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Redesigns the shared coefficients for the given gain in dB. Writes into the existing
    // coefficient storage (no allocation) and leaves every history as it is.
    void setGain (float gainDb) noexcept;

    // Filters every channel of the buffer in place, channel c through filter c. Channels
    // beyond those prepared are left alone.
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    // The filter itself, for a caller that runs it inside its own per-sample loop.
    StereoIir& getFilter() noexcept { return filter; }
    int getPreparedChannels() const noexcept { return static_cast<int> (preparedChannels); }

    // The coefficient set every channel shares (normalised: b0, b1, b2, a1, a2).
    const juce::dsp::IIR::Coefficients<float>& getCoefficients() const noexcept { return filter.getCoefficients(); }

private:
    static constexpr float frequency = 82.0f;
    static constexpr float q = 0.6f;

    // Until prepare is called the shelf designs for 44.1 kHz.
    double sampleRate = 44100.0;
    StereoIir filter;
    juce::uint32 preparedChannels = 0;
};
