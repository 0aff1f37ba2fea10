#pragma once

#include "editor/FilmstripKnobLookAndFeel.h"

// The small cream knob of the parallel blend (BLEND).
class MyLookAndFeel4 : public FilmstripKnobLookAndFeel
{
public:
    MyLookAndFeel4();
    ~MyLookAndFeel4() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyLookAndFeel4)
};
