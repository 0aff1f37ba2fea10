#include "presets/PresetPanel.h"

PresetPanel::PresetPanel (PresetManager& store)
    : presetManager (store),
      tellUser ([this] (const juce::String& title, const juce::String& message) { showMessageBox (title, message); })
{
    configureButton (saveButton, "Save");
    configureButton (deleteButton, "Delete");
    configureButton (previousPresetButton, "<");
    configureButton (nextPresetButton, ">");

    presetList.setTextWhenNothingSelected ("No Preset Selected");
    presetList.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible (presetList);
    presetList.addListener (this);

    // The buttons and the list have no look-and-feel of their own, so they draw with the bar's.
    setLookAndFeel (&lookAndFeel);

    loadPresetList();
}

PresetPanel::~PresetPanel()
{
    saveButton.removeListener (this);
    deleteButton.removeListener (this);
    previousPresetButton.removeListener (this);
    nextPresetButton.removeListener (this);
    presetList.removeListener (this);

    // Detached while it still exists; the members then go in reverse order, the chooser
    // with any callback it still holds among them.
    setLookAndFeel (nullptr);
}

void PresetPanel::resized()
{
    // "<" and ">" keep an empty rectangle: they are wired, but not to be seen or clicked.
    saveButton.setBounds (5, 0, 45, 19);
    presetList.setBounds (50, 0, 210, 19);
    deleteButton.setBounds (260, 0, 45, 19);
}

juce::String PresetPanel::presetNameOf (const juce::File& chosenFile)
{
    // Dots belong to the name ("Take 2.1", "Vocal v1.5"): cut at the last one, such a name
    // would save as another and silently replace that preset.
    const auto fileName = chosenFile.getFileName();
    const auto ending = "." + PresetManager::extension;

    if (fileName.length() > ending.length() && fileName.endsWithIgnoreCase (ending))
        return fileName.dropLastCharacters (ending.length());

    return fileName;
}

void PresetPanel::buttonClicked (juce::Button* button)
{
    if (button == &saveButton)
    {
        launchSaveChooser();
    }
    else if (button == &previousPresetButton)
    {
        (void) presetManager.loadPreviousPreset();
        showCurrentPreset();
    }
    else if (button == &nextPresetButton)
    {
        (void) presetManager.loadNextPreset();
        showCurrentPreset();
    }
    else if (button == &deleteButton)
    {
        const auto name = presetManager.getCurrentPreset();
        const auto problem = presetManager.deletePreset (name);
        loadPresetList();
        tellAboutFailure ("deleted", name, problem);
    }

    // Loading a preset marks the list as edited through the editor's controls; the bar has the last word.
    showNormalColour();
}

void PresetPanel::comboBoxChanged (juce::ComboBox* comboBox)
{
    if (comboBox != &presetList)
        return;

    // With nothing selected the text is empty, which loads nothing. A pick that does not load
    // leaves the list showing the preset still in effect, not the one picked.
    presetManager.loadPreset (presetList.getItemText (presetList.getSelectedItemIndex()));
    showCurrentPreset();
    showNormalColour();
}

void PresetPanel::configureButton (juce::Button& button, const juce::String& text)
{
    button.setButtonText (text);
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible (button);
    button.addListener (this);
}

void PresetPanel::loadPresetList()
{
    presetList.clear (juce::dontSendNotification);

    presetList.addItemList (presetManager.getAllPresets(), 1);
    showCurrentPreset();
}

void PresetPanel::launchSaveChooser()
{
    fileChooser = std::make_unique<juce::FileChooser> ("Please enter the name of the preset to save",
                                                       PresetManager::defaultDirectory,
                                                       "*." + PresetManager::extension);

    // The chooser dies with the bar, but a callback already queued must not reach a dead bar either.
    // Existing presets are shown (canSelectFiles), so that the user sees what a name would replace;
    // choosing one still asks no question before replacing it.
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                              [safeThis = juce::Component::SafePointer<PresetPanel> (this)] (const juce::FileChooser& chooser)
                              {
                                  if (safeThis != nullptr)
                                      safeThis->onSaveFileChosen (chooser);
                              });
}

