/*
 * Builds the plug-in window from embedded pictures, two tables of slider and switch setups, and
 * the engine's parameter tree. The tables are rebuilt on every call and hold references to
 * members, so construction, layout, listening and teardown all walk the same rows in the same
 * order. The order of addAndMakeVisible calls fixes the stacking: background, meters, faceplate,
 * captions, lamps, switches, information buttons, sliders, preset panel, logo, bypass overlay,
 * bypass switch, then the information pictures. Clicks drive the lamps, overlays and edited mark,
 * and a 100 ms timer hides the level meters when the input RMS stops changing.
 */
#include "editor/KalvorAudioProcessorEditor.h"

#include <BinaryData.h>

#include "dsp/ExactlyEqual.h"
#include "engine/KalvorAudioProcessor.h"

namespace
{
    // One embedded PNG; the image cache keys it by its address, so every user shares one decoded image.
    struct Picture
    {
        const char* data;
        int size;
    };

    juce::Image pictureOf (const char* data, int size)
    {
        return juce::ImageCache::getFromMemory (data, size);
    }

    juce::Image pictureOf (Picture picture)
    {
        return pictureOf (picture.data, picture.size);
    }

    // The pictures are scaled into the button's rectangle, keeping their proportions; normal and
    // over are the off look, down the on look, and the whole rectangle takes clicks.
    void setLooks (juce::ImageButton& button, const juce::Image& offLook, const juce::Image& onLook)
    {
        const juce::Colour noOverlay (0x00000000);
        button.setImages (false, true, true,
                          offLook, 1.0f, noOverlay,
                          offLook, 1.0f, noOverlay,
                          onLook, 1.0f, noOverlay,
                          0.0f);
    }

    void setPicture (juce::ImageComponent& component, const juce::Image& picture)
    {
        // stretchToFit fills the component's bounds without keeping proportions, so each picture
        // takes exactly the rectangle that resized gives it.
        component.setImage (picture, juce::RectanglePlacement::stretchToFit);
    }

    constexpr juce::uint32 lightText = 0xffc6c6cc;
    constexpr juce::uint32 darkText = 0xff57575b;
    // Both have zero alpha, so a text-box outline drawn with either is invisible.
    constexpr juce::uint32 clearOutline = 0x00000000;
    constexpr juce::uint32 clearWhiteOutline = 0x00ffffff;

    constexpr auto fader = juce::Slider::LinearVertical;
    constexpr auto knob = juce::Slider::RotaryHorizontalVerticalDrag;
}

// One row of the slider table: references to the member slider and its attachment holder, the
// parameter ID it binds to, its text-box look and its bounds in window pixels.
struct KalvorAudioProcessorEditor::SliderSetup
{
    juce::Slider& slider;
    std::unique_ptr<SliderAttachment>& attachment;
    const char* parameterId;
    juce::Slider::SliderStyle style;
    int textBoxWidth;
    juce::uint32 textColour;
    juce::uint32 outlineColour;
    juce::LookAndFeel& lookAndFeel;
    juce::Rectangle<int> bounds;
};

// One row of the switch table: the member button, its attachment holder, the parameter ID, the
// pictures for off and on, and its bounds.
struct KalvorAudioProcessorEditor::SwitchSetup
{
    juce::ImageButton& button;
    std::unique_ptr<ButtonAttachment>& attachment;
    const char* parameterId;
    Picture offLook;
    Picture onLook;
    juce::Rectangle<int> bounds;
};

