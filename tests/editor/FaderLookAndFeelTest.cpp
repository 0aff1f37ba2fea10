/*
 * Draws MyLookAndFeel5's linear slider onto a transparent 80 by 260 canvas and checks chosen
 * pixels. WithGreenThumb replaces thumbImage with a solid green square so isThumb can find the cap
 * exactly. drawFader gives the slider a blue track colour and a red thumb colour, so the tests can
 * tell which of them the look-and-feel paints. The first test covers the cap and value line of a
 * vertical fader; the second covers two-value, three-value and bar styles.
 */
#include <gtest/gtest.h>

#include "editor/MyLookAndFeel5.h"
#include "editor/PixelTools.h"

namespace
{
    // The value line's colour, compared exactly with drawn pixels.
    const juce::Colour lineColour { 0xff504d4e };
    const juce::Colour testThumbColour { 0xff00ff00 };

    // The fader look-and-feel with a plain green cap, so the cap's pixels are easy to find.
    struct WithGreenThumb : MyLookAndFeel5
    {
        WithGreenThumb()
        {
            // Built uncleared and then filled green, 19 by 19, the size the cap bounds below
            // expect.
            thumbImage = juce::Image (juce::Image::ARGB, 19, 19, false);
            thumbImage.clear (thumbImage.getBounds(), testThumbColour);
        }
    };

    bool isThumb (juce::Colour c) { return c == testThumbColour; }

    // Makes a new look-and-feel and slider on each call; the slider supplies only the style and
    // colours. The area must fit the 80 by 260 canvas: an area at y 10 that is 240 tall ends at
    // 250. The min and max positions default to 0 for single-value styles.
    juce::Image drawFader (juce::Slider::SliderStyle style, juce::Rectangle<int> area,
                           float sliderPos, float minSliderPos = 0.0f, float maxSliderPos = 0.0f)
    {
        WithGreenThumb lookAndFeel;
        juce::Slider slider (style, juce::Slider::NoTextBox);
        slider.setColour (juce::Slider::trackColourId, juce::Colours::blue);
        slider.setColour (juce::Slider::thumbColourId, juce::Colours::red);

        auto canvas = PixelTools::makeCanvas (80, 260);
        juce::Graphics g (canvas);
        lookAndFeel.drawLinearSlider (g, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                      sliderPos, minSliderPos, maxSliderPos, style, slider);
        return canvas;
    }
}

TEST (FaderLookAndFeel, DrawsAValueLineAndTheCapOnA36PixelVerticalFader)
{
    struct Case
    {
        int x;
        float sliderPos;
    };

    // Two left offsets show that the cap's column does not move with x, while the line does.
    for (const auto& c : { Case { 0, 100.6f }, Case { 7, 180.2f } })
    {
        SCOPED_TRACE ("x " + juce::String (c.x) + ", slider position " + juce::String (c.sliderPos));
        const juce::Rectangle<int> area (c.x, 10, 36, 240);
        const auto canvas = drawFader (juce::Slider::LinearVertical, area, c.sliderPos);

        // The cap: unscaled, 9 pixels from the slider's left edge whatever x is.
        EXPECT_EQ (PixelTools::boundsWhere (canvas, isThumb), juce::Rectangle<int> (9, (int) (c.sliderPos - 9.0f), 19, 19));

        // The line: 6 pixels wide around x + 18, from the bottom of the area up to the cap.
        const int y = (area.getBottom() + (int) c.sliderPos) / 2 + 10;
        // y lies part way between the area's bottom and the value. For x 0 and position 100.6,
        // (250 + 100) / 2 + 10 = 185. Columns x + 15 and x + 20 must be line colour and x + 13 and
        // x + 22 transparent, which brackets the six-pixel line.
        EXPECT_EQ (canvas.getPixelAt (c.x + 15, y), lineColour);
        EXPECT_EQ (canvas.getPixelAt (c.x + 20, y), lineColour);
        EXPECT_EQ (canvas.getPixelAt (c.x + 13, y).getAlpha(), 0);
        EXPECT_EQ (canvas.getPixelAt (c.x + 22, y).getAlpha(), 0);
        // Four pixels above the area's bottom, which shows that the line reaches down to the
        // bottom.
        EXPECT_EQ (canvas.getPixelAt (c.x + 18, area.getBottom() - 4), lineColour);
        // For position 100.6 this checks y 86, above the cap's top at 91, so the line must stop at
        // the cap.
        EXPECT_EQ (canvas.getPixelAt (c.x + 18, (int) c.sliderPos - 14).getAlpha(), 0) << "line above the value";
    }
}

TEST (FaderLookAndFeel, OtherStylesDrawPointersOrABarInsteadOfTheCap)
{
    const juce::Rectangle<int> area (0, 0, 36, 240);

    // A two-value slider at positions 120, 200 and 40 must draw no green cap, but must draw red
    // pixels in the thumb colour for its pointers.
    const auto twoValue = drawFader (juce::Slider::TwoValueVertical, area, 120.0f, 200.0f, 40.0f);
    EXPECT_TRUE (PixelTools::boundsWhere (twoValue, isThumb).isEmpty()) << "cap on a two-value slider";
    EXPECT_FALSE (PixelTools::boundsWhere (twoValue, [] (juce::Colour c) { return c == juce::Colours::red; }).isEmpty())
        << "no pointers on a two-value slider";

    const auto threeValue = drawFader (juce::Slider::ThreeValueVertical, area, 120.0f, 200.0f, 40.0f);
    EXPECT_FALSE (PixelTools::boundsWhere (threeValue, isThumb).isEmpty()) << "no cap on a three-value slider";

    // A vertical bar fills (x + 0.5, sliderPos, width - 1, bottom - sliderPos) with the track colour.
    const auto bar = drawFader (juce::Slider::LinearBarVertical, area, 100.0f);
    // A fill from x 0.5 that is 35 wide touches columns 0 through 35 through anti-aliasing, so the
    // drawn bounds are 36 wide. It runs from the value at 100 down to the bottom at 240, which
    // gives a height of 140.
    EXPECT_EQ (PixelTools::drawnBounds (bar), juce::Rectangle<int> (0, 100, 36, 140));
    // The middle column is fully covered, so it shows the track colour exactly.
    EXPECT_EQ (bar.getPixelAt (18, 150), juce::Colours::blue);
    EXPECT_TRUE (PixelTools::boundsWhere (bar, isThumb).isEmpty());
}
