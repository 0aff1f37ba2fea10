/*
 * Gives the filmstrip knob base the embedded Knob_Tobel3 image with the solid colour set.
 */
#include "editor/MyLookAndFeel3.h"

#include <BinaryData.h>

MyLookAndFeel3::MyLookAndFeel3()
    : FilmstripKnobLookAndFeel (BinaryData::Knob_Tobel3_png, BinaryData::Knob_Tobel3_pngSize, ColourSet::solid)
{
}

MyLookAndFeel3::~MyLookAndFeel3() = default;
