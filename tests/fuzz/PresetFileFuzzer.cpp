// Feeds arbitrary bytes to the preset store as a preset file. Whatever the file holds,
// loading it must neither crash nor hang, must leave every parameter a finite value, must
// leave a state that saves into one a fresh instance restores alike, and the processor
// must stay usable.

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/KalvorAudioProcessor.h"
#include "FuzzChecks.h"
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Made once and never destroyed: the fuzzer ends the process with exit(), and tearing
    // JUCE down from static destructors then is not what is being tested.
    [[maybe_unused]] static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    static auto& processor = *new KalvorAudioProcessor();
    static const auto file = PresetManager::defaultDirectory.getChildFile ("fuzzed." + PresetManager::extension);
    static bool prepared = [] {
        processor.prepareToPlay (48000.0, 32);
        return PresetManager::defaultDirectory.createDirectory().wasOk();
    }();
    if (! prepared)
        __builtin_trap();

    file.replaceWithData (data, size);
    processor.presetManager->loadPreset ("fuzzed");
    processor.presetManager->loadNextPreset();
    trapUnlessEveryParameterIsFinite (processor);
    trapUnlessTheSavedStateReloadsAlike (processor);

    juce::AudioBuffer<float> buffer (2, 32);
    buffer.clear();
    buffer.setSample (0, 3, 0.5f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    if (processor.getParameters().size() != 18)
        __builtin_trap();

    return 0;
}
