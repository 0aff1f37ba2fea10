#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A linear range that maps and snaps every finite value exactly as the framework's own
// range with this start, end and interval does, but snaps a value that is not a finite
// number (one a host sent, or a file held) to `fallback` instead of passing it on. The
// framework's parameters snap each value they store, so theirs stay numbers.
juce::NormalisableRange<float> finiteRange (float start, float end, float interval, float fallback);
