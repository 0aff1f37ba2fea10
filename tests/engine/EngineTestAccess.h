#pragma once

#include "engine/KalvorAudioProcessor.h"

// Reaches the processor's smoothers, which no output shows step by step.
struct EngineTestAccess
{
    static juce::LinearSmoothedValue<float>& inputGain (KalvorAudioProcessor& p) { return p.inputGainSmoothed; }

    // Counts the requests a smoother needs to reach a new target one unit away.
    static int rampLength (KalvorAudioProcessor& p)
    {
        auto& smoother = inputGain (p);
        smoother.setTargetValue (smoother.getTargetValue() + 1.0f);

        int steps = 0;
        while (smoother.isSmoothing() && steps < 1000)
        {
            smoother.getNextValue();
            ++steps;
        }
        return steps;
    }
};
