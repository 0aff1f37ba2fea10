#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "engine/KalvorAudioProcessor.h"

// Every heap allocation that the thread processing a block makes meanwhile is counted, in
// our code or in JUCE's. Other threads are not the audio thread: JUCE 8 starts its timer
// thread when the parameter state first starts a timer, which may fall within a block.
namespace
{
thread_local bool counting = false;
std::atomic<int> allocations { 0 };

void* allocate (std::size_t size)
{
    if (counting)
        allocations.fetch_add (1, std::memory_order_relaxed);

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
// The sized forms are replaced too, whether or not this file's compiler uses them: code
// compiled elsewhere (the test library) may, and must not hand our malloc's memory to
// another allocator. Declared here where <new> does not, as it declares them only where
// this compiler uses them.
#ifndef __cpp_sized_deallocation
void operator delete (void* p, std::size_t) noexcept;
void operator delete[] (void* p, std::size_t) noexcept;
#endif
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

namespace
{
void set (KalvorAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

int allocationsWhileProcessing (KalvorAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    allocations = 0;
    counting = true;
    processor.processBlock (buffer, midi);
    counting = false;
    return allocations.load();
}
} // namespace

TEST (Realtime, ProcessingAllocatesNothingOnceABlockShapeHasBeenSeen)
{
    for (int channels : { 1, 2 })
    {
        SCOPED_TRACE (channels == 1 ? "mono" : "stereo");
        KalvorAudioProcessor processor;
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        ASSERT_TRUE (processor.setBusesLayout (layout));
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);

        for (auto* id : { "EQBYPASS", "COMPBYPASS", "DISTORBYPASS", "FILTER", "PARALLEL" })
            ::set (processor, id, 1.0f);
        ::set (processor, "EQ", 3.0f);
        ::set (processor, "TILT", -2.0f);
        ::set (processor, "COMP", 12.0f);
        ::set (processor, "TRIODE", 7.0f);
        ::set (processor, "PENTODE", 5.0f);
        ::set (processor, "TAPE", 9.0f);

        juce::AudioBuffer<float> buffer (channels, 512);
        juce::Random random (7);
        for (int round = 0; round < 4; ++round)
        {
            for (int channel = 0; channel < channels; ++channel)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (channel, i, random.nextFloat() - 0.5f);

            if (round == 2)
            {
                ::set (processor, "FLIP", 1.0f);
                ::set (processor, "COMP", -5.0f);
            }

            const auto count = allocationsWhileProcessing (processor, buffer);
            if (round > 0)
            {
                EXPECT_EQ (count, 0) << "block " << round;
            }
        }
    }
}