// In construction order, which is also their stacking order.
std::array<KalvorAudioProcessorEditor::SliderSetup, 10> KalvorAudioProcessorEditor::sliderSetups()
{
    // Double braces are needed because std::array is an aggregate around a plain array. Rows that
    // name the same look-and-feel member share one look-and-feel object.
    return { {
        { inputSlider,      inputAttachment,      "INPUT",   fader, 80, lightText, clearOutline,      myLookAndFeel5, { 10, 260, 36, 306 } },
        { outputSlider,     outputAttachment,     "OUTPUT",  fader, 80, lightText, clearOutline,      myLookAndFeel5, { 720, 260, 36, 306 } },
        { eqSlider,         eqAttachment,         "EQ",      knob,  60, lightText, clearWhiteOutline, myLookAndFeel,  { 305, 281, 55, 55 } },
        { tiltSlider,       tiltAttachment,       "TILT",    knob,  60, lightText, clearWhiteOutline, myLookAndFeel,  { 403, 281, 55, 55 } },
        { compSlider,       compAttachment,       "COMP",    knob,  60, lightText, clearWhiteOutline, myLookAndFeel2, { 249, 360, 55, 55 } },
        { compDryWetSlider, compDryWetAttachment, "COMPDW",  knob,  60, lightText, clearWhiteOutline, myLookAndFeel2, { 323, 360, 55, 55 } },
        { triodeSlider,     triodeAttachment,     "TRIODE",  knob,  60, darkText,  clearWhiteOutline, myLookAndFeel3, { 303, 440, 55, 55 } },
        { pentodeSlider,    pentodeAttachment,    "PENTODE", knob,  60, darkText,  clearWhiteOutline, myLookAndFeel3, { 407, 440, 55, 55 } },
        { tapeSlider,       tapeAttachment,       "TAPE",    knob,  60, darkText,  clearWhiteOutline, myLookAndFeel3, { 508, 440, 55, 55 } },
        { blendSlider,      blendAttachment,      "BLEND",   knob,  60, lightText, clearWhiteOutline, myLookAndFeel4, { 470, 511, 55, 55 } },
    } };
}

// In construction order, which is also their stacking order.
std::array<KalvorAudioProcessorEditor::SwitchSetup, 7> KalvorAudioProcessorEditor::switchSetups()
{
    using namespace BinaryData;
    const Picture filterOff { Dranek_Peque_Knob06_png, Dranek_Peque_Knob06_pngSize };
    const Picture filterOn { Dranek_Peque_Knob07_png, Dranek_Peque_Knob07_pngSize };
    const Picture pushButton { Dranek_Peque_Knob08_png, Dranek_Peque_Knob08_pngSize };
    const Picture grey { Dranek_Peque_Knob03_png, Dranek_Peque_Knob03_pngSize };
    const Picture green { Dranek_Peque_Knob04_png, Dranek_Peque_Knob04_pngSize };
    const Picture orange { Dranek_Peque_Knob05_png, Dranek_Peque_Knob05_pngSize };

    // SCCOMP uses the same picture for both states, so its state shows only through its lamps. The
    // three bypass switches light green when on, and FLIP and PARALLEL light orange.
    return { {
        { filterButton,       filterAttachment,       "FILTER",       filterOff,  filterOn,   { 519, 279, 18, 35 } },
        { scCompButton,       scCompAttachment,       "SCCOMP",       pushButton, pushButton, { 406, 366, 23, 23 } },
        { eqBypassButton,     eqBypassAttachment,     "EQBYPASS",     grey,       green,      { 236, 519, 15, 15 } },
        { compBypassButton,   compBypassAttachment,   "COMPBYPASS",   grey,       green,      { 324, 519, 15, 15 } },
        { distorBypassButton, distorBypassAttachment, "DISTORBYPASS", grey,       green,      { 410, 519, 15, 15 } },
        { flipButton,         flipAttachment,         "FLIP",         grey,       orange,     { 236, 545, 15, 15 } },
        { parallelButton,     parallelAttachment,     "PARALLEL",     grey,       orange,     { 410, 545, 15, 15 } },
    } };
}

