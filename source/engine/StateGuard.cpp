/*
 * Puts every copy, swap and naming of the processor's state behind one lock and counts the swaps
 * in a generation number, so a caller can tell later whether the tree it saw is still live.
 */
#include "engine/StateGuard.h"

#include "engine/CanonicalState.h"
#include "engine/StateProperties.h"

StateGuard::StateGuard (juce::AudioProcessorValueTreeState& stateToGuard)
    : state (stateToGuard),
      stateType (stateToGuard.state.getType())
{
}

StateGuard::Copy StateGuard::copyState()
{
    const juce::ScopedLock locked (lock);
    return { state.copyState(), generation };
}

bool StateGuard::replaceState (const juce::XmlElement& document)
{
    return replace (document, nullptr);
}

bool StateGuard::replaceState (const juce::XmlElement& document, const juce::String& presetName)
{
    return replace (document, &presetName);
}

StateGuard::PresetName StateGuard::getPresetName() const
{
    const juce::ScopedLock locked (lock);
    return { state.state[StateProperties::presetName()].toString(), generation };
}

bool StateGuard::setPresetNameIfUnchanged (Generation expected, const juce::String& presetName)
{
    const juce::ScopedLock locked (lock);

    // Example: a name read at generation 3 is refused once a restore has made the count 4.
    if (generation != expected)
        return false;

    state.state.setProperty (StateProperties::presetName(), presetName, nullptr);
    return true;
}

bool StateGuard::replace (const juce::XmlElement& document, const juce::String* presetName)
{
    // A refused document returns before the lock is taken, leaving the state and its generation
    // untouched.
    if (! document.getTagName().equalsIgnoreCase (stateType.toString()))
        return false;

    // Reduced before the lock is taken, so that a host's save on another thread waits for
    // the swap alone; named before it goes live.
    auto tree = CanonicalState::fromDocument (document, state);

    if (presetName != nullptr)
        tree.setProperty (StateProperties::presetName(), *presetName, nullptr);

    const juce::ScopedLock locked (lock);
    state.replaceState (tree);
    // Bumped in the same locked step as the swap, so no reader sees the new tree with the old
    // count.
    ++generation;
    return true;
}
