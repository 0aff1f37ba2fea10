/*
 * Pixel helpers for the drawing tests. makeCanvas gives a cleared ARGB image. boundsWhere and
 * drawnBounds give the smallest rectangle covering the pixels that pass a test. isCloseTo compares
 * colours channel by channel.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// Small helpers for the drawing tests: a transparent canvas, and the bounds of the pixels
// that pass a test.
namespace PixelTools
{
    inline juce::Image makeCanvas (int width, int height)
    {
        return juce::Image (juce::Image::ARGB, width, height, true);
    }

    // Returns an empty rectangle when no pixel passes. The first match replaces the default
    // rectangle rather than joining it, so the origin never leaks into the union. For example,
    // matches at (2, 3) and (5, 3) give (2, 3, 4, 1).
    inline juce::Rectangle<int> boundsWhere (const juce::Image& image, const std::function<bool (juce::Colour)>& test)
    {
        juce::Rectangle<int> bounds;
        bool any = false;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (test (image.getPixelAt (x, y)))
                {
                    const juce::Rectangle<int> pixel (x, y, 1, 1);
                    bounds = any ? bounds.getUnion (pixel) : pixel;
                    any = true;
                }

        return bounds;
    }

    inline juce::Rectangle<int> drawnBounds (const juce::Image& image)
    {
        // Any pixel with non-zero alpha counts as drawn, including faint anti-aliased ones.
        return boundsWhere (image, [] (juce::Colour c) { return c.getAlpha() > 0; });
    }

    // Each of red, green, blue and alpha may differ by at most the tolerance, inclusive.
    inline bool isCloseTo (juce::Colour actual, juce::Colour expected, int tolerance = 2)
    {
        return std::abs (actual.getRed() - expected.getRed()) <= tolerance
            && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
            && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance
            && std::abs (actual.getAlpha() - expected.getAlpha()) <= tolerance;
    }
}