// presetPanel takes processorToEdit's preset manager directly: audioProcessor is declared after
// presetPanel, so it is bound only after presetPanel is built.
KalvorAudioProcessorEditor::KalvorAudioProcessorEditor (KalvorAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (&processorToEdit),
      // The suppliers read the engine only when a meter paints, after construction.
      outputMeterLeft ([this] { return audioProcessor.getOutputLevel (0); }),
      outputMeterRight ([this] { return audioProcessor.getOutputLevel (1); }),
      inputMeterLeft ([this] { return audioProcessor.getInputLevel (0); }),
      inputMeterRight ([this] { return audioProcessor.getInputLevel (1); }),
      gainReductionMeter ([this] { return audioProcessor.getGainReduction(); }),
      presetPanel (*processorToEdit.presetManager),
      audioProcessor (processorToEdit)
{
    using namespace BinaryData;

    // All three pictures are set here, but only the background is added yet, because the order of
    // addAndMakeVisible calls decides which component is drawn over which.
    setPicture (faceplateImage, pictureOf (KalvorFondo01_png, KalvorFondo01_pngSize));
    setPicture (bypassOverlay, pictureOf (DranekBY_png, DranekBY_pngSize));
    setPicture (backgroundImage, pictureOf (KalvorBackG_png, KalvorBackG_pngSize));
    addAndMakeVisible (backgroundImage);

    // The meters sit above the background and below the faceplate.
    for (auto* meter : std::initializer_list<juce::Component*> { &inputMeterLeft, &inputMeterRight, &outputMeterLeft,
                                                                &outputMeterRight, &gainReductionMeter })
        addAndMakeVisible (meter);

    // The faceplate hides the meters except through its transparent windows.
    addAndMakeVisible (faceplateImage);
    addAndMakeVisible (captions);

    const auto lampOn = pictureOf (Dranek_Peque_Knob01_png, Dranek_Peque_Knob01_pngSize);
    const auto lampOff = pictureOf (Dranek_Peque_Knob02_png, Dranek_Peque_Knob02_pngSize);
    setPicture (filterOnLamp, lampOn);
    setPicture (scCompOnLamp, lampOn);
    setPicture (filterOffLamp, lampOff);
    setPicture (scCompOffLamp, lampOff);
    // Each on/off lamp pair shares one rectangle, and buttonClicked shows exactly one of each
    // pair; the first click in addSwitches picks which.
    for (auto* lamp : { &filterOnLamp, &filterOffLamp, &scCompOnLamp, &scCompOffLamp })
        addAndMakeVisible (lamp);

    // Held for the bypass switch; the six small switches share the same decoded pictures through the cache.
    switchOffImage = pictureOf (Dranek_Peque_Knob03_png, Dranek_Peque_Knob03_pngSize);
    switchOnImage = pictureOf (Dranek_Peque_Knob05_png, Dranek_Peque_Knob05_pngSize);
    logoImage = pictureOf (Logo_png, Logo_pngSize);

    // Switches come before the information buttons and sliders, and all of them come before the
    // preset panel and the overlays, which therefore lie on top.
    addSwitches();
    addInformationButton (aboutButton, "About");
    addInformationButton (historyButton, "History");
    addSliders();

    // Building the switches marked the list as edited; a freshly opened window starts clean.
    presetPanel.presetList.setColour (juce::ComboBox::textColourId, juce::Colour (PresetPanel::normalTextColour));
    addAndMakeVisible (presetPanel);

    setLooks (logoButton, logoImage, logoImage);
    addAndMakeVisible (logoButton);
    logoButton.setClickingTogglesState (true);
    logoButton.addListener (this);
    // buttonClicked has no branch for the logo, so this click only leaves it toggled on; both of
    // its looks are the same picture.
    logoButton.setToggleState (true, juce::sendNotification);

    // It is added after every control except the bypass switch and the information pictures, so
    // while shown it covers the rest of the window but not the switch that turns it off.
    addAndMakeVisible (bypassOverlay);
    bypassOverlay.setVisible (false);

    // Starts off; with BYPASS on, the attachment turns it on and the click shows the overlay.
    setLooks (bypassButton, switchOffImage, switchOnImage);
    addAndMakeVisible (bypassButton);
    bypassButton.addListener (this);
    bypassButton.setClickingTogglesState (true);
    bypassAttachment = std::make_unique<ButtonAttachment> (audioProcessor.apvts, "BYPASS", bypassButton);

    setPicture (aboutOverlay, pictureOf (About_png, About_pngSize));
    setPicture (historyOverlay, pictureOf (Historia_png, Historia_pngSize));
    for (auto* overlay : { &aboutOverlay, &historyOverlay })
    {
        addAndMakeVisible (overlay);
        // Hidden until their information button is toggled on.
        overlay->setVisible (false);
    }

    // setSize triggers resized, which places every child; the timer runs timerCallback's meter
    // check ten times a second.
    setSize (767, 575);
    startTimer (100);
}

KalvorAudioProcessorEditor::~KalvorAudioProcessorEditor()
{
    // The look-and-feel members are declared after the controls, so they are destroyed first; each
    // control must drop its pointer before then.
    for (auto& setup : sliderSetups())
        setup.slider.setLookAndFeel (nullptr);
    aboutButton.setLookAndFeel (nullptr);
    historyButton.setLookAndFeel (nullptr);

    stopTimer();

    // The switch table covers the seven parameter switches; the bypass, information and logo
    // buttons are removed separately below.
    for (auto& setup : switchSetups())
        setup.button.removeListener (this);
    for (auto* button : std::initializer_list<juce::Button*> { &bypassButton, &aboutButton, &historyButton, &logoButton })
        button->removeListener (this);
}

void KalvorAudioProcessorEditor::addSwitches()
{
    for (auto& setup : switchSetups())
    {
        setLooks (setup.button, pictureOf (setup.offLook), pictureOf (setup.onLook));
        addAndMakeVisible (setup.button);
        setup.button.setClickingTogglesState (true);
        setup.button.addListener (this);

        // On first, with a click message: the lamps and the list follow. The attachment then
        // sets the parameter's state, and turning the switch off clicks once more.
        setup.button.setToggleState (true, juce::sendNotification);
        // For FILTER saved as off: the toggle to on lights filterOnLamp, then the attachment sets
        // off and the second click lights filterOffLamp instead. Both clicks mark the preset
        // edited, and the constructor clears that mark afterwards.
        setup.attachment = std::make_unique<ButtonAttachment> (audioProcessor.apvts, setup.parameterId, setup.button);
    }
}

// Information buttons toggle like switches but are bound to no parameter; buttonClicked shows or
// hides their picture.
void KalvorAudioProcessorEditor::addInformationButton (juce::TextButton& button, const juce::String& text)
{
    button.addListener (this);
    button.setClickingTogglesState (true);
    button.setButtonText (text);
    addAndMakeVisible (button);
    // Uses myLookAndFeel, which EQ and TILT share, so the destructor resets these two buttons as
    // well.
    button.setLookAndFeel (&myLookAndFeel);
}

void KalvorAudioProcessorEditor::addSliders()
{
    for (auto& setup : sliderSetups())
    {
        auto& slider = setup.slider;
        addAndMakeVisible (slider);
        slider.setSliderStyle (setup.style);
        // The text box sits below the control, is editable, and is 18 pixels high with the row's
        // width.
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, setup.textBoxWidth, 18);
        slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (setup.outlineColour));
        slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (setup.textColour));
        // The attachment gives the slider the parameter's range and current value before the
        // look-and-feel is applied.
        setup.attachment = std::make_unique<SliderAttachment> (audioProcessor.apvts, setup.parameterId, slider);
        slider.setLookAndFeel (&setup.lookAndFeel);

        // Last, so the value the attachment gives the slider does not mark the preset as edited.
        slider.addListener (this);
    }
}

