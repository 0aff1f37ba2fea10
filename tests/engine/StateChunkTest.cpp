/*
 * Tests the host state chunk the processor writes and reads. The chunk is "VC2!", a little-endian
 * 32-bit length of the text, one line of XML and a trailing zero byte, so the text always sits
 * between byte 8 and the final byte. The tests cover the written layout, defaults in a new
 * instance, and a round trip of every value and the preset name. They also check that broken or
 * foreign chunks leave the state untouched, that the root tag is matched without regard to case,
 * and that trailing bytes and overlong lengths are harmless. Finally, huge texts must restore and
 * save within a time bound, and random bytes must leave the processor usable.
 */
#include <chrono>
#include <cstring>

#include <gtest/gtest.h>

#include "engine/KalvorAudioProcessor.h"
#include "engine/ParameterIds.h"
#include "engine/SavedStateReload.h"
#include "engine/StateChunkBytes.h"

namespace
{
using saved_state::chunkOf;

// Takes a value in the parameter's units and converts it to the normalised value a host would
// send.
void setParameter (KalvorAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Reads the raw value the audio thread sees, in the parameter's units.
float valueOf (KalvorAudioProcessor& processor, const char* id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

// The sanitizers slow the framework's parser down many times over, its first run in a
// process above all; the bound there only tells seconds from minutes.
#if defined(__has_feature)
 #if __has_feature(address_sanitizer)
  #define KALVOR_SLOWED_BY_SANITIZER 1
 #endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(KALVOR_SLOWED_BY_SANITIZER)
constexpr double longestRestoreMs = 10000.0;
#else
// This is the bound each restore plus save in HugeOrElaborateTextIsDealtWithQuickly must stay
// under.
constexpr double longestRestoreMs = 500.0;
#endif
} // namespace

TEST (StateChunk, LayoutIsMagicLengthOneLineXmlAndAZero)
{
    KalvorAudioProcessor processor;
    const auto chunk = chunkOf (processor);
    const auto* bytes = static_cast<const char*> (chunk.getData());
    // More than 9 bytes means the 8-byte header and the trailing zero leave at least one byte of
    // text.
    ASSERT_GT (chunk.getSize(), 9u);

    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    // The length field counts only the text: the size minus 4 magic bytes, 4 length bytes and the
    // zero. A 300-byte chunk therefore carries 291.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) (chunk.getSize() - 9));
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);

    const juce::String text = juce::String::fromUTF8 (bytes + 8, (int) chunk.getSize() - 9);
    // A space, not a line break, separates the declaration from the root. The next check rejects
    // any carriage return or line feed at all, so the document is one line.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS "));
    EXPECT_TRUE (text.endsWith ("</PARAMETERS>"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
}

TEST (StateChunk, NewInstanceHoldsEveryParameterAtItsDefault)
{
    KalvorAudioProcessor processor;
    const auto chunk = chunkOf (processor);
    const auto xml = juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8,
                                                             (int) chunk.getSize() - 9));
    ASSERT_NE (xml, nullptr);

    EXPECT_EQ (xml->getTagName(), "PARAMETERS");
    // Attribute order is part of the format: presetName comes first, empty in a new instance, then
    // version.
    EXPECT_EQ (xml->getAttributeName (0), "presetName");
    EXPECT_EQ (xml->getAttributeValue (0), "");
    EXPECT_EQ (xml->getAttributeName (1), "version");
    EXPECT_EQ (xml->getAttributeValue (1), "1.0.1");
    // Exactly one PARAM child per parameter, with no extras.
    EXPECT_EQ (xml->getNumChildElements(), 18);

    for (auto* id : parameter_ids::all)
    {
        auto* param = xml->getChildByAttribute ("id", id);
        ASSERT_NE (param, nullptr) << id;
        EXPECT_EQ (param->getTagName(), "PARAM") << id;
        // EXPECT_FLOAT_EQ allows a few units in the last place for the round trip through decimal
        // text.
        EXPECT_FLOAT_EQ ((float) param->getDoubleAttribute ("value"), valueOf (processor, id)) << id;
    }
}

TEST (StateChunk, RoundTripRestoresEveryParameterAndThePresetName)
{
    KalvorAudioProcessor source;
    // One value per id, in parameter_ids::all order. Each one is off its default: every switch is
    // on except SCCOMP, whose default is on. So restoring defaults alone would fail the
    // comparison.
    const float values[] = { -12.3f, 7.5f, -4.2f, 3.3f, 1.0f, 1.0f, 17.1f, 42.0f, 0.0f,
                             1.0f, 9.9f, 0.1f, 5.5f, 1.0f, 77.7f, 1.0f, 1.0f, 1.0f };
    for (size_t i = 0; i < std::size (parameter_ids::all); ++i)
        setParameter (source, parameter_ids::all[i], values[i]);
    source.apvts.state.setProperty ("presetName", "Warm Bus", nullptr);

    KalvorAudioProcessor restored;
    const auto chunk = chunkOf (source);
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());

