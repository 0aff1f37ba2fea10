#pragma once

#include "editor/FilmstripKnobLookAndFeel.h"

// The large knob of the equaliser section (EQ, TILT); also draws the About and History buttons and the preset bar.
class MyLookAndFeel : public FilmstripKnobLookAndFeel
{
public:
    MyLookAndFeel();
    ~MyLookAndFeel() override;

protected:
    // Says so in place of the knob, so a broken build shows at a glance.
    void drawMissingStrip (juce::Graphics&, int width, int height) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyLookAndFeel)
};
