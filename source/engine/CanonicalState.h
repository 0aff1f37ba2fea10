#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// What a document read from a host's chunk or a preset file may put into the state: only
// what the plug-in itself writes. The reader accepts documents up to its limits, but the
// writer can make a larger text of the same tree (it escapes newlines, quotes and every
// character beyond ASCII, indents preset files, and the framework adds the parameters a
// document lacks), so unknown elements and attributes or a long escaped text, kept, would
// make the next save one that no instance accepts, and a project would reopen with every
// setting lost. The state keeps the root, its tag as written; its "presetName" and
// "version" texts, cut to a bounded length; and, for each parameter, the node the
// framework takes the parameter's value from, as a "PARAM" node with its "id" and, where
// the document gives one, a "value" that reads as the same number. A state the plug-in
// wrote comes through unchanged, byte for byte.
class CanonicalState
{
public:
    static juce::ValueTree fromDocument (const juce::XmlElement& document,
                                         const juce::AudioProcessorValueTreeState& state);

    // Far beyond any name a preset file can have (a file name has at most 255 bytes).
    static constexpr int longestRootText = 1024;

    // Longer than any number the framework writes for a value (at most 23 characters).
    static constexpr int longestValueText = 32;

private:
    static void keepParameterNode (juce::ValueTree& kept, const juce::ValueTree& node,
                                   const juce::AudioProcessorValueTreeState& state);
    static juce::var valueOf (const juce::var& value, const juce::RangedAudioParameter& parameter);
    static juce::String boundedText (const juce::var& text);
};
