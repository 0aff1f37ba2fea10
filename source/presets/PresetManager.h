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

    // Both return the index of the preset loaded in getAllPresets(), or -1 when there is none.
    int loadNextPreset();
    int loadPreviousPreset();

    juce::StringArray getAllPresets() const;
    juce::String getCurrentPreset() const;

    // True for a name that can only mean a file directly inside the preset folder:
    // not empty, no path separator, no "..", no drive and not an absolute path.
    static bool isValidPresetName (const juce::String& presetName);

    void valueTreeRedirected (juce::ValueTree& treeWhichHasBeenChanged) override;

private:
    static juce::File fileFor (const juce::String& presetName);
    static std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file);

    void bindCurrentPreset (juce::ValueTree& tree);
    void nameCurrentPreset (const juce::String& presetName);

    juce::AudioProcessorValueTreeState& valueTreeState;
    StateGuard& stateGuard;
    juce::Value currentPreset;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
