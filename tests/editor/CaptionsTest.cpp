#include <gtest/gtest.h>

#include "editor/FontHelper.h"
#include "editor/MyText.h"
#include "editor/PixelTools.h"

namespace
{
// A pixel of text drawn in this colour. How the edges of small text blend, and whether any
// pixel is covered fully, depends on the framework's version: the pixel need only be mostly
// covered and its colour close.
bool isTextOfColour (juce::Colour pixel, juce::Colour colour)
{
    return pixel.getAlpha() >= 128 && PixelTools::isCloseTo (pixel.withAlpha (colour.getAlpha()), colour, 6);
}
} // namespace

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
                                                   [colour] (juce::Colour c) { return isTextOfColour (c, colour); });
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

TEST (Captions, KeepClearOfTheControlsAndTextsBesideThemWhateverTheTypeface)
{
    struct Typeface
    {
        const char* what;
        std::function<juce::Font (float)> fontOfHeight;
    };

    const Typeface typefaces[] {
        { "the face standing in for Tahoma", [] (float height) { return makeFont ("Tahoma", height); } },
        { "a face half as wide again", [] (float height) { return makeFont ("Tahoma", height).withHorizontalScale (1.5f); } },
    };

    // Where a caption would run into its neighbour: these must stay blank.
    struct Clearance
    {
        const char* what;
        juce::Rectangle<int> area;
    };

    const Clearance clearances[] {
        { "Bypass before its switch at x 584", { 584, 542, 100, 20 } },
        { "OUT before the output fader at x 720", { 720, 547, 47, 20 } },
        { "between Eq and Tilt", { 377, 256, 6, 20 } },
        { "between Tilt and Filter", { 474, 256, 10, 20 } },
        { "between Level and Dry/Wet", { 320, 335, 2, 20 } },
        { "between Dry/Wet and SC Filter", { 379, 335, 3, 20 } },
        { "between Triode and Pentode", { 379, 416, 7, 20 } },
        { "between Pentode and Tape", { 483, 416, 2, 20 } },
    };

    for (const auto& typeface : typefaces)
    {
        SCOPED_TRACE (typeface.what);
        auto canvas = PixelTools::makeCanvas (767, 575);
        {
            juce::Graphics g (canvas);
            MyText::paintCaptions (g, typeface.fontOfHeight);
        }

        for (const auto& clearance : clearances)
        {
            const auto drawn = PixelTools::drawnBounds (canvas.getClippedImage (clearance.area));
            EXPECT_TRUE (drawn.isEmpty()) << clearance.what << ": text drawn at " << (drawn + clearance.area.getPosition()).toString();
        }

        // Narrowed, not dropped or cut: "Bypass" still spans most of its room.
        const auto bypass = PixelTools::drawnBounds (canvas.getClippedImage ({ 540, 542, 44, 20 }));
        EXPECT_GE (bypass.getWidth(), 30) << "Bypass drawn at " << bypass.toString();
    }
}
