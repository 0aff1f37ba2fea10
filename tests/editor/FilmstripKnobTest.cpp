/*
 * Tests drawRotarySlider of the four filmstrip look-and-feels and their colour sets. WithStrip
 * puts a strip of the test's making into knobImage after the base constructor has run.
 * makeNumberedStrip writes the frame index into the red channel, so one sampled pixel tells which
 * frame was drawn. drawKnob always passes sliderPos 0.3 and a 0 to 1 range. The first test still
 * expects different frames for different slider values, so the frame must follow the slider's own
 * value and range.
 */
#include <gtest/gtest.h>

#include "editor/MyLookAndFeel.h"
#include "editor/MyLookAndFeel2.h"
#include "editor/MyLookAndFeel3.h"
#include "editor/MyLookAndFeel4.h"
#include "editor/MyLookAndFeel5.h"
#include "editor/PixelTools.h"

namespace
{
    // A knob class drawing from a strip of the test's making (or none at all).
    template <typename LookAndFeel>
    struct WithStrip : LookAndFeel
    {
        // Assigning in the body replaces whatever strip the base constructor set; passing an empty
        // image leaves the knob with no strip.
        explicit WithStrip (juce::Image strip) { this->knobImage = strip; }
    };

    // Frame k is filled with red k, so a drawn pixel names its frame.
    juce::Image makeNumberedStrip (int frameSize, int frames = 81)
    {
        // Frame k occupies rows k * frameSize to (k + 1) * frameSize - 1. The image is not
        // cleared, because every frame is filled below.
        juce::Image strip (juce::Image::ARGB, frameSize, frameSize * frames, false);
        juce::Graphics g (strip);

        for (int k = 0; k < frames; ++k)
        {
            // Red values 0 through 80 fit in a uint8. Green and blue are fixed, and the colour is
            // opaque.
            g.setColour (juce::Colour ((juce::uint8) k, 100, 200));
            g.fillRect (0, k * frameSize, frameSize, frameSize);
        }

        return strip;
    }

    // The origin offset lets the tests see pixels drawn at negative coordinates, such as the
    // column at x -1.
    juce::Image drawKnob (juce::LookAndFeel_V4& lookAndFeel, juce::Slider& slider, juce::Rectangle<int> area,
                          juce::Point<int> canvasOrigin = {})
    {
        auto canvas = PixelTools::makeCanvas (120, 120);
        juce::Graphics g (canvas);
        g.setOrigin (canvasOrigin);
        lookAndFeel.drawRotarySlider (g, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                      0.3f, 0.0f, 1.0f, slider);
        return canvas;
    }
}

// The expected frames fit the value's linear place p in the range times 80, rounded up. A value
// 1e-6 above the minimum gives frame 1, 0.24 gives p 0.51, which is 40.8 and becomes 41, and the
// maximum gives 80. The skewed case shows the skew is ignored: 25 in 0 to 100 gives frame 20.
TEST (FilmstripKnob, ShowsTheFrameOfTheValuesLinearPlaceInTheRange)
{
    struct Case
    {
        const char* name;
        double minimum, maximum, skewMidpoint, value;
        int frame;
    };

    const Case cases[] {
        { "minimum",                      -12.0, 12.0, 0.0, -12.0,          0 },
        { "just above the minimum",       -12.0, 12.0, 0.0, -12.0 + 1.0e-6, 1 },
        { "p = 0.5",                      -12.0, 12.0, 0.0, 0.0,            40 },
        { "p = 0.51",                     -12.0, 12.0, 0.0, 0.24,           41 },
        { "maximum",                      -12.0, 12.0, 0.0, 12.0,           80 },
        { "skewed range, p = 0.25",        0.0, 100.0, 10.0, 25.0,          20 },
    };

    // The 54-pixel frames match the square drawn in a 55 by 55 area, so the frame is drawn
    // unscaled and the red value at (27, 27) is exactly k.
    WithStrip<MyLookAndFeel> lookAndFeel (makeNumberedStrip (54));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Slider slider;
        slider.setRange (c.minimum, c.maximum);

        if (c.skewMidpoint > 0.0)
            slider.setSkewFactorFromMidPoint (c.skewMidpoint);

        slider.setValue (c.value, juce::dontSendNotification);

        const auto canvas = drawKnob (lookAndFeel, slider, { 0, 0, 55, 55 });
        EXPECT_EQ (canvas.getPixelAt (27, 27).getRed(), c.frame);
    }
}

// The expected squares are centred in the area and then moved one pixel left. For 55 by 37, the
// side is 36, and x is (55 - 36) / 2 rounded down to 9, minus 1, which gives 8. For the third
// case, y is 7 + (60 - 40) / 2 = 17.
TEST (FilmstripKnob, FillsTheLargestSquareShiftedOnePixelLeft)
{
    struct Case
    {
        juce::Rectangle<int> area;
        juce::Rectangle<int> square;
    };

    const Case cases[] {
        { { 0, 0, 55, 37 }, { 8, 0, 36, 36 } },
        { { 0, 0, 55, 55 }, { -1, 0, 54, 54 } },
        { { 3, 7, 40, 60 }, { 2, 17, 40, 40 } },
    };

    // Drawn with a margin so that the square's column at -1 shows.
    const juce::Point<int> margin (4, 4);

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("drawing area " + c.area.toString());
        juce::Slider slider;
        slider.setRange (0.0, 1.0);

        // A strip whose frames have the square's own size is drawn without resampling,
        // so its edges are exact.
        WithStrip<MyLookAndFeel2> lookAndFeel (makeNumberedStrip (c.square.getWidth()));
        // The margin is applied as the drawing origin, so every expected square is shifted by it.
        const auto canvas = drawKnob (lookAndFeel, slider, c.area, margin);

        EXPECT_EQ (PixelTools::drawnBounds (canvas), c.square + margin);
    }
}

