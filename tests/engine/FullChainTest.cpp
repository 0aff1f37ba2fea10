#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ProcessorFixture.h"
#include "support/SignalMeasure.h"

using FullChain = ProcessorFixture;

TEST_F (FullChain, EverySectionOnPublishesPlausibleValues)
{
    for (int channels : { 1, 2 })
    {
        SCOPED_TRACE (channels == 1 ? "mono" : "stereo");
        prepare (48000.0, 512, channels);

        for (auto* id : { "EQBYPASS", "COMPBYPASS", "DISTORBYPASS", "FILTER", "PARALLEL" })
            set (id, 1.0f);
        set ("EQ", 4.0f);
        set ("COMP", 15.0f);
        set ("TRIODE", 8.0f);
        set ("PENTODE", 6.0f);
        set ("TAPE", 9.0f);

        juce::Random random (3);
        juce::AudioBuffer<float> buffer (channels, 512);
        double inputRms = 0.0;
        for (int block = 0; block < 200; ++block)
        {
            signal_measure::fillNoise (buffer, random, 0.5f);
            inputRms = buffer.getRMSLevel (0, 0, 512);
            process (buffer);

            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < 512; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (c, i))) << "block " << block;
        }

        // White noise at 0.5 peak is about -10.8 dB RMS; the cross-feed adds a little on stereo.
        EXPECT_NEAR (processor.getInputLevel (0), juce::Decibels::gainToDecibels (inputRms), 0.5);
        EXPECT_GT (processor.getOutputLevel (0), -40.0f);
        EXPECT_LT (processor.getOutputLevel (0), 20.0f);
        // 15 dB of drive into a -25 dB threshold compresses: a clear reduction, never a boost here.
        EXPECT_LT (processor.getGainReduction(), -1.0f);
        EXPECT_GT (processor.getGainReduction(), -30.0f);
        if (channels == 1)
        {
            EXPECT_EQ (processor.getOutputLevel (1), -60.0f);
        }
        else
        {
            EXPECT_GT (processor.getOutputLevel (1), -40.0f);
        }
    }
}

TEST_F (FullChain, EverySectionOnStaysStableAtLowSampleRates)
{
    // At these rates some fixed design frequencies lie at or above Nyquist. Two seconds of
    // noise at -6 dBFS through every section, the side-chain filter and the band limit
    // included: every block finite, bounded, and within 6 dB of its input's level (an
    // unstable side chain would make the compressor drop the signal out).
    for (const auto rate : { 8000.0, 11025.0, 12000.0, 16000.0, 22050.0 })
        for (const int channels : { 1, 2 })
        {
            SCOPED_TRACE (std::to_string (rate) + " Hz, " + (channels == 1 ? "mono" : "stereo"));
            prepare (rate, 512, channels);
            for (auto* id : { "EQBYPASS", "COMPBYPASS", "DISTORBYPASS", "FILTER", "SCCOMP" })
                set (id, 1.0f);
            set ("EQ", 5.0f);
            set ("TILT", 5.0f);
            for (auto* id : { "TRIODE", "PENTODE", "TAPE" })
                set (id, 5.0f);

            juce::Random random (11);
            juce::AudioBuffer<float> buffer (channels, 512);
            for (int block = 0; block < 2 * static_cast<int> (rate) / 512; ++block)
            {
                signal_measure::fillNoise (buffer, random, 0.5f);
                const auto inputDb = juce::Decibels::gainToDecibels (buffer.getRMSLevel (0, 0, 512));
                process (buffer);

                ASSERT_TRUE (signal_measure::allFinite (buffer)) << "block " << block;
                ASSERT_LT (buffer.getMagnitude (0, 512), 2.0f) << "peak, block " << block;
                ASSERT_NEAR (juce::Decibels::gainToDecibels (buffer.getRMSLevel (0, 0, 512)), inputDb, 6.0f)
                    << "level of channel 0, block " << block;
            }
        }
}

// A host may send blocks before it prepares the effect. They must sound as they do once it
// is prepared at the common 44.1 kHz: with every section at its most, an unprepared
// compressor once applied its full drive with no reduction, 40 dB too loud.
TEST (FullChainBeforePreparation, EverySectionAtItsMostSoundsAsAfterPreparingAt44100)
{
    const auto run = [] (bool prepared) {
        KalvorAudioProcessor processor;
        if (prepared)
            processor.prepareToPlay (44100.0, 512);

        for (auto* parameter : processor.getParameters())
        {
            auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*parameter);
            const auto untouched = ranged.paramID == "INPUT" || ranged.paramID == "OUTPUT" || ranged.paramID == "BYPASS";
            ranged.setValueNotifyingHost (untouched ? ranged.getDefaultValue() : 1.0f);
        }

        juce::Random random (11);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        float peak = 0.0f;
        double sumOfSquares = 0.0;

        for (int block = 0; block < 100; ++block)
        {
            signal_measure::fillNoise (buffer, random, 0.5f);
            processor.processBlock (buffer, midi);

            if (block >= 50)
                for (int channel = 0; channel < 2; ++channel)
                {
                    peak = std::max (peak, buffer.getMagnitude (channel, 0, 512));
                    sumOfSquares += std::pow (signal_measure::rms (buffer.getReadPointer (channel), 512), 2.0);
                }
        }

        return std::pair<double, double> { signal_measure::toDb (peak), signal_measure::toDb (std::sqrt (sumOfSquares / 100.0)) };
    };

    const auto [unpreparedPeak, unpreparedRms] = run (false);
    const auto [preparedPeak, preparedRms] = run (true);

    EXPECT_NEAR (unpreparedPeak, preparedPeak, 1.0) << "peak in dBFS";
    EXPECT_NEAR (unpreparedRms, preparedRms, 1.0) << "RMS in dBFS";
}
