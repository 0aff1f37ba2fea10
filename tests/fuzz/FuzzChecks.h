#pragma once

#include <cmath>

#include "../engine/SavedStateReload.h"
#include "engine/KalvorAudioProcessor.h"

// Whatever a state or a preset held, every parameter holds a finite value in its range,
// as the host and as the audio thread read it.
inline void trapUnlessEveryParameterIsFinite (KalvorAudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        const auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*parameter);
        const auto raw = processor.apvts.getRawParameterValue (ranged.paramID)->load();
        const auto& range = ranged.getNormalisableRange();

        if (! (raw >= range.start && raw <= range.end) || ! (ranged.getValue() >= 0.0f && ranged.getValue() <= 1.0f))
            __builtin_trap();
    }
}

// Whatever an input did to the state, accepted or refused, what the processor saves next
// is accepted again: the project restores in a fresh instance with the same values and
// current name, and a preset saved from it loads in a fresh instance with the same values.
inline void trapUnlessTheSavedStateReloadsAlike (KalvorAudioProcessor& processor)
{
    if (saved_state::whatDiffersOnceReopened (processor, "resaved").isNotEmpty())
        __builtin_trap();
}
