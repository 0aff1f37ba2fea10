#pragma once

#include "editor/LevelMeter.h"

namespace Gui
{
    // The input level meters (one per channel).
    class VerticalMeter2 : public LevelMeter
    {
    public:
        using LevelMeter::LevelMeter;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalMeter2)
    };
}
