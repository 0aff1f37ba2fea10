/*
 * Gives the filmstrip knob base the embedded Knob_Tobel2 image with the solid colour set.
 */
#include "editor/MyLookAndFeel2.h"

#include <BinaryData.h>

MyLookAndFeel2::MyLookAndFeel2()
    : FilmstripKnobLookAndFeel (BinaryData::Knob_Tobel2_png, BinaryData::Knob_Tobel2_pngSize, ColourSet::solid)
{
}

MyLookAndFeel2::~MyLookAndFeel2() = default;
