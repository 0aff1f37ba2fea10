#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Buffer operations shared by the block chain and its sections. Each works in place
// on the block it is given, in single precision, and keeps no state.

// Multiplies every sample of every channel by 10^(gainDb / 20).
void applyGainDecibels (juce::AudioBuffer<float>& block, float gainDb) noexcept;

// The fixed 2 % cross-feed of a stereo block; any other channel count is left alone.
void applyCrosstalk (juce::AudioBuffer<float>& block) noexcept;

// Blends the processed block with its dry copy: (1 - mix) * dry + mix * processed,
// mix = percent / 100. The dry copy holds at least the block's channels and samples.
void mixDryWet (juce::AudioBuffer<float>& block, const juce::AudioBuffer<float>& dry, float percent) noexcept;
