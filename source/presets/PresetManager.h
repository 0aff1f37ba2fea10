#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/StateGuard.h"
#include "presets/PresetFile.h"

// Named presets: the state tree stored as XML files in one folder, and the name of the
// current preset kept in the state's "presetName" property so it travels with a project.
// Every operation runs on the message thread. The name is read and written only through the
// engine's state guard, which a host's save and restore go through too, so a host may save or
// restore the project on any thread while presets are used.
class PresetManager
{
public:
    static const juce::File defaultDirectory;
    static const juce::String extension;
    static const juce::String presetNameProperty;

    explicit PresetManager (StateGuard& guard);

    // Writes the state under the name and makes the name current, or, when the file cannot
    // be written whole, leaves the current name and any file of that name as they were and
    // says why. A project that a host restored while the file was written keeps its own
    // name. An empty name (a cancelled dialog) saves nothing and is no problem.
    PresetFile::Problem savePreset (const juce::String& presetName);

    // Deletes the name's file and, when it was the current preset, makes no preset current,
    // or says why it could not. A project that a host restored meanwhile keeps its name. A
    // name with no file deletes nothing and is no problem.
    PresetFile::Problem deletePreset (const juce::String& presetName);

    void loadPreset (const juce::String& presetName);

    // Both step over presets that do not load, and return the index in getAllPresets() of the
    // preset loaded, or -1 when none loads.
    int loadNextPreset();
    int loadPreviousPreset();

    // Also clears away what saves cut short long ago left behind.
    juce::StringArray getAllPresets() const;

    juce::String getCurrentPreset() const;

    // True for a name that can only mean a file directly inside the preset folder: not
    // empty, not "." or "..", and no path separator (nor a drive's ':' on Windows).
    static bool isValidPresetName (const juce::String& presetName);

private:
    static juce::File fileFor (const juce::String& presetName);
    static std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file);
    static PresetFile::Problem writePresetFile (const juce::File& file, const juce::XmlElement& xml);

    // loadPreset, telling whether the preset was loaded.
    bool loadPresetIfReadable (const juce::String& presetName);
    // Loads the first preset that loads, going from the current one by step (1 or -1).
    int loadFirstLoadablePreset (int step);

    StateGuard& stateGuard;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
