#pragma once

// The highest frequency any filter of the program is designed at: 0.45 of the sample rate.
// A few fixed design frequencies (the compressor's side-chain shelf at 7.5 kHz, the
// equaliser's top shelves at 7.55 and 7.57 kHz, its band limit at 19.4 kHz) lie at or above
// Nyquist at low sample rates, where a design turns unstable or asks for the root of a
// negative number; there they move down to this limit. From 44.1 kHz up every design
// frequency of the program lies below it, so nothing changes there.
class DesignFrequency
{
public:
    static constexpr float highestFractionOfRate = 0.45f;

    // The frequency itself where it lies below 0.45 of the rate, else 0.45 of the rate.
    static float limit (float frequency, double sampleRate) noexcept
    {
        const auto highest = highestFractionOfRate * static_cast<float> (sampleRate);
        return frequency < highest ? frequency : highest;
    }
};
