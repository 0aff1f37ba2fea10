#pragma once

#include <cmath>
#include <map>

#include "../engine/SavedStateReload.h"
#include "engine/CanonicalState.h"
#include "engine/KalvorAudioProcessor.h"
#include "engine/StateProperties.h"

// Whatever a state or a preset held, every parameter holds a finite value in its range,
// as the host and as the audio thread read it.
inline void trapUnlessEveryParameterIsFinite (KalvorAudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        const auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*parameter);
        const auto raw = processor.apvts.getRawParameterValue (ranged.paramID)->load();
        const auto& range = ranged.getNormalisableRange();

        if (! (raw >= range.start && raw <= range.end) || ! (ranged.getValue() >= 0.0f && ranged.getValue() <= 1.0f))
            __builtin_trap();
    }
}

// Whatever an input did to the state, accepted or refused, what the processor saves next
// is accepted again: the project restores in a fresh instance with the same values and
// current name, and a preset saved from it loads in a fresh instance with the same values.
inline void trapUnlessTheSavedStateReloadsAlike (KalvorAudioProcessor& processor)
{
    if (saved_state::whatDiffersOnceReopened (processor, "resaved").isNotEmpty())
        __builtin_trap();
}

// Tells whether one input was accepted into the state, by a preset name that no accepted
// state can have (it is longer than any the state keeps), and puts the name back after a
// refusal. The values held before are kept for the oracle below.
class AcceptanceWatch
{
public:
    explicit AcceptanceWatch (KalvorAudioProcessor& processorToWatch)
        : processor (processorToWatch),
          nameBefore (processorToWatch.presetManager->getCurrentPreset()),
          valuesBefore (saved_state::valuesOf (processorToWatch))
    {
        processor.apvts.state.setProperty (StateProperties::presetName(), unacceptableName(), nullptr);
    }

    // Call once the input went in.
    bool wasAccepted()
    {
        if (processor.presetManager->getCurrentPreset() != unacceptableName())
            return true;

        processor.apvts.state.setProperty (StateProperties::presetName(), nameBefore, nullptr);
        return false;
    }

    const std::vector<float>& values() const { return valuesBefore; }

private:
    static juce::String unacceptableName() { return juce::String::repeatedString ("?", CanonicalState::longestRootText + 1); }

    KalvorAudioProcessor& processor;
    const juce::String nameBefore;
    const std::vector<float> valuesBefore;
};

// What was loaded means what the document says: after an accepted input every parameter
// holds the value the framework itself reads from the same document, had it been handed
// over as it is (the state's reduction must keep what each value says), but for a value
// that is no finite number, which becomes the default. A refused input changes nothing.
inline void trapUnlessTheValuesAreTheDocuments (KalvorAudioProcessor& processor, bool accepted,
                                                const juce::XmlElement* document, const std::vector<float>& valuesBefore)
{
    const auto values = saved_state::valuesOf (processor);

    if (! accepted)
    {
        if (values != valuesBefore)
            __builtin_trap();
        return;
    }

    if (document == nullptr)
        __builtin_trap(); // accepted what the framework cannot even read

    // The framework takes each parameter's value from the last child naming it, of any type.
    auto tree = juce::ValueTree::fromXml (*document);
    std::map<juce::String, bool> notFinite;

    for (const auto& child : tree)
        notFinite[child["id"].toString()] = child.hasProperty ("value") && ! std::isfinite (static_cast<float> (child["value"]));

    // One instance serves every input. What the framework reads from a document does not
    // depend on what it held before, but for one thing: JUCE 8 leaves a parameter as it is
    // when the new value is approximately equal to it, so values are compared as it does.
    static auto& reference = *new KalvorAudioProcessor();
    reference.apvts.replaceState (tree);
    const auto expected = saved_state::valuesOf (reference);
    const auto& parameters = processor.getParameters();

    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto& id = dynamic_cast<juce::RangedAudioParameter&> (*parameters[(int) i]).paramID;

        if (! notFinite[id] && ! juce::approximatelyEqual (values[i], expected[i]))
            __builtin_trap();
    }
}
