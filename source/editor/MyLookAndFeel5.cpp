/*
 * Draws linear sliders as a thick rounded value line in a fixed grey, with the embedded fader
 * image laid over it as the cap. The style helpers below sort the slider styles into the branches
 * of drawLinearSlider. Bar styles get a plain rectangle in the slider's track colour. Two- and
 * three-value styles stroke the line between their positions and add the inherited pointers. The
 * fader image is loaded once in the constructor and reused on every paint.
 */
#include "editor/MyLookAndFeel5.h"

#include <BinaryData.h>

namespace
{
    using Style = juce::Slider::SliderStyle;

    // Only these four count as horizontal; every other style, rotary ones included, takes the
    // vertical branches below.
    bool isHorizontalStyle (Style style)
    {
        return style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar
            || style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal;
    }

    bool isTwoValueStyle (Style style)
    {
        return style == juce::Slider::TwoValueHorizontal || style == juce::Slider::TwoValueVertical;
    }

    bool isThreeValueStyle (Style style)
    {
        return style == juce::Slider::ThreeValueHorizontal || style == juce::Slider::ThreeValueVertical;
    }

    bool isBarStyle (Style style)
    {
        return style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical;
    }

    const juce::Colour valueLineColour { 0xff504d4e };
    const juce::Colour thumbColour { 0xffbec7d5 };
}

MyLookAndFeel5::MyLookAndFeel5()
    : thumbImage (juce::ImageCache::getFromMemory (BinaryData::Fader_png, BinaryData::Fader_pngSize))
{
}

MyLookAndFeel5::~MyLookAndFeel5() = default;

void MyLookAndFeel5::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                       float sliderPos, float minSliderPos, float maxSliderPos,
                                       juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const bool horizontal = isHorizontalStyle (style);

    // A bar fills from the left edge to the value, or from the value down to the bottom, inset
    // half a pixel on its thin sides: with x 0 and sliderPos 120 it is 120 pixels long.
    if (isBarStyle (style))
    {
        g.setColour (slider.findColour (juce::Slider::trackColourId));
        g.fillRect (horizontal ? juce::Rectangle<float> ((float) x, (float) y + 0.5f, sliderPos - (float) x, (float) height - 1.0f)
                               : juce::Rectangle<float> ((float) x + 0.5f, sliderPos, (float) width - 1.0f, (float) (y + height) - sliderPos));
        return;
    }

    const bool twoValue = isTwoValueStyle (style);
    const bool threeValue = isThreeValueStyle (style);
    // A quarter of the slider's thickness, capped at 6: a 36-pixel-wide vertical fader gives 9, so
    // 6.
    const float trackWidth = juce::jmin (0.25f * (float) (horizontal ? height : width), 6.0f);
    const float midX = (float) x + 0.5f * (float) width;
    const float midY = (float) y + 0.5f * (float) height;

    const juce::Point<float> trackStart = horizontal ? juce::Point<float> ((float) x, midY)
                                                     : juce::Point<float> (midX, (float) (y + height));

    // The two- and three-value points are taken from the slider's origin, as the track's
    // positions are.
    const auto pointAt = [&] (float position)
    {
        return horizontal ? juce::Point<float> (position, 0.5f * (float) height)
                          : juce::Point<float> (0.5f * (float) width, position);
    };

    juce::Path valueLine;

    // Two-value styles run the line between both ends; three-value ones run it from the minimum to
    // the current value.
    if (twoValue || threeValue)
    {
        valueLine.startNewSubPath (pointAt (minSliderPos));
        valueLine.lineTo (pointAt (twoValue ? maxSliderPos : sliderPos));
    }
    else
    {
        valueLine.startNewSubPath (trackStart);
        valueLine.lineTo (horizontal ? juce::Point<float> (sliderPos, midY) : juce::Point<float> (midX, sliderPos));
    }

    g.setColour (valueLineColour);
    g.strokePath (valueLine, juce::PathStrokeType (trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    if (! twoValue)
    {
        // The cap sits at a fixed distance from the slider's left edge: on the 36-pixel
        // faders that centres it on the value line.
        g.setColour (thumbColour);
        // The cap is centred on sliderPos using integer halving: a 30-pixel-tall cap at sliderPos
        // 100 has its top at 85.
        g.drawImageAt (thumbImage, thumbImage.getWidth() / 2,
                       (int) (sliderPos - (float) (thumbImage.getHeight() / 2)));
    }

    if (twoValue || threeValue)
    {
        // The minimum pointer sits on the near side of the track, clamped so it starts at 0 or
        // beyond. The maximum pointer sits on the far side, clamped so it ends inside the slider.
        const float pointerRadius = juce::jmin (0.4f * (float) (horizontal ? height : width), trackWidth);
        const float diameter = 2.0f * trackWidth;
        const auto pointerColour = slider.findColour (juce::Slider::thumbColourId);

        if (horizontal)
        {
            drawPointer (g, minSliderPos - pointerRadius, juce::jmax (0.0f, midY - diameter), diameter, pointerColour, 2);
            drawPointer (g, maxSliderPos - trackWidth, juce::jmin (midY, (float) (y + height) - diameter), diameter, pointerColour, 4);
        }
        else
        {
            drawPointer (g, juce::jmax (0.0f, midX - diameter), minSliderPos - trackWidth, diameter, pointerColour, 1);
            drawPointer (g, juce::jmin (midX, (float) (x + width) - diameter), maxSliderPos - pointerRadius, diameter, pointerColour, 3);
        }
    }
}
