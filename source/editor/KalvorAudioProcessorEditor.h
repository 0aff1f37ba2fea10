/*
 * Declares the editor, and fixes through member order when its parts are built and destroyed.
 * Members are built top to bottom and destroyed bottom to top. So the meters exist before the
 * processor reference is bound, attachments go before the controls they hold, and the
 * look-and-feels go before the controls that point to them.
 */
#pragma once

#include <array>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/MyLookAndFeel.h"
#include "editor/MyLookAndFeel2.h"
#include "editor/MyLookAndFeel3.h"
#include "editor/MyLookAndFeel4.h"
#include "editor/MyLookAndFeel5.h"
#include "editor/MyText.h"
#include "editor/VerticalMeter1.h"
#include "editor/VerticalMeter2.h"
#include "editor/VerticalMeterGR1.h"
#include "presets/PresetPanel.h"

class KalvorAudioProcessor;

// The plug-in's window: a fixed 767 x 575 stack of pictures, meters, captions and controls
// attached to the engine's parameters. On top of the attachments it drives the lamps of
// FILTER and SCCOMP, dims everything while bypassed, shows one information picture at a
// time, hides the level meters while no audio arrives, and marks the preset list as edited
// when a parameter control changes.
class KalvorAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   public juce::Button::Listener,
                                   public juce::Timer,
                                   public juce::Slider::Listener
{
public:
    explicit KalvorAudioProcessorEditor (KalvorAudioProcessor& processorToEdit);
    ~KalvorAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void buttonClicked (juce::Button* button) override;
    void timerCallback() override;
    void sliderValueChanged (juce::Slider* slider) override;

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    struct SliderSetup;
    struct SwitchSetup;

    // Each call builds a fresh table of references to members; the row order is the order in which
    // controls are added, and so their stacking.
    std::array<SliderSetup, 10> sliderSetups();
    std::array<SwitchSetup, 7> switchSetups();

    void addSwitches();
    void addInformationButton (juce::TextButton& button, const juce::String& text);
    void addSliders();
    void showInformation (juce::ImageComponent& shown, juce::ImageComponent& hidden, juce::Button& otherButton);
    void markPresetEdited();

    Gui::VerticalMeter1 outputMeterLeft, outputMeterRight;
    Gui::VerticalMeter2 inputMeterLeft, inputMeterRight;
    Gui::VerticalMeterGR1 gainReductionMeter;

    // Input RMS at the last tick that saw a change. It starts at 0, so an engine that still
    // reports 0 hides the meters on the first tick.
    float lastInputRms = 0.0f;

    juce::Slider inputSlider, outputSlider, eqSlider, tiltSlider, compSlider, compDryWetSlider,
                 triodeSlider, pentodeSlider, tapeSlider, blendSlider;

    juce::ImageButton eqBypassButton, filterButton, scCompButton, compBypassButton, distorBypassButton,
                      flipButton, parallelButton, bypassButton, logoButton;

    juce::TextButton aboutButton, historyButton;

    // Declared after the sliders and buttons, so each attachment is destroyed while its control
    // still exists.
    std::unique_ptr<SliderAttachment> inputAttachment, outputAttachment, eqAttachment, tiltAttachment,
                                      compAttachment, compDryWetAttachment, triodeAttachment,
                                      pentodeAttachment, tapeAttachment, blendAttachment;

    // Eight: the seven table switches plus BYPASS.
    std::unique_ptr<ButtonAttachment> bypassAttachment, eqBypassAttachment, filterAttachment,
                                      compBypassAttachment, scCompAttachment, distorBypassAttachment,
                                      flipAttachment, parallelAttachment;

    juce::Image switchOffImage, switchOnImage, logoImage;

    juce::ImageComponent faceplateImage, filterOnLamp, filterOffLamp, scCompOnLamp, scCompOffLamp,
                         backgroundImage, aboutOverlay, historyOverlay, bypassOverlay;

    // Destroyed before the controls above, hence the destructor's setLookAndFeel (nullptr) calls.
    MyLookAndFeel myLookAndFeel;
    MyLookAndFeel2 myLookAndFeel2;
    MyLookAndFeel3 myLookAndFeel3;
    MyLookAndFeel4 myLookAndFeel4;
    MyLookAndFeel5 myLookAndFeel5;

    MyText captions;
    PresetPanel presetPanel;

    // Declared last, so it is bound last during construction; members built earlier may use it
    // only in code that runs later, not in their initialisers.
    KalvorAudioProcessor& audioProcessor;

    friend struct EditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KalvorAudioProcessorEditor)
};
