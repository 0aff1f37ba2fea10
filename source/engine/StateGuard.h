#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The state tree where the host's save and restore and the preset store meet. A host may
// save the project on any thread (autosave runs on a worker thread) while the message
// thread loads and saves presets; the framework's own lock covers its copy and its swap of
// the tree, but not the preset name written into the live tree beside them. So every copy
// and every write of the live tree outside the framework happens under this one lock.
// It is always taken before the framework's lock, never from a tree callback and never on
// the audio thread.
class StateGuard
{
public:
    explicit StateGuard (juce::AudioProcessorValueTreeState& stateToGuard);

    // A deep copy of the state, with every parameter's current value in it.
    juce::ValueTree copyState();

    // Makes a document read from a host's chunk or a preset file the state. One whose root
    // is not a state tree's (compared without regard to case) is refused, changing nothing.
    // Of any other, the state keeps only what the plug-in itself writes, so that whatever
    // is accepted saves into a state that is accepted again; a parameter value that is not
    // a finite number becomes that parameter's default.
    bool replaceState (const juce::XmlElement& document);

    // Held around every other read and write of the live tree's root: the preset name.
    const juce::CriticalSection& getLock() const noexcept;

private:

    juce::AudioProcessorValueTreeState& state;

    // The type the state was made with, not the live root's: a restored tree keeps its root
    // tag as written, in whatever case.
    const juce::Identifier stateType;

    juce::CriticalSection lock;
};
