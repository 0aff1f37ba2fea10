#include "engine/StateGuard.h"

#include "engine/CanonicalState.h"

StateGuard::StateGuard (juce::AudioProcessorValueTreeState& stateToGuard)
    : state (stateToGuard),
      stateType (stateToGuard.state.getType())
{
}

juce::ValueTree StateGuard::copyState()
{
    const juce::ScopedLock locked (lock);
    return state.copyState();
}

bool StateGuard::replaceState (const juce::XmlElement& document)
{
    if (! document.getTagName().equalsIgnoreCase (stateType.toString()))
        return false;

    const auto tree = CanonicalState::fromDocument (document, state);

    const juce::ScopedLock locked (lock);
    state.replaceState (tree);
    return true;
}

const juce::CriticalSection& StateGuard::getLock() const noexcept
{
    return lock;
}
