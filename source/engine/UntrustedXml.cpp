#include "engine/UntrustedXml.h"

std::unique_ptr<juce::XmlElement> UntrustedXml::parse (const juce::String& text)
{
    if (text.containsIgnoreCase ("<!DOCTYPE") || nestsDeeperThan (text, deepestNesting))
        return nullptr;

    return juce::parseXML (text);
}

bool UntrustedXml::nestsDeeperThan (const juce::String& text, int limit)
{
    // An upper bound of the element depth: every start tag opens a level, every end tag
    // and every empty-element tag closes one. Quoted attribute values are skipped, so a
    // '>' inside them does not end a tag.
    int depth = 0;
    auto p = text.getCharPointer();

    while (! p.isEmpty())
    {
        if (*p++ != '<')
            continue;

        const auto first = *p;
        if (first == '/')
            --depth;
        else if (first != '?' && first != '!')
            ++depth;

        juce::juce_wchar quote = 0, previous = 0;
        while (! p.isEmpty())
        {
            const auto c = *p++;
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
            {
                if (previous == '/' && first != '/')
                    --depth;
                break;
            }
            previous = c;
        }

        if (depth > limit)
            return true;
    }

    return false;
}
