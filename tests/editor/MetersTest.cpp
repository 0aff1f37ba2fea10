/*
 * Paints the level and gain-reduction meters into transparent canvases and checks the pixels. Each
 * meter is built with a supplier lambda that captures a local variable by reference, so a test
 * changes that variable between paints. The tests require level meters to map -60 to 0 dB linearly
 * onto their height with a green-yellow-red gradient. The gain-reduction meter must show red from
 * the right down to -5 dB. Both must ask their supplier only while painting, with a 90 ms timer
 * running.
 */
#include <gtest/gtest.h>

#include "editor/PixelTools.h"
#include "editor/VerticalMeter1.h"
#include "editor/VerticalMeter2.h"
#include "editor/VerticalMeterGR1.h"

namespace
{
    // The canvas takes the meter's size, so the meter must be sized first. paint is called
    // directly, with no window or message loop.
    juce::Image paintOf (juce::Component& meter)
    {
        auto canvas = PixelTools::makeCanvas (meter.getWidth(), meter.getHeight());
        juce::Graphics g (canvas);
        meter.paint (g);
        return canvas;
    }
}

TEST (LevelMeter, BarRisesFromMinus60To0Decibels)
{
    struct Case
    {
        float level;
        juce::Rectangle<int> bar;
    };

    // The bar rises linearly over 276 pixels between -60 and 0 dB. At -30 dB it is half the
    // height, 138 pixels starting at y 138. At -15 dB it is 0.75 × 276 = 207 pixels starting at y
    // 69. Levels below -60 or above 0 are clamped.
    const Case cases[] {
        { -80.0f, {} },
        { -60.0f, {} },
        { -30.0f, { 0, 138, 4, 138 } },
        { -15.0f, { 0, 69, 4, 207 } },
        { 0.0f,   { 0, 0, 4, 276 } },
        { 6.0f,   { 0, 0, 4, 276 } },
    };

    float level = 0.0f;
    Gui::VerticalMeter1 output ([&level] { return level; });
    Gui::VerticalMeter2 input ([&level] { return level; });

    // Both classes are driven through the LevelMeter base with the same cases.
    for (auto* meter : std::initializer_list<Gui::LevelMeter*> { &output, &input })
    {
        meter->setSize (4, 276);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (meter == &output ? "output" : "input") + " meter at " + juce::String (c.level) + " dB");
            level = c.level;
            const auto canvas = paintOf (*meter);

            EXPECT_EQ (PixelTools::drawnBounds (canvas), c.bar);
            // The opaque pixels must cover exactly the same rectangle as the drawn ones, so the
            // bar has no translucent parts.
            EXPECT_EQ (PixelTools::boundsWhere (canvas, [] (juce::Colour p) { return p.getAlpha() == 255; }), c.bar)
                << "bar not opaque throughout";
        }
    }
}

TEST (LevelMeter, GradientIsGreenYellowRedOverTheWholeHeight)
{
    Gui::VerticalMeter1 meter ([] { return 0.0f; });
    meter.setSize (4, 100);
    // A second resize must rebuild the gradient rather than add to it; the stop count below
    // catches a repeated yellow stop.
    meter.setSize (4, 276);

    const auto& gradient = meter.getGradient();
    EXPECT_EQ (gradient.getNumColours(), 3) << "a resize added a second yellow stop";
    // The gradient runs from the bottom at y 276 up to y 0, green at the bottom and red at the
    // top.
    EXPECT_EQ (gradient.point1, juce::Point<float> (0.0f, 276.0f));
    EXPECT_EQ (gradient.point2, juce::Point<float> (0.0f, 0.0f));
    EXPECT_FALSE (gradient.isRadial);

    const auto full = paintOf (meter);
    EXPECT_TRUE (PixelTools::isCloseTo (full.getPixelAt (2, 275), juce::Colours::green, 3));
    EXPECT_TRUE (PixelTools::isCloseTo (full.getPixelAt (2, 138), juce::Colours::yellow, 3));
    EXPECT_TRUE (PixelTools::isCloseTo (full.getPixelAt (2, 0), juce::Colours::red, 3));
}

TEST (GainReductionMeter, RedGrowsFromTheRightDownToMinus5Decibels)
{
    struct Case
    {
        float gainChange;
        int firstRedColumn;
    };

    // Black covers the meter from the left. At -2.5 dB the cover ends at half of 137, which is
    // 68.5, so column 68 is partly covered and red starts at column 69. At 0 dB or above the meter
    // is all black; at -5 dB or below it is all red.
    const Case cases[] {
        { 3.0f, 137 }, { 0.0f, 137 }, { -2.5f, 69 }, { -5.0f, 0 }, { -10.0f, 0 },
    };

    float gainChange = 0.0f;
    Gui::VerticalMeterGR1 meter ([&gainChange] { return gainChange; });
    meter.setSize (137, 12);

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("gain change " + juce::String (c.gainChange) + " dB");
        gainChange = c.gainChange;
        const auto canvas = paintOf (meter);

        // Column 68 is half covered at -2.5 dB: skip the column where the cover ends.
        for (int x = 0; x < 137; ++x)
        {
            // When the meter is all black, no column is partly covered, so none is skipped.
            if (x == c.firstRedColumn - 1 && c.firstRedColumn != 137)
                continue;

            const auto expected = x < c.firstRedColumn ? juce::Colours::black : juce::Colours::darkred;
            ASSERT_TRUE (PixelTools::isCloseTo (canvas.getPixelAt (x, 6), expected))
                << "column " << x << " is " << canvas.getPixelAt (x, 6).toString();
        }
    }
}

TEST (Meters, AskTheirSupplierOnlyWhenPaintingAndRepaintEvery90ms)
{
    int calls = 0;
    const auto supplier = [&calls] { ++calls; return -20.0f; };

    Gui::VerticalMeter2 level (supplier);
    Gui::VerticalMeterGR1 gainReduction (supplier);
    level.setSize (4, 276);
    gainReduction.setSize (137, 12);
    EXPECT_EQ (calls, 0) << "asked before the first paint";

    for (juce::Timer* timer : std::initializer_list<juce::Timer*> { &level, &gainReduction })
    {
        EXPECT_TRUE (timer->isTimerRunning());
        EXPECT_EQ (timer->getTimerInterval(), 90);
        // Calling the timer callback directly must not query the supplier.
        timer->timerCallback();
    }

    EXPECT_EQ (calls, 0) << "asked by the timer";

    paintOf (level);
    paintOf (gainReduction);
    // One supplier call per paint for each meter.
    EXPECT_EQ (calls, 2);
}
