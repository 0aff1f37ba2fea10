#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The effect's 18 host-automatable parameters, in host order.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
