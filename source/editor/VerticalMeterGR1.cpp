/*
 * Repaints every 90 ms from its timer and asks the supplier for the gain change on each paint, so
 * the supplier is called once per repaint.
 */
#include "editor/VerticalMeterGR1.h"

namespace Gui
{
    VerticalMeterGR1::VerticalMeterGR1 (std::function<float()> supplier)
        : valueSupplier (std::move (supplier))
    {
        startTimer (90);
    }

    VerticalMeterGR1::~VerticalMeterGR1()
    {
        stopTimer();
    }

    void VerticalMeterGR1::paint (juce::Graphics& g)
    {
        const float gainChange = valueSupplier();
        const float width = (float) getWidth();
        const float height = (float) getHeight();
        constexpr float cornerSize = 0.1f;

        g.setColour (juce::Colours::darkred);
        g.fillRoundedRectangle (0.0f, 0.0f, width, height, cornerSize);

        // -2 dB maps to 0.6 of the width covered in black, leaving the right 40 % red; anything
        // above 0 dB is capped at full cover.
        const float coverWidth = juce::jmin (width, juce::jmap (gainChange, -5.0f, 0.0f, 0.0f, width));
        g.setColour (juce::Colours::black);
        g.fillRoundedRectangle (0.0f, 0.0f, coverWidth, height, cornerSize);
    }

    void VerticalMeterGR1::timerCallback()
    {
        repaint();
    }
}
