/*
 * Supplies the pentode stage's side-path shelf at 500 Hz from the framework's high-shelf maker,
 * with gain 10^0.06, which is 1.2 dB.
 */
#include "dsp/PentodeStage.h"

#include <cmath>

std::array<float, 6> PentodeStage::sideCoefficients (double sampleRate)
{
    return juce::dsp::IIR::ArrayCoefficients<float>::makeHighShelf (sampleRate, 500.0f, 0.4f,
                                                                    std::pow (10.0f, 0.06f));
}

float PentodeStage::shelfDbFor (float amount) noexcept
{
    // Linear in amount: 10 gives 1.5 dB.
    return amount * 1.5f / 10.0f;
}