    for (auto* id : parameter_ids::all)
        EXPECT_FLOAT_EQ (valueOf (restored, id), valueOf (source, id)) << id;
    EXPECT_EQ (restored.apvts.state.getProperty ("presetName").toString(), "Warm Bus");
    // The name must be restored both in the tree and as the preset manager's current preset.
    EXPECT_EQ (restored.presetManager->getCurrentPreset(), "Warm Bus");
}

TEST (StateChunk, MalformedOrForeignChunksChangeNothing)
{
    // The base chunk comes from another instance with INPUT at 9. A case that restored it by
    // mistake would show as INPUT leaving 0.
    const auto valid = [] {
        KalvorAudioProcessor other;
        setParameter (other, "INPUT", 9.0f);
        return chunkOf (other);
    }();

    // Copies the valid chunk and overwrites only the length field. It is written little-endian
    // whatever the machine's byte order.
    auto withLength = [&] (juce::int32 length) {
        auto block = valid;
        juce::ByteOrder::littleEndianInt (block.getData()); // keeps the magic
        auto* bytes = static_cast<char*> (block.getData());
        const auto le = juce::ByteOrder::swapIfBigEndian ((juce::uint32) length);
        std::memcpy (bytes + 4, &le, 4);
        return block;
    };

    // Copies the valid chunk and overwrites only its four magic bytes.
    auto withMagic = [&] (const char* magic) {
        auto block = valid;
        std::memcpy (block.getData(), magic, 4);
        return block;
    };

    // Covers chunks cut short before or at the header, a wrong magic, bad lengths, empty, non-XML
    // or broken text, a root other than PARAMETERS, entity definitions and very deep nesting.
    // Every one must be refused as a whole.
    const struct
    {
        const char* name;
        juce::MemoryBlock chunk;
    } cases[] = {
        { "empty", {} },
        { "magic only", juce::MemoryBlock ("VC2!", 4) },
        { "eight bytes", juce::MemoryBlock (valid.getData(), 8) },
        { "other magic", withMagic ("VC1!") },
        { "length zero", withLength (0) },
        { "length with the top bit set", withLength ((juce::int32) 0x80000010u) },
        { "empty text", state_chunk::withText ("") },
        { "not xml", state_chunk::withText ("this is not xml at all") },
        { "truncated xml", state_chunk::withText ("<PARAMETERS presetName=\"x\" version=\"1.0") },
        { "unbalanced quotes", state_chunk::withText ("<PARAMETERS presetName=\"x><PARAM id=\"INPUT\" value=\"3\"/></PARAMETERS>") },
        { "another root", state_chunk::withText ("<STATE><PARAM id=\"INPUT\" value=\"3\"/></STATE>") },
        { "nested entities", state_chunk::withText ("<!DOCTYPE PARAMETERS [<!ENTITY a \"x\"><!ENTITY b \"&a;&a;\">"
                                            "<!ENTITY c \"&b;&b;\">]><PARAMETERS presetName=\"&c;\">"
                                            "<PARAM id=\"INPUT\" value=\"3\"/></PARAMETERS>") },
        { "nested a hundred thousand deep", state_chunk::withText ("<PARAMETERS>" + juce::String::repeatedString ("<a>", 100000)) },
    };

    for (const auto& c : cases)
    {
        KalvorAudioProcessor processor;
        // A preset name set beforehand shows whether a refused chunk still reset the name.
        processor.apvts.state.setProperty ("presetName", "Kept", nullptr);
        // Comparing the whole tree as XML catches any added, removed or changed property or child.
        const auto before = processor.apvts.copyState().toXmlString();

        processor.setStateInformation (c.chunk.getData(), (int) c.chunk.getSize());

        EXPECT_EQ (processor.apvts.copyState().toXmlString(), before) << c.name;
        EXPECT_EQ (valueOf (processor, "INPUT"), 0.0f) << c.name;
        EXPECT_EQ (processor.presetManager->getCurrentPreset(), "Kept") << c.name;
    }
}

TEST (StateChunk, RootTagIsComparedWithoutCaseAndKeptAsWritten)
{
    KalvorAudioProcessor processor;
    // The root is written as Parameters, with an older version string. Both it and the value
    // inside must be taken.
    const auto chunk = state_chunk::withText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters presetName=\"Lower\" "
                                      "version=\"0.9\"><PARAM id=\"OUTPUT\" value=\"-4.5\"/></Parameters>");
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

    EXPECT_EQ (valueOf (processor, "OUTPUT"), -4.5f);
    // The tree keeps the tag as written instead of renaming it, and the next save writes it back
    // the same way.
    EXPECT_EQ (processor.apvts.state.getType().toString(), "Parameters");
    EXPECT_EQ (processor.apvts.state.getProperty ("version").toString(), "0.9");
    EXPECT_EQ (processor.presetManager->getCurrentPreset(), "Lower");

    const auto again = chunkOf (processor);
    const juce::String text = juce::String::fromUTF8 (static_cast<const char*> (again.getData()) + 8,
                                                      (int) again.getSize() - 9);
    EXPECT_TRUE (text.contains ("<Parameters ")) << text;
}

