/*
 * Checks the images compiled into BinaryData. Each row of the pictures table must match its file
 * under KALVOR_RESOURCES_DIR byte for byte and decode to the listed size and alpha. The
 * faceplate's alpha must be 0 inside the meter windows and 255 elsewhere, except for a one-pixel
 * ring. Every "Knob Tobel" strip must hold 81 square frames. The last test subclasses each
 * look-and-feel to reach its knobImage and checks that two instances of one class hold the same
 * decoded image rather than two copies.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <BinaryData.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/MyLookAndFeel.h"
#include "editor/MyLookAndFeel2.h"
#include "editor/MyLookAndFeel3.h"
#include "editor/MyLookAndFeel4.h"

namespace
{
    // One row per embedded resource: the file name, the BinaryData bytes and byte count, and the
    // width, height and alpha the decoded image must have.
    struct Picture
    {
        const char* fileName;
        const char* data;
        int size;
        int width, height;
        // True means the decoded image must have no alpha channel; the first test compares
        // hasAlphaChannel with its negation.
        bool opaque;
    };

    // The table must cover every resource, because the first test compares its length with
    // BinaryData::namedResourceListSize. Adding a resource without a row therefore fails there.
    // Rows whose name starts with "Knob Tobel" are also picked up by KnobStripsHold81Frames.
    const Picture pictures[] {
        { "KalvorBackG.png",         BinaryData::KalvorBackG_png,         BinaryData::KalvorBackG_pngSize,         767, 575,  true },
        { "KalvorFondo01.png",       BinaryData::KalvorFondo01_png,       BinaryData::KalvorFondo01_pngSize,       767, 575,  false },
        { "DranekBY.png",            BinaryData::DranekBY_png,            BinaryData::DranekBY_pngSize,            1889, 691, false },
        { "About.png",               BinaryData::About_png,               BinaryData::About_pngSize,               473, 203,  false },
        { "Historia.png",            BinaryData::Historia_png,            BinaryData::Historia_pngSize,            473, 203,  false },
        { "Logo.png",                BinaryData::Logo_png,                BinaryData::Logo_pngSize,                68, 28,    false },
        { "Dranek Peque Knob01.png", BinaryData::Dranek_Peque_Knob01_png, BinaryData::Dranek_Peque_Knob01_pngSize, 10, 10,    false },
        { "Dranek Peque Knob02.png", BinaryData::Dranek_Peque_Knob02_png, BinaryData::Dranek_Peque_Knob02_pngSize, 10, 10,    false },
        { "Dranek Peque Knob03.png", BinaryData::Dranek_Peque_Knob03_png, BinaryData::Dranek_Peque_Knob03_pngSize, 15, 15,    false },
        { "Dranek Peque Knob04.png", BinaryData::Dranek_Peque_Knob04_png, BinaryData::Dranek_Peque_Knob04_pngSize, 15, 15,    false },
        { "Dranek Peque Knob05.png", BinaryData::Dranek_Peque_Knob05_png, BinaryData::Dranek_Peque_Knob05_pngSize, 15, 15,    false },
        { "Dranek Peque Knob06.png", BinaryData::Dranek_Peque_Knob06_png, BinaryData::Dranek_Peque_Knob06_pngSize, 18, 35,    false },
        { "Dranek Peque Knob07.png", BinaryData::Dranek_Peque_Knob07_png, BinaryData::Dranek_Peque_Knob07_pngSize, 18, 35,    false },
        { "Dranek Peque Knob08.png", BinaryData::Dranek_Peque_Knob08_png, BinaryData::Dranek_Peque_Knob08_pngSize, 23, 23,    false },
        { "Knob Tobel.png",          BinaryData::Knob_Tobel_png,          BinaryData::Knob_Tobel_pngSize,          100, 8100, false },
        { "Knob Tobel2.png",         BinaryData::Knob_Tobel2_png,         BinaryData::Knob_Tobel2_pngSize,         50, 4050,  false },
        { "Knob Tobel3.png",         BinaryData::Knob_Tobel3_png,         BinaryData::Knob_Tobel3_pngSize,         50, 4050,  false },
        { "Knob Tobel4.png",         BinaryData::Knob_Tobel4_png,         BinaryData::Knob_Tobel4_pngSize,         50, 4050,  false },
        { "Fader.png",               BinaryData::Fader_png,               BinaryData::Fader_pngSize,               19, 19,    false },
    };

    // Goes through juce::ImageCache, so a picture decoded again while still cached can come back
    // as the already decoded image.
    juce::Image decode (const Picture& picture)
    {
        return juce::ImageCache::getFromMemory (picture.data, picture.size);
    }

    // The faceplate's windows over the meters, inclusive pixel ranges.
    const juce::Rectangle<int> faceplateWindows[] {
        // The faceplate test also accepts any alpha in the one-pixel ring given by expanded (1)
        // around each rectangle, so anti-aliased borders need not be listed here.
        juce::Rectangle<int>::leftTopRightBottom (48, 267, 58, 539),   // input meters
        juce::Rectangle<int>::leftTopRightBottom (707, 267, 718, 539), // output meters
        juce::Rectangle<int>::leftTopRightBottom (455, 372, 591, 377), // gain-reduction meter
    };
}

TEST (EmbeddedImages, EveryPictureIsItsFileAndDecodesToItsSize)
{
    // Keeps the table and the generated resource list the same length.
    EXPECT_EQ (std::size (pictures), (size_t) BinaryData::namedResourceListSize);

    for (const auto& picture : pictures)
    {
        // Every failure inside this iteration is labelled with the file name.
        SCOPED_TRACE (picture.fileName);

        juce::MemoryBlock fileBytes;
        // ASSERT ends the whole test, not just this row, when the file cannot be read.
        ASSERT_TRUE (juce::File (KALVOR_RESOURCES_DIR).getChildFile (picture.fileName).loadFileAsData (fileBytes));
        EXPECT_EQ ((size_t) picture.size, fileBytes.getSize());
        // Compares the file's bytes with the embedded bytes over the file's length, after the size
        // check above.
        EXPECT_EQ (0, std::memcmp (fileBytes.getData(), picture.data, fileBytes.getSize()));

        const auto image = decode (picture);
        // Stops before reading dimensions from an image that failed to decode.
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), picture.width);
        EXPECT_EQ (image.getHeight(), picture.height);
        EXPECT_EQ (image.hasAlphaChannel(), ! picture.opaque);
    }
}

// Walks every pixel of KalvorFondo01.png and counts those whose alpha breaks the rule, then
// expects the count to be zero.
TEST (EmbeddedImages, FaceplateIsTransparentExactlyAtTheMeterWindows)
{
    const auto faceplate = juce::ImageCache::getFromMemory (BinaryData::KalvorFondo01_png, BinaryData::KalvorFondo01_pngSize);
    // Read-only bitmap access gives each pixel's colour directly for the whole image.
    const juce::Image::BitmapData pixels (faceplate, juce::Image::BitmapData::readOnly);
    int wrongPixels = 0;

    for (int y = 0; y < faceplate.getHeight(); ++y)
    {
        for (int x = 0; x < faceplate.getWidth(); ++x)
        {
            const auto alpha = pixels.getPixelColour (x, y).getAlpha();
            bool inWindow = false, onSoftEdge = false;

            for (const auto& window : faceplateWindows)
            {
                // A pixel can be on the soft edge without being inside a window. For example, (47,
                // 300) is left of the input window's left edge 48 but inside its one-pixel
                // expansion.
                inWindow = inWindow || window.contains (x, y);
                onSoftEdge = onSoftEdge || window.expanded (1).contains (x, y);
            }

            // Inside a window the alpha must be exactly 0, even though expanded (1) also contains
            // the pixel. Outside, alpha must be 255 unless the pixel lies on a soft edge, where
            // any alpha passes.
            const bool right = inWindow ? alpha == 0 : (onSoftEdge || alpha == 255);

            // wrongPixels is incremented only for wrong pixels, and only the first five produce
            // messages, so a badly wrong image does not flood the output.
            if (! right && ++wrongPixels <= 5)
                ADD_FAILURE() << "faceplate alpha " << (int) alpha << " at (" << x << ", " << y << ")"
                              << (inWindow ? ", inside a meter window" : ", outside the meter windows");
        }
    }

    EXPECT_EQ (wrongPixels, 0);
}

// Frames are stacked vertically and are square, so integer height / width is the frame count: 8100
// / 100 = 81 and 4050 / 50 = 81.
TEST (EmbeddedImages, KnobStripsHold81Frames)
{
    for (const auto& picture : pictures)
    {
        if (! juce::String (picture.fileName).startsWith ("Knob Tobel"))
            continue;

        SCOPED_TRACE (picture.fileName);
        const auto strip = decode (picture);
        EXPECT_EQ (strip.getHeight() / strip.getWidth(), 81);
    }
}

namespace
{
    // Exposes knobImage through a subclass, so each look-and-feel must keep that member accessible
    // to derived classes.
    template <typename LookAndFeel>
    struct StripOf : LookAndFeel
    {
        const juce::Image& strip() const { return this->knobImage; }
    };

    // Builds two objects of one class and checks the first strip is valid and frameSize wide.
    // juce::Image equality is true only when both refer to the same shared pixel data, so the last
    // check fails if each object decoded its own copy.
    template <typename LookAndFeel>
    void expectSharedStrip (const char* name, int frameSize)
    {
        SCOPED_TRACE (name);
        StripOf<LookAndFeel> first;
        StripOf<LookAndFeel> second;

        ASSERT_TRUE (first.strip().isValid());
        EXPECT_EQ (first.strip().getWidth(), frameSize);
        EXPECT_TRUE (first.strip() == second.strip()) << "the second object decoded its strip again";
    }
}

TEST (EmbeddedImages, LookAndFeelsOfOneClassShareTheirDecodedStrip)
{
    // The frame sizes are the widths given for the Knob Tobel rows in the table: 100 for the first
    // strip, 50 for the other three.
    expectSharedStrip<MyLookAndFeel> ("MyLookAndFeel", 100);
    expectSharedStrip<MyLookAndFeel2> ("MyLookAndFeel2", 50);
    expectSharedStrip<MyLookAndFeel3> ("MyLookAndFeel3", 50);
    expectSharedStrip<MyLookAndFeel4> ("MyLookAndFeel4", 50);
}
