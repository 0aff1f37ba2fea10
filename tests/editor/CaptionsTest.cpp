#include <gtest/gtest.h>

#include "editor/FontHelper.h"
#include "editor/MyText.h"
#include "editor/PixelTools.h"

TEST (FontHelper, GivesAPlainFontOfAnInstalledTypeface)
{
    const auto installed = juce::Font::findAllTypefaceNames();

    for (const auto* asked : { "Tahoma", "No Such Typeface" })
    {
        SCOPED_TRACE (asked);
        const auto font = makeFont (asked, 13.5f);

        EXPECT_TRUE (installed.contains (font.getTypefaceName(), true) || installed.isEmpty())
            << font.getTypefaceName() << " is not installed";
        EXPECT_FLOAT_EQ (font.getHeight(), 13.5f);
        EXPECT_EQ (font.getStyleFlags(), juce::Font::plain);
        EXPECT_GT (font.getDescent(), 0.0f) << "a typeface without a face of its own";

        // The substitute must draw: an unknown face would leave the text invisible.
        auto canvas = PixelTools::makeCanvas (60, 20);
        juce::Graphics g (canvas);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawFittedText ("Tilt", canvas.getBounds(), juce::Justification::centred, 1, 0.0f);
        EXPECT_FALSE (PixelTools::drawnBounds (canvas).isEmpty());
    }

    if (! installed.isEmpty())
    {
        EXPECT_EQ (resolveTypefaceName (installed[0]), installed[0]);
    }
}

TEST (Captions, PaintTheScalesAndCaptionsInPlace)
{
    MyText captions;
    captions.setBounds (0, 0, 767, 575);

    auto canvas = PixelTools::makeCanvas (767, 575);
    {
        juce::Graphics g (canvas);
        captions.paint (g);
    }

    const juce::Colour light (0xffc6c6cc), dark (0xff57575b);

    struct Region
    {
        const char* name;
        juce::Rectangle<int> area;
        bool darkText;
    };

    const Region regions[] {
        { "GR",                        { 596, 364, 110, 20 }, false },
        { "-5 above the GR meter",     { 419, 349, 80, 20 },  false },
        { "right level scale",         { 614, 260, 80, 285 }, false },
        { "Triode, Pentode and Tape",  { 275, 416, 313, 20 }, true },
        { "OUT",                       { 688, 547, 79, 20 },  false },
    };

    for (const auto& region : regions)
    {
        SCOPED_TRACE (region.name);
        const auto colour = region.darkText ? dark : light;
        const auto text = PixelTools::boundsWhere (canvas.getClippedImage (region.area),
                                                   [colour] (juce::Colour c) { return c == colour; });
        EXPECT_FALSE (text.isEmpty());
    }

    // The right level scale is right-justified, ending at x 694; the left one starts at x 69.
    const auto rightScale = PixelTools::drawnBounds (canvas.getClippedImage ({ 600, 255, 100, 290 }));
    EXPECT_NEAR (rightScale.getRight() + 600, 694, 2);
    const auto leftScale = PixelTools::drawnBounds (canvas.getClippedImage ({ 60, 255, 60, 290 }));
    EXPECT_NEAR (leftScale.getX() + 60, 69, 2);

    // Everything lies within the window; the layer itself is transparent between the texts.
    EXPECT_EQ (canvas.getPixelAt (10, 10).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (383, 500).getAlpha(), 0);
}
