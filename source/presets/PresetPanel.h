#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/MyLookAndFeel.h"
#include "presets/PresetManager.h"

// The preset bar: "Save", the list of stored presets and "Delete", side by side. "<" and
// ">" step through the presets but are given no place on screen. Every action goes to the
// engine's preset store; the bar keeps no presets of its own. The list's text colour tells
// whether the parameters changed since the last preset action: the bar sets the normal
// colour after each of its actions, the editor the edited colour. A save or a delete that
// fails changes nothing and says why.
class PresetPanel : public juce::Component,
                    private juce::Button::Listener,
                    private juce::ComboBox::Listener
{
public:
    static constexpr juce::uint32 normalTextColour = 0xffe1e1e1;
    static constexpr juce::uint32 editedTextColour = 0xff7c7674;

    explicit PresetPanel (PresetManager& store);
    ~PresetPanel() override;

    void resized() override;

    // A chosen file's name is its preset's name, but for an ending of our own extension in
    // any case, which a platform's dialog may add; a name that is nothing but that ending is
    // kept whole.
    static juce::String presetNameOf (const juce::File& chosenFile);

    juce::ComboBox presetList;

private:
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;

    void configureButton (juce::Button& button, const juce::String& text);
    void loadPresetList();
    void launchSaveChooser();
    void onSaveFileChosen (const juce::FileChooser& chooser);
    void saveUnderChosenFile (const juce::File& chosenFile);
    void showCurrentPreset();
    void showNormalColour();
    void tellAboutFailure (const juce::String& action, const juce::String& presetName, PresetFile::Problem problem);

    // Plain words for why a preset could not be saved or deleted.
    static juce::String reasonFor (PresetFile::Problem problem, const juce::String& action);
    void showMessageBox (const juce::String& title, const juce::String& message);
    static void placeOnScreen (juce::Component& box, const juce::Component& window);

    PresetManager& presetManager;
    juce::TextButton saveButton;
    juce::TextButton deleteButton;
    juce::TextButton previousPresetButton;
    juce::TextButton nextPresetButton;
    std::unique_ptr<juce::FileChooser> fileChooser;
    MyLookAndFeel lookAndFeel;

    // The message box of the latest failure, while it is open; it goes with the bar.
    std::unique_ptr<juce::AlertWindow> messageBox;
    int messageBoxesShown = 0;

    // How a failure reaches the user: a message box that does not wait, so the host goes on.
    std::function<void (const juce::String& title, const juce::String& message)> tellUser;

    friend struct PresetPanelTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPanel)
};
