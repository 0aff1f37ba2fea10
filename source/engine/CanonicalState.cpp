#include "engine/CanonicalState.h"

#include <cmath>

#include "engine/StateProperties.h"

namespace
{
// Built on first use, not at load: the identifiers come from the framework's string pool.
const juce::Identifier& parameterNode() { static const juce::Identifier id { "PARAM" }; return id; }
const juce::Identifier& idProperty() { static const juce::Identifier id { "id" }; return id; }
const juce::Identifier& valueProperty() { static const juce::Identifier id { "value" }; return id; }

// A number as the framework writes one: digits, a point, signs and an exponent, all of
// which the writer leaves as they are.
bool isPlainNumber (const juce::String& text)
{
    return text.isNotEmpty() && text.length() <= CanonicalState::longestValueText
           && text.containsOnly ("0123456789+-.eE");
}
} // namespace

juce::ValueTree CanonicalState::fromDocument (const juce::XmlElement& document,
                                              const juce::AudioProcessorValueTreeState& state)
{
    // Read by the framework's own rules first, so every property holds what it would have.
    const auto read = juce::ValueTree::fromXml (document);
    juce::ValueTree kept (read.getType());

    for (int i = 0; i < read.getNumProperties(); ++i)
    {
        const auto name = read.getPropertyName (i);

        if (name == StateProperties::presetName() || name == StateProperties::version())
            kept.setProperty (name, boundedText (read[name]), nullptr);
    }

    for (const auto& node : read)
        keepParameterNode (kept, node, state);

    return kept;
}

// The framework gives a parameter the value of the last child naming it in its "id",
// whatever the child's type; a later node therefore takes an earlier one's place.
void CanonicalState::keepParameterNode (juce::ValueTree& kept, const juce::ValueTree& node,
                                        const juce::AudioProcessorValueTreeState& state)
{
    const auto id = node[idProperty()].toString();
    const auto* parameter = state.getParameter (id);

    if (parameter == nullptr)
        return;

    juce::ValueTree parameterState (parameterNode());
    parameterState.setProperty (idProperty(), id, nullptr);

    // Without a value the parameter takes its default, and the node stays without one.
    if (node.hasProperty (valueProperty()))
        parameterState.setProperty (valueProperty(), valueOf (node[valueProperty()], *parameter), nullptr);

    const auto earlier = kept.indexOf (kept.getChildWithProperty (idProperty(), id));

    if (earlier >= 0)
        kept.removeChild (earlier, nullptr);

    kept.addChild (parameterState, earlier, nullptr);
}

// The number the framework reads from the value, as a text that says no more than it.
// A value that is not a finite number becomes the default: the framework would move no
// such value into its parameter and would save it again as it is.
juce::var CanonicalState::valueOf (const juce::var& value, const juce::RangedAudioParameter& parameter)
{
    const auto number = static_cast<float> (value);

    if (! std::isfinite (number))
        return parameter.convertFrom0to1 (parameter.getDefaultValue());

    if (value.isString() && isPlainNumber (value.toString()))
        return value;

    return number;
}

juce::String CanonicalState::boundedText (const juce::var& text)
{
    return text.toString().substring (0, longestRootText);
}
