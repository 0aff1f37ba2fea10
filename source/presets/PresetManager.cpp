#include "presets/PresetManager.h"

namespace
{
juce::File presetFolder()
{
#if JUCE_LINUX || JUCE_BSD
    // JUCE maps the common documents folder to /opt here, which an ordinary user cannot write.
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
#else
    const auto documents = juce::File::getSpecialLocation (juce::File::commonDocumentsDirectory);
#endif
    return documents.getChildFile ("Nerith Audio").getChildFile ("Kalvor");
}
} // namespace

const juce::File PresetManager::defaultDirectory { presetFolder() };
const juce::String PresetManager::extension { "preset" };
const juce::String PresetManager::presetNameProperty { "presetName" };

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& state)
    : valueTreeState (state)
{
    if (! defaultDirectory.exists())
        (void) defaultDirectory.createDirectory();

    valueTreeState.state.addListener (this);
    bindCurrentPreset (valueTreeState.state);
}

PresetManager::~PresetManager()
{
    valueTreeState.state.removeListener (this);
}

juce::String PresetManager::getCurrentPreset() const
{
    return currentPreset.toString();
}

void PresetManager::valueTreeRedirected (juce::ValueTree& treeWhichHasBeenChanged)
{
    bindCurrentPreset (treeWhichHasBeenChanged);
}

void PresetManager::bindCurrentPreset (juce::ValueTree& tree)
{
    currentPreset.referTo (tree.getPropertyAsValue (presetNameProperty, nullptr));
}
