#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The INPUT and OUTPUT faders: a value line rising from the bottom of the track with the
// brushed fader cap on it.
class MyLookAndFeel5 : public juce::LookAndFeel_V4
{
public:
    MyLookAndFeel5();
    ~MyLookAndFeel5() override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

protected:
    juce::Image thumbImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyLookAndFeel5)
};
