/*
 * Builds the effect's parameter layout: ten continuous controls, each snapped to the shared 0.1
 * step, and eight on/off switches made as SwitchParameter. They are added one by one, so the order
 * of the add calls is the order a host sees.
 */
#include "engine/ParameterLayout.h"

#include "engine/FiniteRange.h"
#include "engine/SwitchParameter.h"

namespace
{
// The single-precision value nearest 0.1: the step every continuous control snaps to.
constexpr float valueInterval = 0.1f;

// A host's value that is not a number becomes the parameter's default.
std::unique_ptr<juce::AudioParameterFloat> makeFloat (const char* id, const char* name, float start, float end,
                                                      float defaultValue)
{
    // Every parameter carries version hint 1 with its ID. The default goes both into the range and
    // to the parameter itself, so the two agree.
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name,
                                                         finiteRange (start, end, valueInterval, defaultValue),
                                                         defaultValue);
}

std::unique_ptr<juce::AudioParameterBool> makeSwitch (const char* id, const char* name, bool defaultValue)
{
    return std::make_unique<SwitchParameter> (juce::ParameterID { id, 1 }, name, defaultValue);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Moving or inserting an entry changes the indices a host sees. With the 0.1 step, Input's
    // range from -15 to 15 holds 301 values.
    layout.add (makeFloat ("INPUT", "Input", -15.0f, 15.0f, 0.0f));
    layout.add (makeFloat ("OUTPUT", "Output", -15.0f, 15.0f, 0.0f));
    layout.add (makeFloat ("EQ", "Eq", -5.0f, 5.0f, 0.0f));
    layout.add (makeFloat ("TILT", "Tilt Eq", -5.0f, 5.0f, 0.0f));
    layout.add (makeSwitch ("FILTER", "Filter", false));
    layout.add (makeSwitch ("EQBYPASS", "EQ Bypass", false));
    layout.add (makeFloat ("COMP", "Compressor", -20.0f, 20.0f, 0.0f));
    layout.add (makeFloat ("COMPDW", "Dry/Wet Compressor", 0.0f, 100.0f, 100.0f));
    // The only switch that starts switched on.
    layout.add (makeSwitch ("SCCOMP", "Side Chain Compressor", true));
    layout.add (makeSwitch ("COMPBYPASS", "Compressor Bypass", false));
    layout.add (makeFloat ("TRIODE", "Triode", 0.0f, 10.0f, 0.0f));
    layout.add (makeFloat ("PENTODE", "Pentode", 0.0f, 10.0f, 0.0f));
    layout.add (makeFloat ("TAPE", "Tape", 0.0f, 10.0f, 0.0f));
    layout.add (makeSwitch ("DISTORBYPASS", "Harmonic Bypass", false));
    // Starts at 50, halfway across its range, unlike Dry/Wet Compressor, which starts at the top
    // of its range, 100.
    layout.add (makeFloat ("BLEND", "Parallel Blend", 0.0f, 100.0f, 50.0f));
    layout.add (makeSwitch ("PARALLEL", "To Parallel blend", false));
    layout.add (makeSwitch ("FLIP", "Flip 1-2", false));
    layout.add (makeSwitch ("BYPASS", "BYPASS", false));

    return layout;
}
