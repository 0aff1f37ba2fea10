#pragma once

#include <memory>
#include <string_view>

#include <juce_core/juce_core.h>

// Parses XML text that came from outside the program: a host's state chunk or a preset
// file. The text is parsed as a string, so the parser has no file to resolve a DTD or an
// external entity against. Before the framework's parser sees it, the text is read once
// without recursion, and refused unless it is plainly well-formed in a way that leaves the
// parser no room for its own readings. Refused, too: text that is not UTF-8 in its shortest
// form (the parser would read past the end of a cut-short sequence, and reads an ASCII
// character out of a longer one), a document type declaration (whose entity expansion can
// loop forever in the parser), a processing instruction after the start (another
// endless loop of the parser), nesting deeper than any state tree (the parser recurses
// once per level), and more text, elements or attributes than any state tree could have
// (the parser, the state tree and the next save take time that grows faster than the
// text). Returns null for anything refused or malformed.
class UntrustedXml
{
public:
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

    // The state this program writes is under a kilobyte, and a preset named at the length
    // a file system allows stays under two. These limits leave room for any hand-made file
    // and still let the largest document they admit load and save in tens of milliseconds.
    static constexpr size_t largestTextBytes = 256 * 1024;
    static constexpr int deepestNesting = 256;
    static constexpr int mostElements = 4096;
    static constexpr int mostAttributes = 2 * mostElements;
    static constexpr int mostAttributesOfOneElement = 64;

private:
    explicit UntrustedXml (std::string_view textToCheck) noexcept;

    static bool isShortestFormUtf8 (std::string_view text) noexcept;

    bool isPlainAndWithinLimits() noexcept;
    bool skipProlog() noexcept;
    bool readContent() noexcept;
    bool readStartTag() noexcept;
    bool readAttribute (int& attributesOfThisElement) noexcept;
    bool readQuotedValue() noexcept;
    bool readReference() noexcept;
    bool readName() noexcept;
    void skipSpace() noexcept;
    bool skipSection (std::string_view opening, std::string_view terminator) noexcept;
    bool startsWith (std::string_view prefix) const noexcept;
    char peek() const noexcept;

    std::string_view text;
    size_t at = 0;
    int depth = 0;
    int elements = 0;
    int attributes = 0;

    // Lets a fuzz target hold this reading against the parser's own.
    friend struct UntrustedXmlTestAccess;
};
