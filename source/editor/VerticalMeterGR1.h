#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Gui
{
    // The horizontal gain-reduction meter: dark red, covered in black from the left up to
    // the gain change, so the reduction grows from the right edge leftwards; 0 dB shows no
    // red, -5 dB all red.
    class VerticalMeterGR1 : public juce::Component,
                             public juce::Timer
    {
    public:
        explicit VerticalMeterGR1 (std::function<float()> supplier);
        ~VerticalMeterGR1() override;

        void paint (juce::Graphics&) override;

        void timerCallback() override;

    private:
        std::function<float()> valueSupplier;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalMeterGR1)
    };
}
