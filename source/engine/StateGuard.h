#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The state tree where the host's save and restore and the preset store meet. A host may
// save or restore the project on any thread (autosave runs on a worker thread) while the
// message thread loads, saves and deletes presets; the framework's own lock covers its copy
// and its swap of the tree, but not the preset name written into the live tree beside them.
// So every copy, swap and naming of the live tree goes through here, under one lock that
// nobody else takes. It is always taken before the framework's lock, never from a tree
// callback and never on the audio thread.
class StateGuard
{
public:
    explicit StateGuard (juce::AudioProcessorValueTreeState& stateToGuard);

    // Counts the replacements of the state: while it stays the same, the live tree is the
    // one it was, whatever its values and name have become.
    using Generation = juce::uint64;

    struct Copy
    {
        juce::ValueTree state;
        Generation generation;
    };

    struct PresetName
    {
        juce::String name;
        Generation generation;
    };

    // A deep copy of the state, with every parameter's current value in it, and which
    // state it was taken from.
    Copy copyState();

    // Makes a document read from a host's chunk or a preset file the state. One whose root
    // is not a state tree's (compared without regard to case) is refused, changing nothing.
    // Of any other, the state keeps only what the plug-in itself writes, so that whatever
    // is accepted saves into a state that is accepted again; a parameter value that is not
    // a finite number becomes that parameter's default. The first form keeps the preset
    // name the document gives; the second names the new state in the same step, so that
    // nobody sees it under another name.
    bool replaceState (const juce::XmlElement& document);
    bool replaceState (const juce::XmlElement& document, const juce::String& presetName);

    // The live state's preset name, and which state it belongs to.
    PresetName getPresetName() const;

    // Names the live state, but only while it is still the one of `generation`: a state that
    // replaced it meanwhile keeps its own name. True when the name was set.
    bool setPresetNameIfUnchanged (Generation generation, const juce::String& presetName);

private:
    bool replace (const juce::XmlElement& document, const juce::String* presetName);

    juce::AudioProcessorValueTreeState& state;

    // The type the state was made with, not the live root's: a restored tree keeps its root
    // tag as written, in whatever case.
    const juce::Identifier stateType;

    mutable juce::CriticalSection lock;
    Generation generation = 0;
};
