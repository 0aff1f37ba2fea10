/*
 * Supplies the triode stage's 40 Hz side high-pass and its shelf depth: an amount of 10 gives -1.3
 * dB.
 */
#include "dsp/TriodeStage.h"

std::array<float, 4> TriodeStage::sideCoefficients (double sampleRate)
{
    return juce::dsp::IIR::ArrayCoefficients<float>::makeFirstOrderHighPass (sampleRate, 40.0f);
}

float TriodeStage::shelfDbFor (float amount) noexcept
{
    return -(amount * 1.3f / 10.0f);
}
