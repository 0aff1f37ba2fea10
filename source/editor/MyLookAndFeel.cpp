/*
 * Gives the filmstrip knob base the embedded Knob_Tobel image and the seeThrough colours, and
 * draws a white "No Image" label in place of a missing strip.
 */
#include "editor/MyLookAndFeel.h"

#include <BinaryData.h>

MyLookAndFeel::MyLookAndFeel()
    : FilmstripKnobLookAndFeel (BinaryData::Knob_Tobel_png, BinaryData::Knob_Tobel_pngSize, ColourSet::seeThrough)
{
}

MyLookAndFeel::~MyLookAndFeel() = default;

void MyLookAndFeel::drawMissingStrip (juce::Graphics& g, int width, int height)
{
    g.setColour (juce::Colour (0xffffffff));

    // Measured from the slider's origin, whatever its drawing area.
    const juce::Rectangle<float> area ((float) width * 0.65f * 0.5f + 1.0f, (float) height * 0.5f,
                                       (float) width * 0.35f, (float) height * 0.5f);
    // At 100 by 100 pixels the label box spans x 33 to 69 and y 50 to 100, and the text stays on
    // one line.
    g.drawFittedText ("No Image", area.getSmallestIntegerContainer(), juce::Justification::centred, 1, 0.0f);
}
