#include "presets/PresetManager.h"

#include "engine/StateProperties.h"
#include "engine/UntrustedXml.h"
#include "presets/PresetFile.h"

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

// What a name must not hold so as to stay inside the folder; ':' names a drive or a stream on Windows.
#if JUCE_WINDOWS
constexpr const char* pathSeparators = "/\\:";
#else
constexpr const char* pathSeparators = "/\\";
#endif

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
const juce::String PresetManager::presetNameProperty { StateProperties::presetNameText };

PresetManager::PresetManager (StateGuard& guard)
    : stateGuard (guard)
{
    if (! defaultDirectory.exists())
        (void) defaultDirectory.createDirectory();
}

PresetFile::Problem PresetManager::savePreset (const juce::String& presetName)
{
    if (presetName.isEmpty())
        return PresetFile::Problem::none;

    if (! isValidPresetName (presetName))
        return PresetFile::Problem::invalidName;

    // A folder removed while the plug-in runs is made again, as on start.
    if (! defaultDirectory.exists())
        (void) defaultDirectory.createDirectory();

    // The file holds the name it is saved under. The live state takes the name only once the
    // file is whole on the disk, so a failed save leaves the project naming the preset in
    // effect; and only if it is still the state that was written, so a project a host
    // restored meanwhile keeps its own name.
    auto copy = stateGuard.copyState();
    copy.state.setProperty (StateProperties::presetName(), presetName, nullptr);

    const auto xml = copy.state.createXml();
    const auto problem = xml != nullptr ? writePresetFile (fileFor (presetName), *xml) : PresetFile::Problem::other;

    if (problem == PresetFile::Problem::none)
        (void) stateGuard.setPresetNameIfUnchanged (copy.generation, presetName);

    return problem;
}

PresetFile::Problem PresetManager::deletePreset (const juce::String& presetName)
{
    if (! isValidPresetName (presetName))
        return PresetFile::Problem::none;

    const auto file = fileFor (presetName);

    if (! PresetFile::isRegularFile (file))
        return PresetFile::Problem::none;

    // The deleted preset stops being current; a state that names another preset, or that a
    // host restored while the file went, keeps its name.
    const auto current = stateGuard.getPresetName();
    const auto problem = PresetFile::remove (file);

    if (problem == PresetFile::Problem::none && current.name == presetName)
        (void) stateGuard.setPresetNameIfUnchanged (current.generation, juce::String());

    return problem;
}

void PresetManager::loadPreset (const juce::String& presetName)
{
    (void) loadPresetIfReadable (presetName);
}

bool PresetManager::loadPresetIfReadable (const juce::String& presetName)
{
    if (! isValidPresetName (presetName))
        return false;

    const auto xml = readPresetFile (fileFor (presetName));

    if (xml == nullptr)
        return false;

    // A loaded preset is always named after its file, whatever name the file itself holds. A host's
    // save or restore sees the new state with its new name, never one without the other.
    return stateGuard.replaceState (*xml, presetName);
}

int PresetManager::loadNextPreset()
{
    return loadFirstLoadablePreset (1);
}

int PresetManager::loadPreviousPreset()
{
    return loadFirstLoadablePreset (-1);
}

int PresetManager::loadFirstLoadablePreset (int step)
{
    const auto presets = getAllPresets();
    const auto count = presets.size();

    // Not listed (or no name): next starts at the first preset, previous at the last.
    const auto current = presets.indexOf (getCurrentPreset());
    const auto first = current < 0 ? (step > 0 ? 0 : count - 1) : current + step;

    // A preset that does not load is stepped over; each is tried once, the current one last.
    for (int tried = 0; tried < count; ++tried)
    {
        const auto index = ((first + tried * step) % count + count) % count;

        if (loadPresetIfReadable (presets[index]))
            return index;
    }

    return -1;
}

juce::StringArray PresetManager::getAllPresets() const
{
    PresetFile::removeStaleTemporaryFiles (defaultDirectory);

    juce::StringArray presets;

    // The folder's own order, read afresh each time; hidden presets are listed, folders are not.
    // Only what can be loaded and deleted under its listed name is a preset: a regular file
    // (or a link to one) whose name is a valid preset name followed by our extension.
    for (const auto& file : defaultDirectory.findChildFiles (juce::File::findFiles, false, "*." + extension))
    {
        const auto name = file.getFileNameWithoutExtension();

        if (isValidPresetName (name) && fileFor (name) == file && PresetFile::isRegularFile (file))
            presets.add (name);
    }

    return presets;
}

// Read from the live tree each time rather than through a value bound to it: a host's
// restore on another thread swaps the tree, and a binding made anew there would free what a
// read here still uses.
juce::String PresetManager::getCurrentPreset() const
{
    return stateGuard.getPresetName().name;
}

bool PresetManager::isValidPresetName (const juce::String& presetName)
{
    // The name may come from a project's state or a typed file name: it must not reach outside the folder.
    // Everything else names a file of its own there ("Mix..2", "~draft", ".hidden").
    if (presetName.isEmpty() || presetName == "." || presetName == ".." || presetName.containsAnyOf (pathSeparators))
        return false;

    const auto file = fileFor (presetName);
    return file.getParentDirectory() == defaultDirectory && file.getFileName() == presetName + "." + extension;
}

juce::File PresetManager::fileFor (const juce::String& presetName)
{
    // Joined by hand rather than with getChildFile, which takes a leading "~" for the home folder.
    return juce::File (juce::File::addTrailingSeparator (defaultDirectory.getFullPathName()) + presetName + "." + extension);
}

std::unique_ptr<juce::XmlElement> PresetManager::readPresetFile (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (! PresetFile::read (file, bytes))
        return nullptr;

    // Decoded as the framework decodes a file's text: UTF-8, or UTF-16 after its byte-order mark.
    return UntrustedXml::parse (juce::String::createStringFromData (bytes.getData(), static_cast<int> (bytes.getSize())));
}

PresetFile::Problem PresetManager::writePresetFile (const juce::File& file, const juce::XmlElement& xml)
{
    juce::MemoryOutputStream text;
    xml.writeTo (text, presetTextFormat());
    return PresetFile::replace (file, text.getMemoryBlock());
}
