// processBlock of the whole chain at 48 kHz stereo in 512-sample blocks, with every
// section on, with each section alone, bypassed and at the defaults; and the reference
// biquad cascade that the chain's cost is quoted against.

#include <chrono>
#include <initializer_list>
#include <utility>

#include <benchmark/benchmark.h>

#include "BenchSignal.h"
#include "FrameCosts.h"
#include "ReferenceBiquads.h"
#include "engine/KalvorAudioProcessor.h"

namespace
{
using Setting = std::pair<const char*, float>;
using Clock = std::chrono::steady_clock;

// Each pair is a parameter ID and a value in that parameter's own units.
const std::initializer_list<Setting> equaliser { { "EQBYPASS", 1.0f }, { "FILTER", 1.0f }, { "EQ", 3.0f },
                                                 { "TILT", -2.0f } };
const std::initializer_list<Setting> compressor { { "COMPBYPASS", 1.0f }, { "COMP", 10.0f }, { "SCCOMP", 1.0f },
                                                  { "COMPDW", 80.0f } };
const std::initializer_list<Setting> harmonic { { "DISTORBYPASS", 1.0f }, { "TRIODE", 5.0f }, { "PENTODE", 5.0f },
                                                { "TAPE", 5.0f }, { "PARALLEL", 1.0f }, { "BLEND", 60.0f } };

// convertTo0to1 maps a value in the parameter's own units into the normalised range that
// setValueNotifyingHost takes.
void apply (KalvorAudioProcessor& processor, std::initializer_list<Setting> settings)
{
    for (const auto& [id, value] : settings)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
}

// The stereo layout is set before prepareToPlay, so the processor prepares for two channels at 48
// kHz in 512-sample blocks.
void prepareStereo (KalvorAudioProcessor& processor)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    processor.setBusesLayout (layout);
    processor.setRateAndBufferSizeDetails (frame_costs::sampleRate, frame_costs::blockSize);
    processor.prepareToPlay (frame_costs::sampleRate, frame_costs::blockSize);
}

// Times processBlock alone; the copy of the next input block stays outside the clock.
void runChain (benchmark::State& state, const char* name, std::initializer_list<std::initializer_list<Setting>> settings)
{
    KalvorAudioProcessor processor;
    prepareStereo (processor);
    for (const auto& group : settings)
        apply (processor, group);

    const auto signal = makeBenchSignal();
    juce::AudioBuffer<float> block (2, frame_costs::blockSize);
    juce::MidiBuffer midi;
    int position = 0;

    // A second of audio first, so the envelopes and filters are in their running state.
    for (int i = 0; i < 94; ++i)
    {
        // The warm-up also moves the position: after 94 blocks it has wrapped once and stands at
        // 512, so timing starts at the second block of the signal.
        copyNextBlock (signal, block, position);
        processor.processBlock (block, midi);
    }

    double seconds = 0.0;
    long long frames = 0;

    for (auto _ : state)
    {
        copyNextBlock (signal, block, position);
        const auto start = Clock::now();
        processor.processBlock (block, midi);
        // Forces the block's writes to memory before the second clock read, so the compiler cannot
        // move them outside the timed span.
        benchmark::ClobberMemory();
        const auto elapsed = std::chrono::duration<double> (Clock::now() - start).count();
        // With UseManualTime, the library reports only this processBlock span and leaves out the
        // block copy.
        state.SetIterationTime (elapsed);
        // report derives the cost per frame from these totals: for example, 512 frames in 20
        // microseconds is about 39 ns per frame.
        seconds += elapsed;
        frames += frame_costs::blockSize;
    }

    // The library calls this function several times with growing iteration counts, and each call
    // reports; frame_costs keeps the least figure.
    frame_costs::report (state, name, seconds, frames);
}

void runReference (benchmark::State& state)
{
    // No warm-up here, because the cascade starts from zero history and its arithmetic costs the
    // same from the first sample.
    ReferenceBiquads biquads;
    const auto signal = makeBenchSignal();
    juce::AudioBuffer<float> block (2, frame_costs::blockSize);
    int position = 0;
    double seconds = 0.0;
    long long frames = 0;

    for (auto _ : state)
    {
        copyNextBlock (signal, block, position);
        const auto start = Clock::now();
        biquads.process (block.getWritePointer (0), block.getWritePointer (1), block.getNumSamples());
        benchmark::ClobberMemory();
        const auto elapsed = std::chrono::duration<double> (Clock::now() - start).count();
        state.SetIterationTime (elapsed);
        seconds += elapsed;
        frames += frame_costs::blockSize;
    }

    // The name must stay equal to referenceName in BenchMain, which looks it up for the ratio
    // column.
    frame_costs::report (state, "Reference", seconds, frames);
}

void full (benchmark::State& state) { runChain (state, "Full", { equaliser, compressor, harmonic }); }
void equaliserAlone (benchmark::State& state) { runChain (state, "EqOnly", { equaliser }); }
void compressorAlone (benchmark::State& state) { runChain (state, "CompOnly", { compressor }); }
void harmonicAlone (benchmark::State& state) { runChain (state, "HarmonicOnly", { harmonic }); }
// All three sections are set up as in the full chain, then the global bypass is switched on.
void bypassed (benchmark::State& state) { runChain (state, "Bypassed", { equaliser, compressor, harmonic, { { "BYPASS", 1.0f } } }); }
// The empty list leaves every parameter at its default.
void defaults (benchmark::State& state) { runChain (state, "Default", {}); }
} // namespace

// UseManualTime makes each benchmark's reported time the sum of the values passed to
// SetIterationTime.
BENCHMARK (runReference)->Name ("Reference/13BiquadsStereo")->UseManualTime();
BENCHMARK (full)->Name ("Chain/Full")->UseManualTime();
BENCHMARK (equaliserAlone)->Name ("Chain/EqOnly")->UseManualTime();
BENCHMARK (compressorAlone)->Name ("Chain/CompOnly")->UseManualTime();
BENCHMARK (harmonicAlone)->Name ("Chain/HarmonicOnly")->UseManualTime();
BENCHMARK (bypassed)->Name ("Chain/Bypassed")->UseManualTime();
BENCHMARK (defaults)->Name ("Chain/Default")->UseManualTime();
