/*
 * Draws rotary sliders from a vertical strip of square knob frames, decoded through the image
 * cache at construction. It also fills the colours of combo boxes, popup menus, bubbles and text
 * buttons from one of two tables. drawRotarySlider turns the slider's value into a frame index,
 * fits the largest square into the given area and copies that frame into it. If the strip did not
 * decode, it calls drawMissingStrip instead.
 */
#include "editor/FilmstripKnobLookAndFeel.h"

#include <cmath>

namespace
{
    // One colour ID, with the value it gets under each ColourSet.
    struct ColourChoice
    {
        int colourId;
        juce::uint32 solid;
        juce::uint32 seeThrough;
    };

    constexpr ColourChoice colourChoices[] {
        { juce::BubbleComponent::backgroundColourId,            0xff181818, 0xff181818 },
        { juce::BubbleComponent::outlineColourId,               0xff999999, 0xff008000 },
        { juce::ComboBox::backgroundColourId,                   0xff151316, 0x00000000 },
        { juce::ComboBox::outlineColourId,                      0xff999999, 0x00000000 },
        { juce::ComboBox::textColourId,                         0xffe1e1e1, 0xffe1e1e1 },
        { juce::ComboBox::arrowColourId,                        0xffe1e1e1, 0xffe1e1e1 },
        { juce::PopupMenu::backgroundColourId,                  0xffb6b6b6, 0xffb6b6b6 },
        { juce::PopupMenu::textColourId,                        0xff000000, 0xff000000 },
        { juce::PopupMenu::headerTextColourId,                  0xffffffff, 0xffffffff },
        { juce::PopupMenu::highlightedBackgroundColourId,       0xff181818, 0xff181818 },
        { juce::PopupMenu::highlightedTextColourId,             0xffffffff, 0xffffffff },
        { juce::TextButton::buttonColourId,                     0xff151316, 0x00000000 },
        { juce::TextButton::textColourOffId,                    0xffe1e1e1, 0xffe1e1e1 },
    };

    // The frame follows the value's linear place in its range, not the slider's skewed
    // position; ceil keeps frame 0 for exactly the minimum.
    int frameIndexFor (const juce::Slider& slider, int frameCount)
    {
        const double proportion = (slider.getValue() - slider.getMinimum())
                                / (slider.getMaximum() - slider.getMinimum());
        // For 61 frames at a proportion of 0.5, ceil (60 * 0.5) gives frame 30; at 0.01 it gives
        // ceil (0.6) = 1.
        return (int) std::ceil ((double) (frameCount - 1) * proportion);
    }

    // The largest square that fits the area, centred vertically and one pixel left of
    // centre, where the strips' knobs sit best on the faceplate's arcs.
    juce::Rectangle<int> knobSquareFor (int x, int y, int width, int height)
    {
        const float halfWidth = (float) width * 0.5f;
        const float halfHeight = (float) height * 0.5f;
        const float radius = juce::jmin (halfHeight, halfWidth);
        // For a 55 x 55 area the radius is 27.5 and the side is 54, because the radius is
        // truncated before doubling; the square then starts at x - 1, y.
        const int side = 2 * (int) radius;

        return { (int) ((float) x + halfWidth - radius - 1.0f),
                 (int) ((float) y + halfHeight - radius),
                 side, side };
    }
}

FilmstripKnobLookAndFeel::FilmstripKnobLookAndFeel (const void* stripData, int stripSize, ColourSet colourSet)
    : knobImage (juce::ImageCache::getFromMemory (stripData, stripSize))
{
    applyColourSet (colourSet);
}

FilmstripKnobLookAndFeel::~FilmstripKnobLookAndFeel() = default;

void FilmstripKnobLookAndFeel::applyColourSet (ColourSet colourSet)
{
    for (const auto& choice : colourChoices)
        setColour (choice.colourId, juce::Colour (colourSet == ColourSet::solid ? choice.solid : choice.seeThrough));
}

void FilmstripKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                 float, float, float, juce::Slider& slider)
{
    if (knobImage.isNull())
    {
        drawMissingStrip (g, width, height);
        return;
    }

    // Frames are square, so the strip's width is the frame size and height / width is the frame
    // count, truncated.
    const int frameSize = knobImage.getWidth();
    const int frame = frameIndexFor (slider, knobImage.getHeight() / frameSize);
    const auto square = knobSquareFor (x, y, width, height);

    // The source is the frame's square at y = frame * frameSize; false leaves the image's own
    // alpha rather than filling it with the current brush.
    g.drawImage (knobImage, square.getX(), square.getY(), square.getWidth(), square.getHeight(),
                 0, frame * frameSize, frameSize, frameSize, false);
}

// Draws nothing by default, which leaves the slider's area blank.
void FilmstripKnobLookAndFeel::drawMissingStrip (juce::Graphics&, int, int)
{
}
