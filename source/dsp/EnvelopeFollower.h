#pragma once

#include <cmath>

#include <juce_dsp/juce_dsp.h>

// Smooths a sequence of values (the compressors' gain changes in dB) with one time
// constant while the input lies below the state and another while it is at or above it.
// The state is carried in double precision from sample to sample and block to block.
class EnvelopeFollower
{
public:
    EnvelopeFollower() = default;

    // Takes the sample rate, recomputes both coefficients and clears the state.
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;

    // Each setter recomputes its coefficient only when the time actually changes.
    void setFallTime (const double& seconds) noexcept;
    void setRiseTime (const double& seconds) noexcept;

    float processSample (const float& input) noexcept;

    // A NaN or an infinity that reached the state would stay there for good; the owner
    // calls this once per block so the follower starts again from 0 (no gain change).
    bool isStateFinite() const noexcept { return std::isfinite (state); }
    void clearStateIfNotFinite() noexcept
    {
        if (! isStateFinite())
            state = 0.0;
    }

    void process (float* samples, int numSamples) noexcept;

private:
    // One smoothing step from the given state, shared by processSample and process: the
    // fall coefficient while the input lies below the state, else the rise coefficient.
    static double step (double x, double previous, double fall, double rise) noexcept
    {
        const auto coef = previous > x ? fall : rise;
        return (1.0 - coef) * x + coef * previous;
    }

    double coefficientFor (double seconds) const noexcept;

    double fallTime = 0.01;
    double fallCoef = 0.0;
    double riseTime = 0.14;
    double riseCoef = 0.0;
    double state = 0.0;
    double sampleRate = 0.0;
};
