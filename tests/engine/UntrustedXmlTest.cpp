#include <gtest/gtest.h>

#include "engine/UntrustedXml.h"

TEST (UntrustedXml, ParsesStateTreesAndRefusesWhatCouldHangOrOverflowTheParser)
{
    const auto nested = [] (int depth) {
        return juce::String::repeatedString ("<a x='>'>", depth) + juce::String::repeatedString ("</a>", depth);
    };

    const struct
    {
        const char* name;
        juce::String text;
        bool parses;
    } cases[] = {
        { "state tree", "<?xml version=\"1.0\"?><PARAMETERS a=\"1\"><PARAM id=\"X\" value=\"2\"/><PARAM/></PARAMETERS>", true },
        { "quoted angle brackets", "<P a=\"<b>\" c='/>'><Q/></P>", true },
        { "sixty-four levels", nested (64), true },
        { "sixty-five levels", nested (65), false },
        { "many siblings", "<P>" + juce::String::repeatedString ("<Q/>", 10000) + "</P>", true },
        { "document type declaration", "<!DOCTYPE P [<!ENTITY e \"x\">]><P a=\"&e;\"/>", false },
        { "lower-case doctype", "<!doctype P><P/>", false },
        { "not xml", "plain words", false },
        { "empty", "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (UntrustedXml::parse (c.text) != nullptr, c.parses) << c.name;
}