void KalvorAudioProcessorEditor::paint (juce::Graphics&)
{
    // The children cover the whole window.
}

void KalvorAudioProcessorEditor::resized()
{
    // These four span the window, so they follow its size; every other child uses fixed pixel
    // bounds for 767 x 575.
    for (auto* wholeWindow : std::initializer_list<juce::Component*> { &backgroundImage, &faceplateImage,
                                                                      &bypassOverlay, &captions })
        wholeWindow->setBoundsRelative (0.0f, 0.0f, 1.0f, 1.0f);

    for (auto& setup : sliderSetups())
        setup.slider.setBounds (setup.bounds);
    for (auto& setup : switchSetups())
        setup.button.setBounds (setup.bounds);

    bypassButton.setBounds (584, 545, 15, 15);
    logoButton.setBounds (350, 6, 68, 28);
    aboutButton.setBounds (5, 2, 50, 19);
    historyButton.setBounds (258, 2, 50, 19);

    filterOnLamp.setBounds (500, 292, 10, 10);
    filterOffLamp.setBounds (500, 292, 10, 10);
    scCompOnLamp.setBounds (392, 373, 10, 10);
    scCompOffLamp.setBounds (392, 373, 10, 10);

    // Each level meter is 4 pixels wide, and each pair sits side by side, left then right, behind
    // the faceplate's windows.
    inputMeterLeft.setBounds (48, 265, 4, 276);
    inputMeterRight.setBounds (53, 265, 4, 276);
    outputMeterLeft.setBounds (708, 265, 4, 276);
    outputMeterRight.setBounds (713, 265, 4, 276);
    gainReductionMeter.setBounds (454, 370, 137, 12);

    // Both information pictures share one rectangle; the click handling keeps at most one of them
    // visible.
    aboutOverlay.setBounds (147, 48, 473, 203);
    historyOverlay.setBounds (147, 48, 473, 203);

    // Runs 250 pixels past the window's right edge; the bar's own controls end inside it.
    presetPanel.setBounds (457, 2, 560, 19);
}

