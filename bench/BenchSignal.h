#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// One second of stereo programme-like material at 48 kHz: a bass line, a mid tone and a
// little noise, different on each side, peaking near -6 dBFS so that the compressors have
// work to do. The benchmarks cycle through it block by block.
juce::AudioBuffer<float> makeBenchSignal();

// Copies the next block of the signal into the block, wrapping around at its end.
void copyNextBlock (const juce::AudioBuffer<float>& signal, juce::AudioBuffer<float>& block, int& position) noexcept;
