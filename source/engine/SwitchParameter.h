#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The framework's boolean parameter, made safe from a host that sends a value that is not
// a finite number. The framework stores a switch's value as the host sent it, so a NaN
// would show as "Off" to the host while every other reader converted it to something
// undefined. Here a NaN becomes the switch's default, in the stored value and in every
// conversion that the framework and the editor's controls make from a host's value, and
// an infinity becomes the nearer end, as the framework's float parameter clamps it.
class SwitchParameter : public juce::AudioParameterBool
{
public:
    SwitchParameter (const juce::ParameterID& parameterId, const juce::String& parameterName, bool defaultValue);

    const juce::NormalisableRange<float>& getNormalisableRange() const override;

protected:
    void valueChanged (bool newValue) override;

private:
    const juce::NormalisableRange<float> switchRange;
};