TEST (StateChunk, BytesAfterTheTextAndOverlongLengthsAreHarmless)
{
    KalvorAudioProcessor source;
    setParameter (source, "TILT", -2.5f);
    auto chunk = chunkOf (source);

    juce::MemoryBlock appended (chunk);
    // 35 is the byte count of this string. Bytes past the trailing zero, even ones shaped like a
    // PARAM element, must leave TILT at -2.5 rather than 4.
    appended.append ("garbage<PARAM id=\"TILT\" value=\"4\"/>", 35);

    KalvorAudioProcessor restored;
    restored.setStateInformation (appended.getData(), (int) appended.getSize());
    EXPECT_EQ (valueOf (restored, "TILT"), -2.5f);

    // A length field larger than the data: the text is read up to the end of the data.
    auto overlong = chunk;
    // 100000 is far beyond the chunk's size, so only the bytes the data actually holds can be read
    // as text.
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 100000);
    std::memcpy (static_cast<char*> (overlong.getData()) + 4, &length, 4);
    KalvorAudioProcessor fromOverlong;
    fromOverlong.setStateInformation (overlong.getData(), (int) overlong.getSize());
    EXPECT_EQ (valueOf (fromOverlong, "TILT"), -2.5f);
}

TEST (StateChunk, HugeOrElaborateTextIsDealtWithQuickly)
{
    // Distinct attribute names cost the framework's parser and the next save time that grows
    // faster than the text (4 MB of them took seconds to parse and minutes to save); deep
    // nesting multiplies what every element costs. The largest texts accepted take a few tens
    // of milliseconds in a release build.
    const auto text = [] (const juce::String& head, auto&& item, const juce::String& tail, int count, size_t bytes) {
        // Appends head, then item(i) while i is below count and the output plus 64 stays under
        // bytes, then tail. With count 1 << 30, the byte budget is what ends the loop.
        juce::MemoryOutputStream out;
        out << head;
        for (int i = 0; i < count && out.getDataSize() + 64 < bytes; ++i)
            out << item (i);
        out << tail;
        return out.toString();
    };
    // Each index gives a unique name through its hex form. For example, i = 26 gives a1a="".
    const auto distinctNames = [] (int i) { return " a" + juce::String::toHexString (i) + "=\"\""; };

    const struct
    {
        const char* name;
        juce::String text;
    } cases[] = {
        { "four megabytes of distinct attribute names", text ("<PARAMETERS", distinctNames, "/>", 1 << 30, 4 << 20) },
        { "deepest nesting, then elements with distinct attribute names",
          text (juce::String::repeatedString ("<a>", 255), [] (int i) { return "<b" + juce::String (i) + " x" + juce::String (i) + "='1' y" + juce::String (i) + "='2'/>"; },
                juce::String::repeatedString ("</a>", 255), 3800, 256 << 10) },
        { "character references", text ("<PARAMETERS presetName=\"", [] (int) { return juce::String ("&#65;"); }, "\"/>", 1 << 30, 256 << 10) },
    };

    for (const auto& c : cases)
    {
        KalvorAudioProcessor processor;
        const auto chunk = state_chunk::withText (c.text);
        // The clock spans both the restore and the save that follows.
        const auto start = std::chrono::steady_clock::now();

        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        const auto saved = chunkOf (processor);

        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_LT (elapsed.count(), longestRestoreMs) << c.name << ": restored and saved again in " << elapsed.count() << " ms";
        // Whether the text was taken or refused, the next save must still produce a chunk with
        // text in it.
        EXPECT_GT (saved.getSize(), 9u) << c.name;
    }
}

TEST (StateChunk, AnyBytesAreSafe)
{
    juce::Random random (1234);
    KalvorAudioProcessor processor;

    for (int round = 0; round < 300; ++round)
    {
        // Block sizes run from 0 to 199 bytes, as nextInt's bound is exclusive.
        juce::MemoryBlock block ((size_t) random.nextInt (200));
        random.fillBitsRandomly (block.getData(), block.getSize());
        // Even rounds of at least 8 bytes get the right magic and a length from 0 to 399, so
        // random text gets past the header check. Odd rounds stay fully random.
        if (round % 2 == 0 && block.getSize() >= 8)
        {
            std::memcpy (block.getData(), "VC2!", 4);
            const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) random.nextInt (400));
            std::memcpy (static_cast<char*> (block.getData()) + 4, &length, 4);
        }
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }
    // One processor takes all 300 blocks in turn. It must come through with its parameter count
    // unchanged.
    EXPECT_EQ (processor.getParameters().size(), 18);
}
