#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Draws a rotary slider as one frame of a vertical filmstrip: N = height / width square
// frames stacked top to bottom, frame 0 at the minimum and frame N - 1 at the maximum.
// The knob classes differ only in their strip, their colour set and what they draw when
// the strip is missing.
class FilmstripKnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // solid: dark filled combo boxes and buttons; seeThrough: combo boxes and text buttons
    // without fill or outline, so the faceplate behind them shows.
    enum class ColourSet
    {
        solid,
        seeThrough
    };

    ~FilmstripKnobLookAndFeel() override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

protected:
    FilmstripKnobLookAndFeel (const void* stripData, int stripSize, ColourSet);

    // Called in place of the knob when the strip could not be decoded.
    virtual void drawMissingStrip (juce::Graphics&, int width, int height);

    juce::Image knobImage;

private:
    void applyColourSet (ColourSet);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmstripKnobLookAndFeel)
};
