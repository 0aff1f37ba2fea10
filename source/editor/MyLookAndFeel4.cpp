/*
 * Gives the filmstrip knob base the embedded Knob_Tobel4 image with the solid colour set.
 */
#include "editor/MyLookAndFeel4.h"

#include <BinaryData.h>

MyLookAndFeel4::MyLookAndFeel4()
    : FilmstripKnobLookAndFeel (BinaryData::Knob_Tobel4_png, BinaryData::Knob_Tobel4_pngSize, ColourSet::solid)
{
}

MyLookAndFeel4::~MyLookAndFeel4() = default;
