#include "dsp/EnvelopeFollower.h"

#include "dsp/ExactlyEqual.h"

#include <cmath>

void EnvelopeFollower::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    sampleRate = spec.sampleRate;
    fallCoef = coefficientFor (fallTime);
    riseCoef = coefficientFor (riseTime);
    state = 0.0;
}

void EnvelopeFollower::setFallTime (const double& seconds) noexcept
{
    if (exactlyEqual (seconds, fallTime))
        return;

    fallTime = seconds;
    fallCoef = coefficientFor (fallTime);
}

void EnvelopeFollower::setRiseTime (const double& seconds) noexcept
{
    if (exactlyEqual (seconds, riseTime))
        return;

    riseTime = seconds;
    riseCoef = coefficientFor (riseTime);
}

double EnvelopeFollower::coefficientFor (double seconds) const noexcept
{
    // Before prepare the rate is 0, which gives exp(-inf) = 0: the input passes straight
    // through. A time of zero or below is treated the same way rather than producing a
    // coefficient of 1 or more, which would freeze or blow up the state.
    const auto samples = sampleRate * seconds;
    return samples > 0.0 ? std::exp (-1.0 / samples) : 0.0;
}

float EnvelopeFollower::processSample (const float& input) noexcept
{
    state = step (static_cast<double> (input), state, fallCoef, riseCoef);
    return static_cast<float> (state);
}

void EnvelopeFollower::process (float* samples, int numSamples) noexcept
{
    // The coefficients and the state in locals, so the state stays in a register through
    // the block instead of going through memory at every sample.
    const auto fall = fallCoef;
    const auto rise = riseCoef;
    auto s = state;

    for (int i = 0; i < numSamples; ++i)
    {
        s = step (static_cast<double> (samples[i]), s, fall, rise);
        samples[i] = static_cast<float> (s);
    }

    state = s;
}
