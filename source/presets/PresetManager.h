#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Named presets: the state tree stored as XML files in one folder, and the name of the
// current preset kept in the state's "presetName" property so it travels with a project.
class PresetManager : public juce::ValueTree::Listener
{
public:
    static const juce::File defaultDirectory;
    static const juce::String extension;
    static const juce::String presetNameProperty;

    explicit PresetManager (juce::AudioProcessorValueTreeState& state);
    ~PresetManager() override;

    juce::String getCurrentPreset() const;

    void valueTreeRedirected (juce::ValueTree& treeWhichHasBeenChanged) override;

private:
    void bindCurrentPreset (juce::ValueTree& tree);

    juce::AudioProcessorValueTreeState& valueTreeState;
    juce::Value currentPreset;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
