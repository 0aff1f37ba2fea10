/*
 * Implements the bar: a 90 ms timer repaints it, each paint asks the supplier for a dB level, and
 * the filled share of the height grows from the bottom under a gradient rebuilt on each resize.
 */
#include "editor/LevelMeter.h"

namespace Gui
{
    LevelMeter::LevelMeter (std::function<float()> supplier)
        : valueSupplier (std::move (supplier))
    {
        startTimer (90);
    }

    LevelMeter::~LevelMeter()
    {
        stopTimer();
    }

    void LevelMeter::paint (juce::Graphics& g)
    {
        const float level = valueSupplier();
        const float width = (float) getWidth();
        const float height = (float) getHeight();

        g.setGradientFill (gradient);

        // No lower bound: below -60 dB the height is negative and nothing is drawn.
        const float barHeight = juce::jmin (height, juce::jmap (level, -60.0f, 0.0f, 0.0f, height));
        g.fillRect (juce::Rectangle<float> (0.0f, height - barHeight, width, barHeight));
    }

    void LevelMeter::resized()
    {
        const float height = (float) getHeight();

        gradient = juce::ColourGradient (juce::Colours::green, 0.0f, height, juce::Colours::red, 0.0f, 0.0f, false);
        gradient.addColour (0.5, juce::Colours::yellow);
    }

    void LevelMeter::timerCallback()
    {
        repaint();
    }
}
