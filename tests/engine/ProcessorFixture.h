/*
 * Holds one processor for the tests to drive. prepare gives it a matching mono or stereo bus
 * layout, set moves parameters in their own units, makeBlock builds repeatable sine test blocks,
 * and process runs a block with an empty MIDI buffer. prepare must run before process, and tests
 * call it again whenever the rate, block size or channel count changes.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/KalvorAudioProcessor.h"

// A processor prepared the way a host prepares it, with helpers to set parameters
// and run blocks.
class ProcessorFixture : public ::testing::Test
{
protected:
    void prepare (double rate, int blockSize, int channels)
    {
        // Input and output get the same set, because the processor accepts only mono to mono and
        // stereo to stereo.
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        ASSERT_TRUE (processor.setBusesLayout (layout));
        // Stores the rate and block size first, so the processor already reports them when
        // prepareToPlay runs.
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
    }

    // Sets a parameter in its own units, as host automation would.
    void set (const char* id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);
        // The host works in normalised values, so the value is converted first. For example, EQ 3
        // in its -5 to 5 range becomes 0.8.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    // Channel 0 gets left·sin(0.01(i+1)) and channel 1 gets right·cos(0.013(i+1)). The i+1 makes
    // the first left sample non-zero.
    static juce::AudioBuffer<float> makeBlock (int channels, int samples, float left, float right = 0.0f)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        for (int i = 0; i < samples; ++i)
        {
            buffer.setSample (0, i, left * std::sin (0.01f * (float) (i + 1)));
            if (channels > 1)
                buffer.setSample (1, i, right * std::cos (0.013f * (float) (i + 1)));
        }
        return buffer;
    }

    KalvorAudioProcessor processor;
};
