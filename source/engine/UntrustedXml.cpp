#include "engine/UntrustedXml.h"

#include <cstring>

std::unique_ptr<juce::XmlElement> UntrustedXml::parse (const juce::String& text)
{
    // The text's own bytes, up to its terminator. Text that is not valid UTF-8 is refused
    // first: stepping through a truncated multi-byte sequence would run past the end.
    const std::string_view bytes { text.toRawUTF8(), std::strlen (text.toRawUTF8()) };

    if (! juce::CharPointer_UTF8::isValidString (bytes.data(), static_cast<int> (bytes.size()))
        || text.containsIgnoreCase ("<!DOCTYPE") || hasUnsafeStructure (bytes))
        return nullptr;

    return juce::parseXML (text);
}

bool UntrustedXml::hasUnsafeStructure (std::string_view text)
{
    // Only ASCII matters here, and no byte of a multi-byte UTF-8 sequence is ASCII, so the
    // text is scanned byte by byte. Both tests are deliberately coarse, so that no way of
    // quoting or malforming the text can make them see less than the parser will:
    // - A processing instruction anywhere but in front (the XML declaration) is refused:
    //   one inside an element, followed by text, sends the parser into an endless loop (it
    //   skips the instruction as white space, then rolls back to it).
    // - Every '<' that starts a name counts as an element opened and every "</" as one
    //   closed; empty-element tags are not subtracted, so the count is at least the real
    //   depth, which the parser recurses through.
    const auto start = text.find_first_not_of (" \t\r\n");
    int open = 0;

    for (auto at = text.find ('<'); at != std::string_view::npos; at = text.find ('<', at + 1))
    {
        const auto next = at + 1 < text.size() ? text[at + 1] : '\0';

        if (next == '?' && at != start)
            return true;

        if (next == '/')
            --open;
        else if (juce::CharacterFunctions::isLetter (static_cast<juce::juce_wchar> (next)) || next == '_' || next == ':')
            ++open;

        if (open > mostElementsOpen)
            return true;
    }

    return false;
}