void PresetPanel::onSaveFileChosen (const juce::FileChooser& chooser)
{
    saveUnderChosenFile (chooser.getResult());
}

void PresetPanel::saveUnderChosenFile (const juce::File& chosenFile)
{
    // Only the typed name counts: the preset always lands in the preset folder with our extension.
    // A cancelled dialog gives an empty name, which saves nothing.
    const auto name = presetNameOf (chosenFile);
    const auto problem = presetManager.savePreset (name);
    loadPresetList();
    tellAboutFailure ("saved", name, problem);
}

void PresetPanel::showCurrentPreset()
{
    // Selected by name, not by the store's index: the list may have been read from the folder
    // before files came or went. A current name that is empty or not listed selects nothing,
    // and the list shows "No Preset Selected".
    juce::StringArray listed;

    for (int i = 0; i < presetList.getNumItems(); ++i)
        listed.add (presetList.getItemText (i));

    presetList.setSelectedItemIndex (listed.indexOf (presetManager.getCurrentPreset()), juce::dontSendNotification);
}

void PresetPanel::showNormalColour()
{
    presetList.setColour (juce::ComboBox::textColourId, juce::Colour (normalTextColour));
}

void PresetPanel::tellAboutFailure (const juce::String& action, const juce::String& presetName, PresetFile::Problem problem)
{
    if (problem == PresetFile::Problem::none)
        return;

    // A name too long to fit the box is shown by its beginning, which tells it apart well enough.
    constexpr int longestShownName = 60;
    const auto shownName = presetName.length() <= longestShownName ? presetName
                                                                   : presetName.substring (0, longestShownName - 3) + "...";

    tellUser ("Preset not " + action,
              "The preset \"" + shownName + "\" could not be " + action + ": " + reasonFor (problem, action) + ".");
}

juce::String PresetPanel::reasonFor (PresetFile::Problem problem, const juce::String& action)
{
    switch (problem)
    {
        case PresetFile::Problem::folderNotWritable:
            return "the preset folder " + PresetManager::defaultDirectory.getFullPathName() + " is not writable";
        case PresetFile::Problem::nameTooLong:
            return "the name is too long for a file name; a shorter one will do";
        case PresetFile::Problem::diskFull:
            return "the disk is full";
        case PresetFile::Problem::invalidName:
            return "the name cannot be used as a file name";
        case PresetFile::Problem::none:
        case PresetFile::Problem::other:
            break;
    }

    return "its file could not be " + juce::String (action == "saved" ? "written" : action);
}

void PresetPanel::showMessageBox (const juce::String& title, const juce::String& message)
{
    // The bar owns the box, so that it closes with the editor that opened it instead of
    // outliving it and holding every other window of the process while it waits.
    auto* box = getLookAndFeel().createAlertWindow (title, message, "OK", {}, {}, juce::MessageBoxIconType::WarningIcon, 1, this);
    messageBox.reset (box);
    placeOnScreen (*box, *getTopLevelComponent());

    // Known by its number rather than its address: a box that a later failure replaced is
    // gone already, and another may have taken its place in memory.
    const auto number = ++messageBoxesShown;

    box->enterModalState (true,
                          juce::ModalCallbackFunction::create ([safeThis = juce::Component::SafePointer<PresetPanel> (this), number] (int)
                          {
                              if (safeThis != nullptr && safeThis->messageBoxesShown == number)
                                  safeThis->messageBox.reset();
                          }),
                          false);
}

void PresetPanel::placeOnScreen (juce::Component& box, const juce::Component& window)
{
    // Centred on the plug-in's window rather than on the bar, which lies along its top edge,
    // and wholly on the screen that the window is on, title bar included.
    const auto scale = box.getDesktopScaleFactor() / juce::Desktop::getInstance().getGlobalScaleFactor();
    const auto windowArea = window.getScreenBounds();
    auto bounds = box.getBounds().withCentre (windowArea.getCentre() / scale);

    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (windowArea))
        bounds = bounds.constrainedWithin (display->userArea / scale);

    box.setBounds (bounds);
}
