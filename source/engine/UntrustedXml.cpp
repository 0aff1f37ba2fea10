#include "engine/UntrustedXml.h"

#include <algorithm>
#include <cstring>

// The framework's parser is forgiving: it reads a tag name after white space, skips
// comments inside tags, carries on after most errors, and jumps over whatever lies between
// an '&' and the next ';'. Each of these lets a crafted text nest elements where a simple
// count of '<' and '/' sees none. So the text is read here by the strict rules of XML's
// plain core (elements, quoted attributes, text, the five named and the numeric character
// references, comments, CDATA sections, and an XML declaration in front), and the
// framework's parser only gets text on which its own reading cannot differ from this one.
// Names and white space are ASCII only: beyond ASCII the parser's notion of a letter or a
// space depends on the C library's locale.

std::unique_ptr<juce::XmlElement> UntrustedXml::parse (const juce::String& text)
{
    // The text's own bytes, up to its terminator, read byte by byte below.
    const std::string_view bytes { text.toRawUTF8(), std::strlen (text.toRawUTF8()) };

    if (bytes.size() > largestTextBytes || ! isShortestFormUtf8 (bytes) || text.containsIgnoreCase ("<!DOCTYPE")
        || ! UntrustedXml (bytes).isPlainAndWithinLimits())
        return nullptr;

    return juce::parseXML (text);
}

UntrustedXml::UntrustedXml (std::string_view textToCheck) noexcept
    : text (textToCheck)
{
}

