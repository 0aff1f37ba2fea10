/*
 * A fixed cascade of peaking biquads, designed once in the constructor and then run in place over
 * a stereo block. process takes the stages in turn and hands each one to run for one channel at a
 * time; each stage keeps a separate history for each channel, so consecutive blocks continue
 * without a break.
 */
#include "ReferenceBiquads.h"

#include <cmath>

ReferenceBiquads::ReferenceBiquads() noexcept
{
    // Gentle cookbook peaks spread over the band: stable, and far from denormal territory
    // for a signal at an ordinary level, so the timing is that of the arithmetic alone.
    constexpr double rate = 48000.0;
    constexpr double pi = 3.141592653589793;

    for (int s = 0; s < numStages; ++s)
    {
        // The stages are spaced by a factor of 1.6: stage 0 sits at 40 Hz and stage 12 at 40 *
        // 1.6^12, about 11259 Hz, well below the 24 kHz Nyquist frequency.
        const auto frequency = 40.0 * std::pow (1.6, s);
        // This is A = 10^(dB/40), with peaks that alternate between +1.5 dB and -1.5 dB.
        const auto gain = std::pow (10.0, (s % 2 == 0 ? 1.5 : -1.5) / 40.0);
        const auto omega = 2.0 * pi * frequency / rate;
        const auto alpha = std::sin (omega) / (2.0 * 0.9);
        const auto a0 = 1.0 + alpha / gain;

        auto& stage = stages[static_cast<size_t> (s)];
        stage.b0 = static_cast<float> ((1.0 + alpha * gain) / a0);
        stage.b1 = static_cast<float> (-2.0 * std::cos (omega) / a0);
        stage.b2 = static_cast<float> ((1.0 - alpha * gain) / a0);
        // For a peaking filter, a1 equals b1; both are -2cos(omega)/a0.
        stage.a1 = stage.b1;
        stage.a2 = static_cast<float> ((1.0 - alpha / gain) / a0);
    }
}

void ReferenceBiquads::process (float* left, float* right, int numSamples) noexcept
{
    for (auto& stage : stages)
    {
        run (stage, left, numSamples, 0);
        run (stage, right, numSamples, 1);
    }
}

void ReferenceBiquads::run (Stage& stage, float* samples, int numSamples, int channel) noexcept
{
    const auto c = static_cast<size_t> (channel);
    // The history is held in locals for the loop and written back afterwards, so the next block
    // continues from this one.
    auto x1 = stage.x1[c], x2 = stage.x2[c], y1 = stage.y1[c], y2 = stage.y2[c];

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = samples[i];
        const auto y = stage.b0 * x + stage.b1 * x1 + stage.b2 * x2 - stage.a1 * y1 - stage.a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        samples[i] = y;
    }

    stage.x1[c] = x1;
    stage.x2[c] = x2;
    stage.y1[c] = y1;
    stage.y2[c] = y2;
}