void KalvorAudioProcessorEditor::timerCallback()
{
    // Exact comparison on purpose: any new block of real audio changes the RMS, and a NaN
    // never equals anything, so it keeps the meters shown.
    const float rms = audioProcessor.lastInputRms.load (std::memory_order_relaxed);
    // Trace: reads of 0.12 then 0.12 hide the meters on the second tick; a later 0.13 differs from
    // the stored 0.12 and shows them again. The gain-reduction meter is left as it is.
    const bool audioStopped = exactlyEqual (rms, lastInputRms);

    if (! audioStopped)
        lastInputRms = rms;

    for (auto* meter : std::initializer_list<juce::Component*> { &outputMeterLeft, &outputMeterRight,
                                                                &inputMeterLeft, &inputMeterRight })
        meter->setVisible (! audioStopped);
}

void KalvorAudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    // Any change to one of the table sliders marks the preset edited; the loop only finds the row
    // it belongs to.
    for (auto& setup : sliderSetups())
        if (slider == &setup.slider)
            markPresetEdited();
}

void KalvorAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    // Read after the click has flipped the state, so on is the new state.
    const bool on = button->getToggleState();

    if (button == &filterButton)
    {
        markPresetEdited();
        filterOnLamp.setVisible (on);
        filterOffLamp.setVisible (! on);
    }
    else if (button == &scCompButton)
    {
        markPresetEdited();
        scCompOnLamp.setVisible (on);
        scCompOffLamp.setVisible (! on);
    }
    else if (button == &bypassButton)
    {
        // Shown while BYPASS is on; BYPASS does not mark the preset edited.
        bypassOverlay.setVisible (on);
    }
    else if (button == &aboutButton)
    {
        // Turning About on hides History and unticks its button, so only one picture shows;
        // turning About off just hides it.
        if (on)
            showInformation (aboutOverlay, historyOverlay, historyButton);
        else
            aboutOverlay.setVisible (false);
    }
    else if (button == &historyButton)
    {
        if (on)
            showInformation (historyOverlay, aboutOverlay, aboutButton);
        else
            historyOverlay.setVisible (false);
    }
    else if (button == &eqBypassButton || button == &compBypassButton || button == &distorBypassButton
             || button == &flipButton || button == &parallelButton)
    {
        // The remaining parameter switches have no lamps and only mark the preset edited; the logo
        // button falls through every branch.
        markPresetEdited();
    }
}

void KalvorAudioProcessorEditor::showInformation (juce::ImageComponent& shown, juce::ImageComponent& hidden,
                                                  juce::Button& otherButton)
{
    shown.setVisible (true);
    hidden.setVisible (false);
    // The other button is unticked without a notification, so buttonClicked does not run for it.
    otherButton.setToggleState (false, juce::dontSendNotification);
}

void KalvorAudioProcessorEditor::markPresetEdited()
{
    // Only the list's text colour shows the edit; the constructor sets it back to the normal
    // colour after its own clicks have marked it.
    presetPanel.presetList.setColour (juce::ComboBox::textColourId, juce::Colour (PresetPanel::editedTextColour));
}
