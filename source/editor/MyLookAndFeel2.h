#pragma once

#include "editor/FilmstripKnobLookAndFeel.h"

// The small silver-ring knob of the compressor (COMP, COMPDW).
class MyLookAndFeel2 : public FilmstripKnobLookAndFeel
{
public:
    MyLookAndFeel2();
    ~MyLookAndFeel2() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyLookAndFeel2)
};
