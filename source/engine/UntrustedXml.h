#pragma once

#include <memory>
#include <string_view>

#include <juce_core/juce_core.h>

// Parses XML text that came from outside the program: a host's state chunk or a preset
// file. The text is parsed as a string, so the parser has no file to resolve a DTD or an
// external entity against. Refused: text that is not valid UTF-8 (the parser would read
// past its end), text with a document type declaration (whose entity expansion can loop
// forever in the parser), a processing instruction after the start (another endless loop
// of the parser) and text nested deeper than any state tree could be (the parser recurses
// once per level). Returns null for anything refused or malformed.
class UntrustedXml
{
public:
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

    // More elements open at once than a state tree could ever have (a root element and
    // its PARAM children); empty elements count as open.
    static constexpr int mostElementsOpen = 256;

private:
    static bool hasUnsafeStructure (std::string_view text);
};
