#include "editor/FontHelper.h"

namespace
{
    const juce::StringArray& installedTypefaces()
    {
        // Scanning the system's fonts is slow: do it once, on first use.
        static const juce::StringArray names = juce::Font::findAllTypefaceNames();
        return names;
    }
}

juce::String resolveTypefaceName (const juce::String& typeface)
{
    const auto& installed = installedTypefaces();

    if (installed.contains (typeface, true))
        return typeface;

    // JUCE 7 on Linux makes an unknown name into a typeface without a face: its glyphs come
    // from the fallback font, but it has no descent, so texts sit too low in their boxes.
    // Pick a real face instead; Liberation Sans is the nearest in width to the faces the
    // captions were laid out with.
    for (const auto* candidate : { "Liberation Sans", "DejaVu Sans" })
        if (installed.contains (candidate, true))
            return candidate;

    return juce::Font::getDefaultSansSerifFontName();
}

juce::Font makeFont (const juce::String& typeface, float height)
{
    const auto name = resolveTypefaceName (typeface);

   #if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions (name, height, juce::Font::plain));
   #else
    return juce::Font (name, height, juce::Font::plain);
   #endif
}
