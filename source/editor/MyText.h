#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The fixed texts that are not part of the faceplate picture: the knob and switch
// captions, "IN" and "OUT", and the dB scales beside the level meters and around the
// gain-reduction meter. Covers the whole window; positions are window pixels.
class MyText : public juce::Component
{
public:
    MyText() = default;
    ~MyText() override;

    void paint (juce::Graphics&) override;

    // Draws the texts with the fonts that fontOfHeight makes for each text height: paint asks
    // for Tahoma, a test for whatever face it needs to try.
    static void paintCaptions (juce::Graphics& g, const std::function<juce::Font (float height)>& fontOfHeight);

private:
    static juce::Font fittedToRoom (const juce::Font& font, const juce::String& text, float room);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyText)
};
