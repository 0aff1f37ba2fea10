#include "engine/StateGuard.h"

#include <cmath>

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

    auto tree = juce::ValueTree::fromXml (document);
    giveNonFiniteValuesTheirDefaults (tree);

    const juce::ScopedLock locked (lock);
    state.replaceState (tree);
    return true;
}

const juce::CriticalSection& StateGuard::getLock() const noexcept
{
    return lock;
}

// The framework moves a PARAM node's value into its parameter only when it differs from
// the current one, and writes the tree back only when a parameter changed, so a value that
// is not a number could stay in the tree and be saved again. The node is mended instead,
// with the framework's own reading of its value and its own node and property names.
void StateGuard::giveNonFiniteValuesTheirDefaults (juce::ValueTree& tree) const
{
    static const juce::Identifier parameterNode { "PARAM" }, idProperty { "id" }, valueProperty { "value" };

    for (auto node : tree)
    {
        if (! node.hasType (parameterNode) || ! node.hasProperty (valueProperty))
            continue;

        auto* parameter = state.getParameter (node[idProperty].toString());

        if (parameter != nullptr && ! std::isfinite (static_cast<float> (node[valueProperty])))
            node.setProperty (valueProperty, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
    }
}