// Every character in the fewest bytes that can hold it, so that each ASCII character is one
// byte of the text and no longer sequence decodes to one: the parser decodes what the
// framework's own check of UTF-8 lets through, "\xc0\xbc" to '<'. No sequence is cut short.
bool UntrustedXml::isShortestFormUtf8 (std::string_view text) noexcept
{
    for (size_t at = 0; at < text.size();)
    {
        const auto lead = static_cast<unsigned char> (text[at]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xc2 ? 0 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : lead < 0xf5 ? 4 : 0;

        if (length == 0 || at + length > text.size())
            return false;

        // The second byte's range also refuses the longer forms of shorter sequences and
        // anything beyond U+10FFFF.
        const auto second = length > 1 ? static_cast<unsigned char> (text[at + 1]) : 0x80;
        const auto lowest = lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80;
        const auto highest = lead == 0xf4 ? 0x8f : 0xbf;

        if (length > 1 && (second < lowest || second > highest))
            return false;

        for (size_t i = 2; i < length; ++i)
            if ((static_cast<unsigned char> (text[at + i]) & 0xc0) != 0x80)
                return false;

        at += length;
    }

    return true;
}

// Only the root element is read: the parser ignores whatever follows it.
bool UntrustedXml::isPlainAndWithinLimits() noexcept
{
    return skipProlog() && startsWith ("<") && readStartTag() && readContent();
}

// White space and comments, with one processing instruction (the XML declaration) allowed
// in front only: one anywhere else can send the parser into an endless loop.
bool UntrustedXml::skipProlog() noexcept
{
    skipSpace();

    if (startsWith ("<?") && ! skipSection ("<?", "?>"))
        return false;

    for (skipSpace(); startsWith ("<!--"); skipSpace())
        if (! skipSection ("<!--", "-->"))
            return false;

    return true;
}

// Everything inside the root element, as far as its end. The nesting is counted, not
// recursed through.
bool UntrustedXml::readContent() noexcept
{
    while (depth > 0)
    {
        if (at >= text.size())
            return false;

        bool ok = true;

        // The parser takes everything up to the next '>' as the end tag, whatever its name.
        if (startsWith ("</"))
        {
            ok = skipSection ("</", ">");
            --depth;
        }
        else if (startsWith ("<!--"))
            ok = skipSection ("<!--", "-->");
        else if (startsWith ("<![CDATA["))
            ok = skipSection ("<![CDATA[", "]]>") && ++elements <= mostElements;
        else if (peek() == '<')
            ok = readStartTag();
        else if (peek() == '&')
            ok = readReference();
        else
            ++at;

        if (! ok)
            return false;
    }

    return true;
}

// "<name", attributes, then "/>" for an empty element or ">" for one with content.
bool UntrustedXml::readStartTag() noexcept
{
    ++at;

    if (! readName() || ++elements > mostElements)
        return false;

    for (int attributesOfThisElement = 0;;)
    {
        skipSpace();

        if (startsWith ("/>"))
        {
            at += 2;
            return true;
        }

        if (peek() == '>')
        {
            ++at;
            return ++depth <= deepestNesting;
        }

        if (! readAttribute (attributesOfThisElement))
            return false;
    }
}

// name = "value", in either kind of quotes. Writing an element's attributes takes time
// that grows with the square of their number, so one element has only a few.
bool UntrustedXml::readAttribute (int& attributesOfThisElement) noexcept
{
    if (! readName() || ++attributes > mostAttributes || ++attributesOfThisElement > mostAttributesOfOneElement)
        return false;

    skipSpace();

    if (peek() != '=')
        return false;

    ++at;
    skipSpace();
    return readQuotedValue();
}

bool UntrustedXml::readQuotedValue() noexcept
{
    const auto quote = peek();

    if (quote != '"' && quote != '\'')
        return false;

    for (++at; at < text.size();)
    {
        if (text[at] == quote)
        {
            ++at;
            return true;
        }

        if (text[at] != '&')
            ++at;
        else if (! readReference())
            return false;
    }

    return false;
}

// "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" (in any case, as the parser reads them),
// "&#" and up to twelve decimal digits, or "&#x" and up to eight hexadecimal digits, each
// ending in ';'. The parser's limits on the digits are taken as they are.
bool UntrustedXml::readReference() noexcept
{
    ++at;

    const auto sameLetters = [] (char c, char lower) {
        return c == lower || (lower >= 'a' && lower <= 'z' && c == lower - 'a' + 'A');
    };

    for (const std::string_view named : { "amp;", "lt;", "gt;", "quot;", "apos;" })
    {
        const auto here = text.substr (at, named.size());

        if (std::equal (here.begin(), here.end(), named.begin(), named.end(), sameLetters))
        {
            at += named.size();
            return true;
        }
    }

    if (peek() != '#')
        return false;

    ++at;
    const auto hexadecimal = peek() == 'x' || peek() == 'X';
    at += hexadecimal ? 1 : 0;

    const auto firstDigit = at;
    while (at < text.size() && (hexadecimal ? juce::CharacterFunctions::getHexDigitValue (static_cast<juce::juce_wchar> (text[at])) >= 0
                                            : juce::CharacterFunctions::isDigit (text[at])))
        ++at;

    const auto digits = at - firstDigit;

    if (digits == 0 || digits > (hexadecimal ? 8u : 12u) || peek() != ';')
        return false;

    ++at;
    return true;
}

// Letters, digits, '_', '-', ':' and '.', the parser's own set within ASCII.
bool UntrustedXml::readName() noexcept
{
    const auto isNameCharacter = [] (char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || c == '_' || c == '-' || c == ':' || c == '.';
    };

    const auto start = at;

    while (at < text.size() && isNameCharacter (text[at]))
        ++at;

    return at > start;
}

void UntrustedXml::skipSpace() noexcept
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
        ++at;
}

bool UntrustedXml::skipSection (std::string_view opening, std::string_view terminator) noexcept
{
    // Searched from behind the opening, as the parser does: "<!-->" opens a comment it does not close.
    const auto found = text.find (terminator, at + opening.size());

    if (found == std::string_view::npos)
        return false;

    at = found + terminator.size();
    return true;
}

bool UntrustedXml::startsWith (std::string_view prefix) const noexcept
{
    return text.substr (at, prefix.size()) == prefix;
}

char UntrustedXml::peek() const noexcept
{
    return at < text.size() ? text[at] : '\0';
}
