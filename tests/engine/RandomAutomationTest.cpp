#include <cmath>
#include <string>

#include "engine/ProcessorFixture.h"
#include "support/SignalMeasure.h"

namespace
{
const char* const continuousIds[] = { "INPUT", "OUTPUT", "EQ", "TILT", "COMP", "COMPDW", "TRIODE", "PENTODE", "TAPE",
                                      "BLEND" };
const char* const switchIds[] = { "FILTER", "SCCOMP", "PARALLEL", "FLIP" };

// A normalised value that lands on either end of the range half of the time, where the
// loudest and the most extreme settings are.
float jumpTarget (juce::Random& random)
{
    const auto choice = random.nextInt (4);
    return choice == 0 ? 0.0f : choice == 1 ? 1.0f : random.nextFloat();
}

// A block length from 1 to 8192 samples, spread evenly over the powers of two.
int blockLength (juce::Random& random)
{
    const auto octave = random.nextInt (14);
    return juce::jlimit (1, 8192, (1 << octave) + random.nextInt (1 << octave));
}

// Noise at a level from -60 to 0 dBFS, or a full-scale sine now and then.
void fillInput (juce::AudioBuffer<float>& buffer, juce::Random& random, double rate)
{
    if (random.nextInt (4) == 0)
    {
        signal_measure::fillSine (buffer, 20.0 + random.nextFloat() * 0.45 * rate, rate, 1.0f);
        return;
    }

    signal_measure::fillNoise (buffer, random, juce::Decibels::decibelsToGain (-60.0f * random.nextFloat()));
}
} // namespace

using RandomAutomation = ProcessorFixture;

// Every section on and every other parameter jumping to a new value at every block, at
// every rate from 8 to 192 kHz, with blocks of 1 to 8192 samples against a prepared 512:
// the output is always finite.
TEST_F (RandomAutomation, EveryParameterJumpingEveryBlockKeepsTheOutputFinite)
{
    juce::Random random (20240613);

    for (const auto rate : { 8000.0, 11025.0, 12000.0, 16000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const int channels : { 1, 2 })
        {
            SCOPED_TRACE (std::to_string (rate) + " Hz, " + (channels == 1 ? "mono" : "stereo"));
            prepare (rate, 512, channels);
            for (auto* id : { "EQBYPASS", "COMPBYPASS", "DISTORBYPASS" })
                set (id, 1.0f);

            for (int block = 0; block < 80; ++block)
            {
                for (auto* id : continuousIds)
                    processor.apvts.getParameter (id)->setValueNotifyingHost (jumpTarget (random));
                for (auto* id : switchIds)
                    set (id, random.nextBool() ? 1.0f : 0.0f);

                juce::AudioBuffer<float> buffer (channels, blockLength (random));
                fillInput (buffer, random, rate);
                process (buffer);

                ASSERT_TRUE (signal_measure::allFinite (buffer))
                    << "block " << block << " of " << buffer.getNumSamples() << " samples";
            }
        }
}
