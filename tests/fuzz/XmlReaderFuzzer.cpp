// Feeds arbitrary text to the strict reading that guards the framework's XML parser, and
// holds every text it lets through against the parser's own tree: the parser must read it
// without an error, find exactly the attributes counted, no more elements than counted and
// no deeper nesting than allowed. A text on which the two readings differ is one on which
// the guard could miss what the parser does.

#include <algorithm>
#include <cstring>

#include "engine/UntrustedXml.h"
#include "FuzzTarget.h"

struct UntrustedXmlTestAccess
{
    struct Counts
    {
        int elements, attributes;
    };

    static bool readsAsPlain (std::string_view text, Counts& counts)
    {
        if (text.size() > UntrustedXml::largestTextBytes || ! UntrustedXml::isShortestFormUtf8 (text))
            return false;

        UntrustedXml reader (text);
        const auto plain = reader.isPlainAndWithinLimits();
        counts = { reader.elements, reader.attributes };
        return plain;
    }
};

namespace
{
struct Shape
{
    int elements = 0, nonTextElements = 0, attributes = 0, depth = 0;
};

void measure (const juce::XmlElement& element, int depth, Shape& shape)
{
    ++shape.elements;

    if (element.isTextElement())
        return;

    ++shape.nonTextElements;
    shape.attributes += element.getNumAttributes();
    shape.depth = std::max (shape.depth, depth);

    for (auto* child : element.getChildIterator())
        measure (*child, depth + 1, shape);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), static_cast<int> (size));
    const std::string_view bytes { text.toRawUTF8(), std::strlen (text.toRawUTF8()) };
    UntrustedXmlTestAccess::Counts counts {};

    if (text.containsIgnoreCase ("<!DOCTYPE") || ! UntrustedXmlTestAccess::readsAsPlain (bytes, counts))
        return 0;

    juce::XmlDocument document (text);
    const auto xml = document.getDocumentElement();

    if (xml == nullptr)
        __builtin_trap();

    Shape shape;
    measure (*xml, 1, shape);

    if (shape.attributes != counts.attributes || shape.nonTextElements > counts.elements
        || counts.elements > shape.elements || shape.depth > UntrustedXml::deepestNesting)
        __builtin_trap();

    return 0;
}
