/*
 * Supplies the tape stage's side-path high shelf and its main shelf depth: an amount of 10 gives
 * -4 dB.
 */
#include "dsp/TapeStage.h"

#include <cmath>

std::array<float, 6> TapeStage::sideCoefficients (double sampleRate)
{
    return juce::dsp::IIR::ArrayCoefficients<float>::makeHighShelf (sampleRate, 1950.0f, 0.4f,
                                                                    std::pow (10.0f, -0.325f));
}

float TapeStage::shelfDbFor (float amount) noexcept
{
    return -(amount * 4.0f / 10.0f);
}
