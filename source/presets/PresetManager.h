#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/StateGuard.h"

// Named presets: the state tree stored as XML files in one folder, and the name of the
// current preset kept in the state's "presetName" property so it travels with a project.
// Every operation runs on the message thread and fails silently. Every write of the state
// goes through the engine's state guard, so a host may save the project at any time.
class PresetManager : public juce::ValueTree::Listener
{
public:
    static const juce::File defaultDirectory;
    static const juce::String extension;
    static const juce::String presetNameProperty;

    PresetManager (juce::AudioProcessorValueTreeState& state, StateGuard& guard);
    ~PresetManager() override;

    void savePreset (const juce::String& presetName);
    void deletePreset (const juce::String& presetName);
    void loadPreset (const juce::String& presetName);

    // Both step over presets that do not load, and return the index in getAllPresets() of the
    // preset loaded, or -1 when none loads.
    int loadNextPreset();
    int loadPreviousPreset();

    juce::StringArray getAllPresets() const;
    juce::String getCurrentPreset() const;

    // True for a name that can only mean a file directly inside the preset folder: not
    // empty, not "." or "..", and no path separator (nor a drive's ':' on Windows).
    static bool isValidPresetName (const juce::String& presetName);

    void valueTreeRedirected (juce::ValueTree& treeWhichHasBeenChanged) override;

private:
    static juce::File fileFor (const juce::String& presetName);
    static std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file);
    static bool writePresetFile (const juce::File& file, const juce::XmlElement& xml);

    // loadPreset, telling whether the preset was loaded.
    bool loadPresetIfReadable (const juce::String& presetName);
    // Loads the first preset that loads, going from the current one by step (1 or -1).
    int loadFirstLoadablePreset (int step);
    void bindCurrentPreset (juce::ValueTree& tree);
    void nameCurrentPreset (const juce::String& presetName);

    juce::AudioProcessorValueTreeState& valueTreeState;
    StateGuard& stateGuard;
    juce::Value currentPreset;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
