#pragma once

#include <vector>

#include "engine/KalvorAudioProcessor.h"

// What a user does next with whatever state a processor holds: the host saves the project
// and a fresh instance opens it; the user saves it as a preset and a fresh instance loads
// that. Shared by the unit tests and the fuzz targets, which hold every input to it.
namespace saved_state
{
inline juce::MemoryBlock chunkOf (KalvorAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Every parameter's value as the audio thread reads it, in the host's order.
inline std::vector<float> valuesOf (KalvorAudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back (processor.apvts.getRawParameterValue (dynamic_cast<juce::RangedAudioParameter&> (*parameter).paramID)->load());
    return values;
}

// Empty when the project saved next restores with the same values and preset name, and the
// preset saved next under `presetName` loads with the same values; otherwise what differs.
inline juce::String whatDiffersOnceReopened (KalvorAudioProcessor& processor, const juce::String& presetName)
{
    const auto values = valuesOf (processor);
    const auto name = processor.presetManager->getCurrentPreset();

    const auto project = chunkOf (processor);
    KalvorAudioProcessor reopened;
    reopened.apvts.state.setProperty ("presetName", "not restored", nullptr);
    reopened.setStateInformation (project.getData(), (int) project.getSize());

    if (valuesOf (reopened) != values || reopened.presetManager->getCurrentPreset() != name)
        return "the project of " + juce::String (project.getSize()) + " bytes reopens otherwise";

    if (processor.presetManager->savePreset (presetName) != PresetFile::Problem::none)
        return "the preset could not be saved";

    KalvorAudioProcessor fromPreset;
    fromPreset.presetManager->loadPreset (presetName);

    if (valuesOf (fromPreset) != values || fromPreset.presetManager->getCurrentPreset() != presetName)
        return "the preset loads otherwise";

    return {};
}
} // namespace saved_state