// Uses the class's own embedded strip, which has 100-pixel frames and must be scaled down into the
// 54-pixel square.
TEST (FilmstripKnob, ScalesTheEmbeddedFrameIntoTheSquare)
{
    MyLookAndFeel lookAndFeel;
    juce::Slider slider;
    slider.setRange (0.0, 1.0);

    const auto canvas = drawKnob (lookAndFeel, slider, { 0, 0, 55, 55 });
    // The square starts at x -1, which is off this canvas, so only 53 columns can show. The opaque
    // centre shows that a frame was actually drawn.
    EXPECT_TRUE (juce::Rectangle<int> (0, 0, 53, 54).contains (PixelTools::drawnBounds (canvas)));
    EXPECT_EQ (canvas.getPixelAt (26, 27).getAlpha(), 255) << "the knob's centre";
}

// With an empty strip, MyLookAndFeel draws white "No Image" text inside a small central rectangle,
// and the other three classes draw nothing.
TEST (FilmstripKnob, WithoutAStripOnlyTheLargeKnobSaysNoImage)
{
    juce::Slider slider;
    slider.setRange (0.0, 1.0);
    const juce::Rectangle<int> area (0, 0, 55, 37);

    WithStrip<MyLookAndFeel> large ({});
    const auto text = drawKnob (large, slider, area);
    const auto white = PixelTools::boundsWhere (text, [] (juce::Colour c) { return c.getAlpha() > 128; });

    EXPECT_FALSE (white.isEmpty()) << "no \"No Image\" text";
    EXPECT_TRUE (juce::Rectangle<int> (18, 18, 21, 19).contains (PixelTools::drawnBounds (text)))
        << "text drawn at " << PixelTools::drawnBounds (text).toString();
    EXPECT_TRUE (PixelTools::boundsWhere (text, [] (juce::Colour c)
                 {
                     // Each drawn pixel is made opaque before the comparison, so faint
                     // anti-aliased edges still pass as long as their colour is near white.
                     return c.getAlpha() > 0 && ! PixelTools::isCloseTo (c.withAlpha ((juce::uint8) 255), juce::Colours::white);
                 }).isEmpty()) << "text not white";

    WithStrip<MyLookAndFeel2> silver ({});
    WithStrip<MyLookAndFeel3> teal ({});
    WithStrip<MyLookAndFeel4> cream ({});

    for (auto* lookAndFeel : std::initializer_list<juce::LookAndFeel_V4*> { &silver, &teal, &cream })
        EXPECT_TRUE (PixelTools::drawnBounds (drawKnob (*lookAndFeel, slider, area)).isEmpty());
}

// MyLookAndFeel must have a fully transparent combo background and button colour (alpha 0). The
// other three must share one set of opaque values, and all four share the popup-menu and
// button-text colours.
TEST (FilmstripKnob, ColourSetsMakeTheLargeKnobsControlsSeeThrough)
{
    struct Case
    {
        const char* name;
        std::unique_ptr<juce::LookAndFeel> lookAndFeel;
        juce::uint32 comboBackground, bubbleOutline, buttonColour;
    };

    Case cases[] {
        { "MyLookAndFeel",  std::make_unique<MyLookAndFeel>(),  0x00000000, 0xff008000, 0x00000000 },
        { "MyLookAndFeel2", std::make_unique<MyLookAndFeel2>(), 0xff151316, 0xff999999, 0xff151316 },
        { "MyLookAndFeel3", std::make_unique<MyLookAndFeel3>(), 0xff151316, 0xff999999, 0xff151316 },
        { "MyLookAndFeel4", std::make_unique<MyLookAndFeel4>(), 0xff151316, 0xff999999, 0xff151316 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.lookAndFeel->findColour (juce::ComboBox::backgroundColourId).getARGB(), c.comboBackground);
        EXPECT_EQ (c.lookAndFeel->findColour (juce::BubbleComponent::outlineColourId).getARGB(), c.bubbleOutline);
        EXPECT_EQ (c.lookAndFeel->findColour (juce::TextButton::buttonColourId).getARGB(), c.buttonColour);
        EXPECT_EQ (c.lookAndFeel->findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xffb6b6b6u);
        EXPECT_EQ (c.lookAndFeel->findColour (juce::TextButton::textColourOffId).getARGB(), 0xffe1e1e1u);
    }

    // The fader's look-and-feel keeps the framework's colours.
    MyLookAndFeel5 fader;
    // A plain LookAndFeel_V4 supplies the framework's default colour for comparison.
    juce::LookAndFeel_V4 plain;
    EXPECT_EQ (fader.findColour (juce::ComboBox::backgroundColourId), plain.findColour (juce::ComboBox::backgroundColourId));
}
