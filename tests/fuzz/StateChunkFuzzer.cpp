// Feeds arbitrary bytes to the host state entry. Whatever the bytes, the processor must
// neither crash nor hang, must leave every parameter a finite value, must hold the values
// the framework reads from the chunk when it takes it (and change nothing when it does not),
// must save a state that a fresh instance restores alike, and must afterwards still process
// audio.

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
    static bool prepared = [] {
        processor.prepareToPlay (44100.0, 64);
        return true;
    }();
    juce::ignoreUnused (prepared);

    AcceptanceWatch watch (processor);
    processor.setStateInformation (data, (int) size);
    // Only what the plug-in accepted is safe to hand to the framework's parser.
    const auto accepted = watch.wasAccepted();
    const auto document = accepted ? juce::AudioProcessor::getXmlFromBinary (data, (int) size) : nullptr;
    trapUnlessTheValuesAreTheDocuments (processor, accepted, document.get(), watch.values());
    trapUnlessEveryParameterIsFinite (processor);
    trapUnlessTheSavedStateReloadsAlike (processor);

    juce::AudioBuffer<float> buffer (2, 64);
    for (int i = 0; i < 64; ++i)
    {
        buffer.setSample (0, i, 0.25f * std::sin (0.1f * (float) i));
        buffer.setSample (1, i, 0.25f * std::cos (0.1f * (float) i));
    }
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    if (state.getSize() < 9)
        __builtin_trap();

    return 0;
}
