#pragma once

#include <juce_graphics/juce_graphics.h>

// The one place that knows how fonts are built on JUCE 7 (Font constructor) and JUCE 8
// (FontOptions), and what stands in for a typeface the system doesn't have.

// The typeface that will be asked for: the given name when it is installed, otherwise a
// plain sans-serif close to it in width (Liberation Sans, then DejaVu Sans, then the
// system's default sans-serif).
juce::String resolveTypefaceName (const juce::String& typeface);

// A plain font of the given typeface and height (JUCE's font height).
juce::Font makeFont (const juce::String& typeface, float height);
