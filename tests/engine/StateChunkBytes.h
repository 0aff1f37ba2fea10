#pragma once

#include <juce_core/juce_core.h>

// A host state chunk around any text, built by hand as the plug-in writes one: "VC2!", the
// length field (the text's byte count unless given), the text and a zero byte.
namespace state_chunk
{
inline juce::MemoryBlock withText (const juce::String& text, juce::int32 lengthField)
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt (lengthField);
    out << text;
    out.writeByte (0);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock withText (const juce::String& text)
{
    return withText (text, (juce::int32) text.getNumBytesAsUTF8());
}
} // namespace state_chunk
