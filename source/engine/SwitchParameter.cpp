#include "engine/SwitchParameter.h"

#include <cmath>

#include "engine/FiniteRange.h"

SwitchParameter::SwitchParameter (const juce::ParameterID& parameterId, const juce::String& parameterName,
                                  bool defaultValue)
    : juce::AudioParameterBool (parameterId, parameterName, defaultValue),
      switchRange (finiteRange (0.0f, 1.0f, 1.0f, defaultValue ? 1.0f : 0.0f))
{
}

const juce::NormalisableRange<float>& SwitchParameter::getNormalisableRange() const
{
    return switchRange;
}

void SwitchParameter::valueChanged (bool)
{
    // The stored value is reached through the base class, where its accessors are public.
    // Storing a number calls this again, with nothing left to mend.
    auto& parameter = static_cast<juce::AudioProcessorParameter&> (*this);
    const auto stored = parameter.getValue();

    if (std::isnan (stored))
        parameter.setValue (parameter.getDefaultValue());
    else if (std::isinf (stored))
        parameter.setValue (stored > 0.0f ? 1.0f : 0.0f);
}
