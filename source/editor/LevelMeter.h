#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Gui
{
    // A vertical level bar from -60 dB (empty) to 0 dB (full), filled with a
    // green-yellow-red gradient tied to the component's height. It keeps no history:
    // every paint shows what the supplier returns at that moment.
    class LevelMeter : public juce::Component,
                       public juce::Timer
    {
    public:
        explicit LevelMeter (std::function<float()> supplier);
        ~LevelMeter() override;

        void paint (juce::Graphics&) override;
        void resized() override;

        const juce::ColourGradient& getGradient() const noexcept { return gradient; }

        void timerCallback() override;

    private:
        std::function<float()> valueSupplier;
        juce::ColourGradient gradient;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelMeter)
    };
}
