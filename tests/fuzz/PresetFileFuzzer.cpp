// Feeds arbitrary bytes to the preset store as a preset file. Whatever the file holds,
// loading it must neither crash nor hang, must leave every parameter a finite value and
// the value the framework reads from the file when it loads (and change nothing when it
// does not), must leave a state that saves into one a fresh instance restores alike, and
// the processor must stay usable.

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
    {
        AcceptanceWatch watch (processor);
        processor.presetManager->loadPreset ("fuzzed");
        // Only what the plug-in accepted is safe to hand to the framework's parser, decoded as
        // the framework decodes a file's text.
        const auto accepted = watch.wasAccepted();
        const auto document = accepted ? juce::XmlDocument::parse (juce::String::createStringFromData (data, (int) size)) : nullptr;
        trapUnlessTheValuesAreTheDocuments (processor, accepted, document.get(), watch.values());
    }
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
