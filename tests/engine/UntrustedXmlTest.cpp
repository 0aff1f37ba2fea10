#include <gtest/gtest.h>

#include "engine/UntrustedXml.h"

TEST (UntrustedXml, ParsesStateTreesAndRefusesWhatCouldHangOrOverflowTheParser)
{
    const auto nested = [] (int depth) {
        return juce::String::repeatedString ("<a x='1'>", depth) + juce::String::repeatedString ("</a>", depth);
    };

    const struct
    {
        const char* name;
        juce::String text;
        bool parses;
    } cases[] = {
        { "state tree", "<?xml version=\"1.0\"?><PARAMETERS a=\"1\"><PARAM id=\"X\" value=\"2\"/><PARAM/></PARAMETERS>", true },
        { "quoted angle brackets", "<P a=\"<b>\" c='/>'><Q/></P>", true },
        { "two hundred levels", nested (200), true },
        { "a thousand levels", nested (1000), false },
        { "levels hidden behind quoted empty-tag ends", juce::String::repeatedString ("<a x=\"/>\">", 1000), false },
        { "a hundred siblings", "<P>" + juce::String::repeatedString ("<Q/>", 100) + "</P>", true },
        { "document type declaration", "<!DOCTYPE P [<!ENTITY e \"x\">]><P a=\"&e;\"/>", false },
        { "lower-case doctype", "<!doctype P><P/>", false },
        { "declaration in front", "  <?xml version=\"1.0\"?> <P/>", true },
        { "instruction inside an element", "<P><Q/><?xml version=\"1.0\"?>\ntext</P>", false },
        { "instruction behind an unbalanced quote", "<P a=\"x\"y\"><Q/><?x?>\ntext</P>", false },
        { "not xml", "plain words", false },
        { "accented text", juce::String::fromUTF8 ("<P name=\"Caf\xc3\xa9\"/>"), true },
        { "truncated multi-byte sequence", juce::String::fromUTF8 ("<P name=\"\xf0\x9f\"/>"), false },
        { "empty", "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (UntrustedXml::parse (c.text) != nullptr, c.parses) << c.name;
}
