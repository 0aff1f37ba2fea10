#pragma once

#include <cmath>
#include <vector>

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
    const auto valuesOf = [] (KalvorAudioProcessor& instance) {
        std::vector<float> values;
        for (auto* parameter : instance.getParameters())
            values.push_back (instance.apvts.getRawParameterValue (dynamic_cast<juce::RangedAudioParameter&> (*parameter).paramID)->load());
        return values;
    };
    const auto differ = [] (const std::vector<float>& a, const std::vector<float>& b) {
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] < b[i] || b[i] < a[i])
                return true;
        return a.size() != b.size();
    };

    const auto values = valuesOf (processor);
    const auto name = processor.presetManager->getCurrentPreset();

    juce::MemoryBlock project;
    processor.getStateInformation (project);
    KalvorAudioProcessor reopened;
    reopened.apvts.state.setProperty ("presetName", "not restored", nullptr);
    reopened.setStateInformation (project.getData(), (int) project.getSize());

    if (differ (valuesOf (reopened), values) || reopened.presetManager->getCurrentPreset() != name)
        __builtin_trap();

    if (processor.presetManager->savePreset ("resaved") != PresetFile::Problem::none)
        __builtin_trap();

    KalvorAudioProcessor fromPreset;
    fromPreset.presetManager->loadPreset ("resaved");

    if (differ (valuesOf (fromPreset), values) || fromPreset.presetManager->getCurrentPreset() != "resaved")
        __builtin_trap();
}
