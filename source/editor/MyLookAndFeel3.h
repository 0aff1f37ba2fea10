#pragma once

#include "editor/FilmstripKnobLookAndFeel.h"

// The small teal knob of the harmonic section (TRIODE, PENTODE, TAPE).
class MyLookAndFeel3 : public FilmstripKnobLookAndFeel
{
public:
    MyLookAndFeel3();
    ~MyLookAndFeel3() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyLookAndFeel3)
};
