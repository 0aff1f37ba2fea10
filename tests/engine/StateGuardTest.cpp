#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/KalvorAudioProcessor.h"
#include "engine/StateChunkBytes.h"
#include "presets/PresetPanel.h"
#include "presets/TestPresetFolder.h"

// A host saves the project on one worker thread (autosave) and restores projects on
// another (validators and some hosts do), while the message thread (the test's main
// thread) loads, saves, steps through and deletes presets, restores a project and builds
// and uses the preset bar, which reads the current name. The suite's ThreadSanitizer build
// runs this test too (see build.sh).
TEST (StateGuard, AHostMaySaveAndRestoreOnAnyThreadWhilePresetsAreUsed)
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

    // Projects as a host may hand them over: this one, others with other names, and ones refused.
    const juce::MemoryBlock restores[] = {
        project,
        state_chunk::withText ("<PARAMETERS presetName=\"Restored\"><PARAM id=\"INPUT\" value=\"5\"/></PARAMETERS>"),
        state_chunk::withText ("<Parameters presetName=\"P2\" version=\"2\"><PARAM id=\"OUTPUT\" value=\"-3\"/></Parameters>"),
        state_chunk::withText ("<OTHER presetName=\"Refused\"/>"),
        state_chunk::withText ("not a state"),
    };

    std::atomic<bool> finished { false };
    std::atomic<int> saves { 0 }, unreadable { 0 }, restored { 0 };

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

    std::thread restorer ([&] {
        for (size_t round = 0; ! finished.load(); ++round)
        {
            const auto& chunk = restores[round % std::size (restores)];
            processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
            ++restored;
        }
    });

    auto bar = std::make_unique<PresetPanel> (store);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (1500);

    for (int round = 0; std::chrono::steady_clock::now() < end; ++round)
    {
        switch (round % 9)
        {
            case 0: store.loadPreset ("P" + juce::String (round % 4)); break;
            case 1: (void) store.savePreset ("Scratch"); break;
            case 2: store.loadNextPreset(); break;
            case 3: store.loadPreviousPreset(); break;
            case 4: (void) store.deletePreset ("Scratch"); break;
            case 5: processor.setStateInformation (project.getData(), (int) project.getSize()); break;
            case 6: (void) store.getCurrentPreset(); break;
            // The bar reads the current name when it is built and after a pick from its list.
            case 7: bar = std::make_unique<PresetPanel> (store); break;
            default: bar->presetList.setSelectedItemIndex (round % 4, juce::sendNotificationSync); break;
        }

        input.setValueNotifyingHost (juce::Random::getSystemRandom().nextFloat());
    }

    finished = true;
    host.join();
    restorer.join();
    bar.reset();

    EXPECT_GT (saves.load(), 0);
    EXPECT_GT (restored.load(), 0);
    EXPECT_EQ (unreadable.load(), 0) << "of " << saves.load() << " saved states";
    TestPresetFolder::empty();
}
