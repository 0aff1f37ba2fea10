#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/KalvorAudioProcessor.h"
#include "presets/TestPresetFolder.h"

// A host saves the project on a worker thread (autosave) while the message thread (the
// test's main thread) loads, saves, steps through and deletes presets and restores a
// project. The suite's ThreadSanitizer build runs this test too (see build.sh).
TEST (StateGuard, AHostMaySaveOnAnyThreadWhilePresetsAreUsed)
{
    const auto unsafe = TestPresetFolder::whyThisHomeIsUnsafe();
    ASSERT_TRUE (unsafe.isEmpty()) << "refusing to touch the preset folder: " << unsafe;
    TestPresetFolder::empty();

    KalvorAudioProcessor processor;
    auto& store = *processor.presetManager;
    auto& input = *processor.apvts.getParameter ("INPUT");

    for (int i = 0; i < 4; ++i)
    {
        input.setValueNotifyingHost (input.convertTo0to1 ((float) i));
        store.savePreset ("P" + juce::String (i));
    }

    juce::MemoryBlock project;
    processor.getStateInformation (project);

    std::atomic<bool> finished { false };
    std::atomic<int> saves { 0 }, unreadable { 0 };

    std::thread host ([&] {
        while (! finished.load())
        {
            juce::MemoryBlock chunk;
            processor.getStateInformation (chunk);

            // Every state saved restores: a refused one would leave the name below.
            KalvorAudioProcessor reopened;
            reopened.apvts.state.setProperty ("presetName", "not restored", nullptr);
            reopened.setStateInformation (chunk.getData(), (int) chunk.getSize());
            if (reopened.presetManager->getCurrentPreset() == "not restored" || reopened.apvts.state.getNumChildren() != 18)
                ++unreadable;

            ++saves;
        }
    });

    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (1500);

    for (int round = 0; std::chrono::steady_clock::now() < end; ++round)
    {
        switch (round % 6)
        {
            case 0: store.loadPreset ("P" + juce::String (round % 4)); break;
            case 1: store.savePreset ("Scratch"); break;
            case 2: store.loadNextPreset(); break;
            case 3: store.loadPreviousPreset(); break;
            case 4: store.deletePreset ("Scratch"); break;
            default: processor.setStateInformation (project.getData(), (int) project.getSize()); break;
        }

        input.setValueNotifyingHost (juce::Random::getSystemRandom().nextFloat());
    }

    finished = true;
    host.join();

    EXPECT_GT (saves.load(), 0);
    EXPECT_EQ (unreadable.load(), 0) << "of " << saves.load() << " saved states";
    TestPresetFolder::empty();
}
