#include "presets/PresetManager.h"

#include "engine/UntrustedXml.h"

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

// A preset written by the store is a few kilobytes; anything this large is not one of ours.
constexpr juce::int64 largestPresetFileBytes = 4 * 1024 * 1024;

juce::XmlElement::TextFormat presetTextFormat()
{
    juce::XmlElement::TextFormat format;
    format.addDefaultHeader = true;
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";
    return format;
}
} // namespace

const juce::File PresetManager::defaultDirectory { presetFolder() };
const juce::String PresetManager::extension { "preset" };
const juce::String PresetManager::presetNameProperty { "presetName" };

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& state, StateGuard& guard)
    : valueTreeState (state),
      stateGuard (guard)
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

void PresetManager::savePreset (const juce::String& presetName)
{
    if (! isValidPresetName (presetName))
        return;

    nameCurrentPreset (presetName);

    // The result is not checked: a preset that could not be written simply does not appear in the list.
    if (const auto xml = stateGuard.copyState().createXml())
        (void) xml->writeTo (fileFor (presetName), presetTextFormat());
}

void PresetManager::deletePreset (const juce::String& presetName)
{
    if (! isValidPresetName (presetName))
        return;

    const auto file = fileFor (presetName);

    if (! file.existsAsFile() || ! file.deleteFile())
        return;

    nameCurrentPreset (juce::String());
}

void PresetManager::loadPreset (const juce::String& presetName)
{
    if (! isValidPresetName (presetName))
        return;

    const auto xml = readPresetFile (fileFor (presetName));

    if (xml == nullptr)
        return;

    // Replacing the tree rebinds currentPreset (valueTreeRedirected), so the name lands in the loaded tree:
    // a loaded preset is always named after its file, whatever name the file itself holds. A host's
    // save sees the new state with its new name, never one without the other.
    const juce::ScopedLock locked (stateGuard.getLock());

    if (stateGuard.replaceState (*xml))
        currentPreset.setValue (presetName);
}

int PresetManager::loadNextPreset()
{
    const auto presets = getAllPresets();

    if (presets.isEmpty())
        return -1;

    const auto current = presets.indexOf (getCurrentPreset());
    const auto next = current + 1 > presets.size() - 1 ? 0 : current + 1;
    loadPreset (presets[next]);
    return next;
}

int PresetManager::loadPreviousPreset()
{
    const auto presets = getAllPresets();

    if (presets.isEmpty())
        return -1;

    const auto current = presets.indexOf (getCurrentPreset());
    const auto previous = current - 1 < 0 ? presets.size() - 1 : current - 1;
    loadPreset (presets[previous]);
    return previous;
}

juce::StringArray PresetManager::getAllPresets() const
{
    juce::StringArray presets;

    // The folder's own order, read afresh each time; hidden presets are listed, folders are not.
    for (const auto& file : defaultDirectory.findChildFiles (juce::File::findFiles, false, "*." + extension))
        presets.add (file.getFileNameWithoutExtension());

    return presets;
}

juce::String PresetManager::getCurrentPreset() const
{
    return currentPreset.toString();
}

void PresetManager::valueTreeRedirected (juce::ValueTree& treeWhichHasBeenChanged)
{
    bindCurrentPreset (treeWhichHasBeenChanged);
}

bool PresetManager::isValidPresetName (const juce::String& presetName)
{
    // The name may come from a project's state or a typed file name: it must not reach outside the folder.
    if (presetName.isEmpty()
        || presetName.containsAnyOf ("/\\:")
        || presetName.contains ("..")
        || juce::File::isAbsolutePath (presetName))
        return false;

    const auto file = fileFor (presetName);
    return file.getParentDirectory() == defaultDirectory && file.getFileName() == presetName + "." + extension;
}

juce::File PresetManager::fileFor (const juce::String& presetName)
{
    return defaultDirectory.getChildFile (presetName + "." + extension);
}

std::unique_ptr<juce::XmlElement> PresetManager::readPresetFile (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > largestPresetFileBytes)
        return nullptr;

    return UntrustedXml::parse (file.loadFileAsString());
}

// Called from the constructor and from the framework's swap of the tree, which the state
// guard's lock already covers.
void PresetManager::bindCurrentPreset (juce::ValueTree& tree)
{
    currentPreset.referTo (tree.getPropertyAsValue (presetNameProperty, nullptr));
}

void PresetManager::nameCurrentPreset (const juce::String& presetName)
{
    const juce::ScopedLock locked (stateGuard.getLock());
    currentPreset.setValue (presetName);
}
