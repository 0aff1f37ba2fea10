/*
 * Runs UntrustedXml::parse over a table of texts, each marked with whether it must yield a tree,
 * and checks only that parse returns non-null exactly when it should. The lambdas build the long
 * or repetitive inputs. The limits the reader exposes (deepestNesting, mostElements,
 * mostAttributesOfOneElement, mostAttributes, largestTextBytes) are used directly, so the boundary
 * cases sit exactly at each limit and one past it. Other cases try to hide nesting or bytes from a
 * reader, through quotes, comments, references, odd tag names and over-long byte sequences.
 */
#include <gtest/gtest.h>

#include "engine/UntrustedXml.h"

TEST (UntrustedXml, ParsesStateTreesAndRefusesWhatCouldHangOrOverflowTheParser)
{
    // nested (3) is "<a x='1'><a x='1'><a x='1'></a></a></a>": three levels, each with one
    // attribute.
    const auto nested = [] (int depth) {
        return juce::String::repeatedString ("<a x='1'>", depth) + juce::String::repeatedString ("</a>", depth);
    };
    // The same shape with any opening and closing strings, for tags whose names, spacing, quoting
    // or inner comments might keep a reader from counting them as levels.
    const auto nestedAs = [] (const juce::String& open, const juce::String& close, int depth) {
        return juce::String::repeatedString (open, depth) + juce::String::repeatedString (close, depth);
    };
    // Puts count copies side by side under one PARAMETERS root, so the element count grows while
    // the nesting stays two levels deep.
    const auto flat = [] (const juce::String& element, int count) {
        return "<PARAMETERS>" + juce::String::repeatedString (element, count) + "</PARAMETERS>";
    };
    // withAttributes (2) is "<P a0=\"\" a1=\"\"/>": one self-closing element with count empty
    // attributes named a0 upwards.
    const auto withAttributes = [] (int count) {
        juce::String element = "<P";
        for (int i = 0; i < count; ++i)
            element << " a" << i << "=\"\"";
        return element + "/>";
    };
    // Pads the presetName value with 'n' so that the whole text is exactly size single-byte
    // characters; the head is 24 characters and the tail 3, so ofBytes (100) holds 73 padding
    // characters.
    const auto ofBytes = [] (size_t size) {
        const juce::String head = "<PARAMETERS presetName=\"", tail = "\"/>";
        return head + juce::String::repeatedString ("n", (int) size - head.length() - tail.length()) + tail;
    };

    // The name is streamed into a failing expectation to say which case failed.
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
        { "three hundred parameters side by side", flat ("<PARAM id=\"INPUT\" value=\"1.5\"/>", 300), true },
        { "four thousand empty elements side by side", flat ("<PARAM/>", 4000), true },
        { "more elements than any state could have", flat ("<PARAM/>", UntrustedXml::mostElements), false },
        { "deepest nesting allowed", nested (UntrustedXml::deepestNesting), true },
        { "one level deeper", nested (UntrustedXml::deepestNesting + 1), false },
        { "levels behind digit names", nestedAs ("<1>", "</1>", 1000), false },
        { "levels behind space before the names", nestedAs ("< a>", "</a>", 1000), false },
        { "levels behind quoted end tags", nestedAs ("<a x=\"</\">", "</a>", 1000), false },
        { "levels behind a comment inside the tags", nestedAs ("<a <!-- / -->>", "</a>", 1000), false },
        { "a reference the parser reads up to the next semicolon", "<P x=\"&q\">" + nested (10) + ";\"/></P>", false },
        { "sixty-four attributes", withAttributes (UntrustedXml::mostAttributesOfOneElement), true },
        { "sixty-five attributes", withAttributes (UntrustedXml::mostAttributesOfOneElement + 1), false },
        { "more attributes in all than any state could have",
          "<P>" + juce::String::repeatedString (withAttributes (64), UntrustedXml::mostAttributes / 64 + 1) + "</P>", false },
        { "references", "<P a=\"&amp;&LT;&gt;&quot;&apos;&#65;&#x42;\">&#x1F600;&amp;</P>", true },
        { "unknown reference", "<P a=\"&nbsp;\"/>", false },
        { "numeric reference cut short by the end of the text", "<P>&#x", false },
        { "levels behind a reference cut short by a control character",
          "<P a=\"&Lt\x1b\" b=';\">" + nestedAs ("<c>", "</c>", 300) + "'/></P>", false },
        { "comments, text and CDATA", "<!-- a --><P><!-- b -->text<![CDATA[<a>]]><Q/></P><!-- c -->", true },
        { "comment that does not close itself", "<P><!--></P>", false },
        { "largest text allowed", ofBytes (UntrustedXml::largestTextBytes), true },
        { "one byte more", ofBytes (UntrustedXml::largestTextBytes + 1), false },
        { "document type declaration", "<!DOCTYPE P [<!ENTITY e \"x\">]><P a=\"&e;\"/>", false },
        { "lower-case doctype", "<!doctype P><P/>", false },
        { "declaration in front", "  <?xml version=\"1.0\"?> <P/>", true },
        { "instruction inside an element", "<P><Q/><?xml version=\"1.0\"?>\ntext</P>", false },
        { "instruction behind an unbalanced quote", "<P a=\"x\"y\"><Q/><?x?>\ntext</P>", false },
        { "not xml", "plain words", false },
        { "accented text", juce::String::fromUTF8 ("<P name=\"Caf\xc3\xa9\"/>"), true },
        { "truncated multi-byte sequence", juce::String::fromUTF8 ("<P name=\"\xf0\x9f\"/>"), false },
        { "'<' in two bytes", juce::String::fromUTF8 ("<P>\xc0\xbcQ/></P>"), false },
        { "'&' in three bytes", juce::String::fromUTF8 ("<P a=\"\xe0\x80\xa6q;\"/>"), false },
        { "'\"' in four bytes", juce::String::fromUTF8 ("<P a=\"\xf0\x80\x80\xa2 b=\"\"/>"), false },
        { "characters from every length of sequence", juce::String::fromUTF8 ("<P a=\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"/>"), true },
        { "empty", "", false },
    };

    // Acceptance is all that is checked; what the returned tree holds is not compared.
    for (const auto& c : cases)
        EXPECT_EQ (UntrustedXml::parse (c.text) != nullptr, c.parses) << c.name;
}
