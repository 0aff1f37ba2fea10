#pragma once

#include <memory>

#include <juce_core/juce_core.h>

// Parses XML text that came from outside the program: a host's state chunk or a preset
// file. The text is parsed as a string, so the parser has no file to resolve a DTD or an
// external entity against. Text with a document type declaration (whose entity expansion
// can loop forever in the parser) or nested deeper than any state tree could be (the
// parser recurses once per level) is refused. Returns null for anything refused or
// malformed.
class UntrustedXml
{
public:
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

    // Deeper than this is not a state tree: a root element and its PARAM children.
    static constexpr int deepestNesting = 64;

private:
    static bool nestsDeeperThan (const juce::String& text, int limit);
};
