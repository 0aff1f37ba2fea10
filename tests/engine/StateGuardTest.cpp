#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "dsp/ExactlyEqual.h"
#include "engine/KalvorAudioProcessor.h"
#include "engine/SavedStateReload.h"
#include "engine/StateChunkBytes.h"
#include "presets/PresetPanel.h"
#include "presets/TestPresetFolder.h"

namespace
{
// A state's preset name and INPUT value, as the host saves the project or as a preset file holds them.
struct NameAndInput
{
    juce::String name;
    double input = 0.0;

    static NameAndInput of (const juce::XmlElement* state)
    {
        if (state == nullptr)
            return {};

        const auto* parameter = state->getChildByAttribute ("id", "INPUT");
        return { state->getStringAttribute ("presetName"), parameter != nullptr ? parameter->getDoubleAttribute ("value") : 0.0 };
    }

    static NameAndInput ofProject (KalvorAudioProcessor& processor)
    {
        const auto chunk = saved_state::chunkOf (processor);
        return of (juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize()).get());
    }

    static NameAndInput ofPreset (const juce::String& name)
    {
        return of (juce::XmlDocument::parse (PresetManager::defaultDirectory.getChildFile (name + ".preset")).get());
    }

    juce::String toString() const { return "\"" + name + "\" with INPUT " + juce::String (input); }
};
} // namespace

// A host saves the project on one worker thread (autosave) and restores projects on
// another (validators and some hosts do), while the message thread (the test's main
// thread) loads, saves, steps through and deletes presets, restores a project and builds
// and uses the preset bar, which reads the current name. Each state that a save or a delete
// leaves names either that preset, with the values of its file, or the project a host
// restored, by the project's own name. The suite's ThreadSanitizer build runs this test too
// (see build.sh).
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

    const juce::StringArray restoredNames { store.getCurrentPreset(), "Restored", "P2" };
    const juce::StringArray presetNames { "P0", "P1", "P2", "P3" };
    juce::StringArray misnamed;
    const auto expect = [&misnamed] (bool holds, const juce::String& what) {
        if (! holds && misnamed.size() < 5)
            misnamed.add (what);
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
            case 1:
            {
                expect (store.savePreset ("Scratch") == PresetFile::Problem::none, "a save failed");
                const auto seen = NameAndInput::ofProject (processor);
                expect (seen.name == "Scratch" ? exactlyEqual (seen.input, NameAndInput::ofPreset ("Scratch").input)
                                               : restoredNames.contains (seen.name),
                        "after a save: " + seen.toString() + ", the preset file " + NameAndInput::ofPreset ("Scratch").toString());
                break;
            }
            case 2: store.loadNextPreset(); break;
            case 3: store.loadPreviousPreset(); break;
            case 4:
            {
                const auto before = NameAndInput::ofProject (processor);
                (void) store.deletePreset ("Scratch");
                const auto seen = NameAndInput::ofProject (processor);
                // Only the state that named the preset loses its name, and keeps its values.
                expect (seen.name.isEmpty() ? exactlyEqual (seen.input, before.input)
                                            : restoredNames.contains (seen.name) || presetNames.contains (seen.name),
                        "after a delete: " + seen.toString() + ", before it: " + before.toString());
                break;
            }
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
    EXPECT_TRUE (misnamed.isEmpty()) << misnamed.joinIntoString ("\n");
    TestPresetFolder::empty();
}
