/*
 * Drives the real plugin editor over a real processor and checks several things: its layout and
 * stacking, its parameter attachments, and the lamps and overlays that follow parameters. It also
 * checks the preset list's edited colour, the About and History pictures, and the level meters.
 * EditorTestAccess hands the tests the editor's child components, together with the order and
 * bounds each must have. The EditorWindowTest fixture owns the processor and, after open(), the
 * editor built on it. automate sets parameters as a host would, parameter reads their values back,
 * and processBlocks pushes sine audio through the engine. Many tests set the preset list's colour
 * back to normal before an action and read it afterwards to see whether that action marked the
 * preset edited.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor/KalvorAudioProcessorEditor.h"
#include "engine/KalvorAudioProcessor.h"
#include "presets/TestPresetFolder.h"

// Reaches the window's children, which a host sees only as pixels.
struct EditorTestAccess
{
    using Editor = KalvorAudioProcessorEditor;

    // One expected child: the component, a name for the failure trace, and its bounds in editor
    // coordinates.
    struct Child
    {
        juce::Component* component;
        const char* name;
        juce::Rectangle<int> bounds;
    };

    // Bottom to top, with the bounds each one must get.
    static std::vector<Child> expectedStack (Editor& e)
    {
        // Full-window layers share these bounds: background, faceplate, captions and the bypass
        // overlay.
        const juce::Rectangle<int> window { 0, 0, 767, 575 };
        // The list is compared index by index with getChildren, where index 0 is the back. So the
        // bypass overlay covers every control except the bypass button and the two picture
        // overlays listed after it. Each lamp pair shares one rectangle, with its on and off
        // images stacked.
        return {
            { &e.backgroundImage, "backgroundImage", window },
            { &e.inputMeterLeft, "inputMeterLeft", { 48, 265, 4, 276 } },
            { &e.inputMeterRight, "inputMeterRight", { 53, 265, 4, 276 } },
            { &e.outputMeterLeft, "outputMeterLeft", { 708, 265, 4, 276 } },
            { &e.outputMeterRight, "outputMeterRight", { 713, 265, 4, 276 } },
            { &e.gainReductionMeter, "gainReductionMeter", { 454, 370, 137, 12 } },
            { &e.faceplateImage, "faceplateImage", window },
            { &e.captions, "captions", window },
            { &e.filterOnLamp, "filterOnLamp", { 500, 292, 10, 10 } },
            { &e.filterOffLamp, "filterOffLamp", { 500, 292, 10, 10 } },
            { &e.scCompOnLamp, "scCompOnLamp", { 392, 373, 10, 10 } },
            { &e.scCompOffLamp, "scCompOffLamp", { 392, 373, 10, 10 } },
            { &e.filterButton, "filterButton", { 519, 279, 18, 35 } },
            { &e.scCompButton, "scCompButton", { 406, 366, 23, 23 } },
            { &e.eqBypassButton, "eqBypassButton", { 236, 519, 15, 15 } },
            { &e.compBypassButton, "compBypassButton", { 324, 519, 15, 15 } },
            { &e.distorBypassButton, "distorBypassButton", { 410, 519, 15, 15 } },
            { &e.flipButton, "flipButton", { 236, 545, 15, 15 } },
            { &e.parallelButton, "parallelButton", { 410, 545, 15, 15 } },
            { &e.aboutButton, "aboutButton", { 5, 2, 50, 19 } },
            { &e.historyButton, "historyButton", { 258, 2, 50, 19 } },
            { &e.inputSlider, "inputSlider", { 10, 260, 36, 306 } },
            { &e.outputSlider, "outputSlider", { 720, 260, 36, 306 } },
            { &e.eqSlider, "eqSlider", { 305, 281, 55, 55 } },
            { &e.tiltSlider, "tiltSlider", { 403, 281, 55, 55 } },
            { &e.compSlider, "compSlider", { 249, 360, 55, 55 } },
            { &e.compDryWetSlider, "compDryWetSlider", { 323, 360, 55, 55 } },
            { &e.triodeSlider, "triodeSlider", { 303, 440, 55, 55 } },
            { &e.pentodeSlider, "pentodeSlider", { 407, 440, 55, 55 } },
            { &e.tapeSlider, "tapeSlider", { 508, 440, 55, 55 } },
            { &e.blendSlider, "blendSlider", { 470, 511, 55, 55 } },
            { &e.presetPanel, "presetPanel", { 457, 2, 560, 19 } },
            { &e.logoButton, "logoButton", { 350, 6, 68, 28 } },
            { &e.bypassOverlay, "bypassOverlay", window },
            { &e.bypassButton, "bypassButton", { 584, 545, 15, 15 } },
            { &e.aboutOverlay, "aboutOverlay", { 147, 48, 473, 203 } },
            { &e.historyOverlay, "historyOverlay", { 147, 48, 473, 203 } },
        };
    }

    // A parameter ID with its control. lookAndFeel is the one a slider must use; it is null for
    // switches, whose look is not checked.
    struct Control
    {
        const char* parameterId;
        juce::Component* component;
        const juce::LookAndFeel* lookAndFeel;
    };

    // The ten sliders; INPUT and OUTPUT, the only IDs ending in PUT, are the two vertical faders.
    static std::vector<Control> sliders (Editor& e)
    {
        return {
            { "INPUT", &e.inputSlider, &e.myLookAndFeel5 },     { "OUTPUT", &e.outputSlider, &e.myLookAndFeel5 },
            { "EQ", &e.eqSlider, &e.myLookAndFeel },            { "TILT", &e.tiltSlider, &e.myLookAndFeel },
            { "COMP", &e.compSlider, &e.myLookAndFeel2 },       { "COMPDW", &e.compDryWetSlider, &e.myLookAndFeel2 },
            { "TRIODE", &e.triodeSlider, &e.myLookAndFeel3 },   { "PENTODE", &e.pentodeSlider, &e.myLookAndFeel3 },
            { "TAPE", &e.tapeSlider, &e.myLookAndFeel3 },       { "BLEND", &e.blendSlider, &e.myLookAndFeel4 },
        };
    }

    // The seven switches whose clicks mark the preset as edited.
    static std::vector<Control> switches (Editor& e)
    {
        return {
            { "FILTER", &e.filterButton, nullptr },         { "SCCOMP", &e.scCompButton, nullptr },
            { "EQBYPASS", &e.eqBypassButton, nullptr },     { "COMPBYPASS", &e.compBypassButton, nullptr },
            { "DISTORBYPASS", &e.distorBypassButton, nullptr }, { "FLIP", &e.flipButton, nullptr },
            { "PARALLEL", &e.parallelButton, nullptr },
        };
    }

    static juce::ImageButton& bypassButton (Editor& e) { return e.bypassButton; }
    static juce::ImageButton& logoButton (Editor& e) { return e.logoButton; }
    static juce::TextButton& aboutButton (Editor& e) { return e.aboutButton; }
    static juce::TextButton& historyButton (Editor& e) { return e.historyButton; }
    static juce::Slider& eqSlider (Editor& e) { return e.eqSlider; }

    // A lamp counts as on only when its on image shows and its off image is hidden; both shown or
    // both hidden fails both the on and the off check.
    static bool filterLampOn (Editor& e) { return e.filterOnLamp.isVisible() && ! e.filterOffLamp.isVisible(); }
    static bool filterLampOff (Editor& e) { return e.filterOffLamp.isVisible() && ! e.filterOnLamp.isVisible(); }
    static bool scCompLampOn (Editor& e) { return e.scCompOnLamp.isVisible() && ! e.scCompOffLamp.isVisible(); }
    static bool scCompLampOff (Editor& e) { return e.scCompOffLamp.isVisible() && ! e.scCompOnLamp.isVisible(); }

    static juce::Component& bypassOverlay (Editor& e) { return e.bypassOverlay; }
    static juce::Component& aboutOverlay (Editor& e) { return e.aboutOverlay; }
    static juce::Component& historyOverlay (Editor& e) { return e.historyOverlay; }

    // The four level meters that the timer hides and shows together. The gain-reduction meter is
    // left out because it stays shown.
    static std::vector<juce::Component*> levelMeters (Editor& e)
    {
        return { &e.outputMeterLeft, &e.outputMeterRight, &e.inputMeterLeft, &e.inputMeterRight };
    }
    static juce::Component& gainReductionMeter (Editor& e) { return e.gainReductionMeter; }

    static juce::Component& presetPanel (Editor& e) { return e.presetPanel; }
    static juce::ComboBox& presetList (Editor& e) { return e.presetPanel.presetList; }
    static juce::Colour listColour (Editor& e) { return presetList (e).findColour (juce::ComboBox::textColourId); }

    // Runs the editor's timer callback once, synchronously, so each test decides when a tick
    // happens.
    static void tick (Editor& e) { e.timerCallback(); }
};

namespace
{
using Access = EditorTestAccess;

// The preset list's text colours for a preset left as loaded and for an edited one; the tests
// compare against these two.
const juce::Colour normalColour (0xffe1e1e1);
const juce::Colour editedColour (0xff7c7674);

// A click on a toggling button: what the button does on mouse-up, synchronously.
void click (juce::Button& button)
{
    // Flipping the state, rather than only firing listeners, also moves the parameter of a button
    // that has an attachment, as the switch checks expect.
    button.setToggleState (! button.getToggleState(), juce::sendNotification);
}

juce::String colourName (juce::Colour colour)
{
    // Names the two known colours so a failure reads normal or edited; any other colour prints its
    // value.
    return colour == normalColour ? "normal" : colour == editedColour ? "edited" : colour.toDisplayString (true);
}
} // namespace

class EditorWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The preset bar only reads the preset folder, but it must be the test home's.
        const auto unsafe = TestPresetFolder::whyThisHomeIsUnsafe();
        // An empty reason means the home folder is the test one. Otherwise the test stops with
        // that reason before any editor is built.
        ASSERT_TRUE (unsafe.isEmpty()) << unsafe;
    }

    KalvorAudioProcessorEditor& open()
    {
        // Any editor already open is destroyed only after the new one has been made.
        editor = std::make_unique<KalvorAudioProcessorEditor> (processor);
        return *editor;
    }

    // Host automation on the message thread: the attachments follow at once.
    void automate (const char* id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);
        // Values are given in the parameter's own units and mapped into 0..1 before the host-style
        // set.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Reads the value in the parameter's own units, the same units automate takes.
    float parameter (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); }

    void processBlocks (float amplitude, int count)
    {
        // The processor is told the rate and block size before prepareToPlay. Each block is then a
        // fresh 512-sample stereo sine whose phase, block * 512 + i, carries on across blocks.
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        juce::MidiBuffer midi;
        for (int block = 0; block < count; ++block)
        {
            juce::AudioBuffer<float> buffer (2, 512);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (channel, i, amplitude * std::sin (0.07f * (float) (block * 512 + i)));
            processor.processBlock (buffer, midi);
        }
    }

    // Declared before the editor, so it is destroyed after it; the editor is built on this
    // processor.
    KalvorAudioProcessor processor;
    std::unique_ptr<KalvorAudioProcessorEditor> editor;
};

//==============================================================================
TEST_F (EditorWindowTest, TheEngineCreatesThisWindowAtItsFixedSize)
{
    // Made through the processor's own createEditor, the route a host takes, and held as the base
    // type.
    std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
    ASSERT_NE (dynamic_cast<KalvorAudioProcessorEditor*> (created.get()), nullptr);
    EXPECT_EQ (created->getBounds(), juce::Rectangle<int> (0, 0, 767, 575));
    EXPECT_FALSE (created->isResizable());
}

TEST_F (EditorWindowTest, ChildrenStackInOrderWithTheirBounds)
{
    auto& e = open();
    const auto expected = Access::expectedStack (e);
    const auto& children = e.getChildren();

    // Asserted first so the index loop below never reads past either list.
    ASSERT_EQ ((size_t) children.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (juce::String ("stack position ") + juce::String ((int) i) + ", " + expected[i].name);
        EXPECT_EQ (children[(int) i], expected[i].component);
        EXPECT_EQ (expected[i].component->getBounds(), expected[i].bounds);
    }

    // The bar runs past the window's edge; its own controls do not.
    auto& bar = Access::presetPanel (e);
    // Children with empty bounds are skipped. The rest, moved into window coordinates by the bar's
    // x, must end at or before x 767.
    for (auto* control : bar.getChildren())
    {
        if (! control->getBounds().isEmpty())
        {
            EXPECT_LE (bar.getX() + control->getRight(), 767);
        }
    }
}

TEST_F (EditorWindowTest, SlidersAndSwitchesAreAttachedToTheirParameters)
{
    // Set before the editor opens, so the attachments must pick up existing values. TILT is read
    // back at the end to check that opening did not push a different value into it.
    automate ("TILT", 2.5f);
    automate ("FLIP", 1.0f);
    auto& e = open();

    for (const auto& control : Access::sliders (e))
    {
        SCOPED_TRACE (control.parameterId);
        auto& slider = dynamic_cast<juce::Slider&> (*control.component);
        const auto& range = processor.apvts.getParameter (control.parameterId)->getNormalisableRange();
        EXPECT_DOUBLE_EQ (slider.getValue(), parameter (control.parameterId));
        EXPECT_DOUBLE_EQ (slider.getMinimum(), range.start);
        EXPECT_DOUBLE_EQ (slider.getMaximum(), range.end);
        EXPECT_EQ (&slider.getLookAndFeel(), control.lookAndFeel);
        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_EQ (slider.getTextBoxHeight(), 18);
        EXPECT_TRUE (slider.isTextBoxEditable()) << "values can be typed in";

        // The faders are found by their PUT ending. TRIODE, PENTODE and TAPE sit on the light
        // panel and take the dark text colour, while the rest take the light one.
        const auto isFader = juce::String (control.parameterId).endsWith ("PUT");
        const auto onLightPanel = juce::StringArray { "TRIODE", "PENTODE", "TAPE" }.contains (control.parameterId);
        EXPECT_EQ (slider.getSliderStyle(), isFader ? juce::Slider::LinearVertical : juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (slider.getTextBoxWidth(), isFader ? 80 : 60);
        EXPECT_EQ (slider.findColour (juce::Slider::textBoxTextColourId), juce::Colour (onLightPanel ? 0xff57575bu : 0xffc6c6ccu));
        EXPECT_EQ (slider.findColour (juce::Slider::textBoxOutlineColourId).getAlpha(), 0);
    }

    for (const auto& control : Access::switches (e))
    {
        SCOPED_TRACE (control.parameterId);
        // A switch shows on exactly when its parameter is at least 0.5, so FLIP, set to 1 above,
        // must show as on.
        EXPECT_EQ (dynamic_cast<juce::Button&> (*control.component).getToggleState(), parameter (control.parameterId) >= 0.5f);
    }
    EXPECT_FLOAT_EQ (parameter ("TILT"), 2.5f);
}

TEST_F (EditorWindowTest, OpensWithLampsAndOverlayFollowingTheParametersAndTheListClean)
{
    struct Case
    {
        const char* label;
        float filter, scComp, bypass;
    };

    const Case cases[] {
        { "defaults: FILTER off, SCCOMP on", 0.0f, 1.0f, 0.0f },
        { "FILTER on, SCCOMP off", 1.0f, 0.0f, 0.0f },
        { "BYPASS on", 0.0f, 1.0f, 1.0f },
    };

    const char* sectionSwitches[] { "EQBYPASS", "COMPBYPASS", "DISTORBYPASS", "FLIP", "PARALLEL" };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // The previous case's editor is closed before the parameters change. Each case therefore
        // checks what a new editor finds on opening, not its reaction to automation.
        editor.reset();
        automate ("FILTER", c.filter);
        automate ("SCCOMP", c.scComp);
        automate ("BYPASS", c.bypass);
        auto& e = open();

        EXPECT_EQ (Access::filterLampOn (e), c.filter > 0.5f);
        EXPECT_EQ (Access::filterLampOff (e), c.filter < 0.5f);
        EXPECT_EQ (Access::scCompLampOn (e), c.scComp > 0.5f);
        EXPECT_EQ (Access::scCompLampOff (e), c.scComp < 0.5f);
        EXPECT_EQ (Access::bypassOverlay (e).isVisible(), c.bypass > 0.5f);
        EXPECT_EQ (Access::bypassButton (e).getToggleState(), c.bypass > 0.5f);

        EXPECT_EQ (colourName (Access::listColour (e)), "normal");
        EXPECT_FALSE (Access::aboutButton (e).getToggleState());
        EXPECT_FALSE (Access::historyButton (e).getToggleState());
        EXPECT_FALSE (Access::aboutOverlay (e).isVisible());
        EXPECT_FALSE (Access::historyOverlay (e).isVisible());
        // The logo button opens toggled on, unlike About and History.
        EXPECT_TRUE (Access::logoButton (e).getToggleState());

        // The switches were turned on for a moment while the window was built; the parameters never saw it.
        EXPECT_FLOAT_EQ (parameter ("FILTER"), c.filter);
        EXPECT_FLOAT_EQ (parameter ("SCCOMP"), c.scComp);
        // The five section switches were never automated, so they must still hold 0 after the
        // window's construction.
        for (const auto* id : sectionSwitches)
            EXPECT_FLOAT_EQ (parameter (id), 0.0f) << id;
    }
}

TEST_F (EditorWindowTest, ParameterControlsMarkThePresetEditedAndTheOthersDoNot)
{
    auto& e = open();

    for (const auto& control : Access::sliders (e))
    {
        SCOPED_TRACE (juce::String ("moving the ") + control.parameterId + " control");
        Access::presetList (e).setColour (juce::ComboBox::textColourId, normalColour);
        auto& slider = dynamic_cast<juce::Slider&> (*control.component);
        // Three quarters of the way up the slider's range; for 0 to 100 that is 75. The parameter
        // may land slightly off it, hence the 2% tolerance below.
        const auto target = slider.getMinimum() + 0.75 * (slider.getMaximum() - slider.getMinimum());

        slider.setValue (target, juce::sendNotificationSync); // what a drag does
        EXPECT_EQ (colourName (Access::listColour (e)), "edited");
        EXPECT_NEAR (parameter (control.parameterId), target, 0.02 * (slider.getMaximum() - slider.getMinimum()));
    }

    for (const auto& control : Access::switches (e))
    {
        SCOPED_TRACE (juce::String ("clicking the ") + control.parameterId + " switch");
        Access::presetList (e).setColour (juce::ComboBox::textColourId, normalColour);
        const auto before = parameter (control.parameterId);

        click (dynamic_cast<juce::Button&> (*control.component));
        EXPECT_EQ (colourName (Access::listColour (e)), "edited");
        // Each click flips the switch, so its parameter goes from 0 to 1 or from 1 to 0.
        EXPECT_FLOAT_EQ (parameter (control.parameterId), 1.0f - before);
    }

    struct Other
    {
        const char* label;
        juce::Button& button;
    };

    // Each of these four buttons is clicked twice, so each ends as it began, and neither click may
    // mark the preset.
    for (const auto& other : { Other { "bypass", Access::bypassButton (e) }, Other { "logo", Access::logoButton (e) },
                               Other { "About", Access::aboutButton (e) }, Other { "History", Access::historyButton (e) } })
    {
        SCOPED_TRACE (juce::String ("clicking ") + other.label + " twice");
        Access::presetList (e).setColour (juce::ComboBox::textColourId, normalColour);
        click (other.button);
        EXPECT_EQ (colourName (Access::listColour (e)), "normal");
        click (other.button);
        EXPECT_EQ (colourName (Access::listColour (e)), "normal");
    }
    // Two bypass clicks bring BYPASS back to 0.
    EXPECT_FLOAT_EQ (parameter ("BYPASS"), 0.0f);
    EXPECT_TRUE (Access::logoButton (e).getToggleState()) << "the logo ends where it started";
}

TEST_F (EditorWindowTest, AutomationMovesTheControlsLampsAndMarksThePreset)
{
    auto& e = open();
    ASSERT_TRUE (Access::filterLampOff (e));

    automate ("FILTER", 1.0f);
    EXPECT_TRUE (Access::filterLampOn (e));
    EXPECT_EQ (colourName (Access::listColour (e)), "edited");

    Access::presetList (e).setColour (juce::ComboBox::textColourId, normalColour);
    automate ("SCCOMP", 0.0f);
    EXPECT_TRUE (Access::scCompLampOff (e));
    EXPECT_EQ (colourName (Access::listColour (e)), "edited");

    Access::presetList (e).setColour (juce::ComboBox::textColourId, normalColour);
    automate ("EQ", -3.0f);
    EXPECT_DOUBLE_EQ (Access::eqSlider (e).getValue(), -3.0);
    EXPECT_EQ (colourName (Access::listColour (e)), "edited");

    Access::presetList (e).setColour (juce::ComboBox::textColourId, normalColour);
    // Bypass automation shows the overlay but, unlike the others, leaves the preset unmarked.
    automate ("BYPASS", 1.0f);
    EXPECT_TRUE (Access::bypassOverlay (e).isVisible());
    EXPECT_EQ (colourName (Access::listColour (e)), "normal");
    automate ("BYPASS", 0.0f);
    EXPECT_FALSE (Access::bypassOverlay (e).isVisible());
}

TEST_F (EditorWindowTest, AutomationThatIsNotANumberPutsEveryControlAtItsDefaultAndPaints)
{
    auto& e = open();
    // All ten sliders and seven switches in one list.
    const auto controls = [&] {
        auto all = Access::sliders (e);
        for (const auto& control : Access::switches (e))
            all.push_back (control);
        return all;
    }();

    // Away from the defaults first, so that the defaults are seen to come back.
    for (const auto& control : controls)
    {
        auto* parameter = processor.apvts.getParameter (control.parameterId);
        // Each parameter goes to the side of 0.5 away from its normalised default: 0.8 for a
        // default below 0.5, 0.2 otherwise. The return to the default is then a visible change.
        parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 0.8f : 0.2f);
    }

    for (const auto& control : controls)
        processor.apvts.getParameter (control.parameterId)->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

    for (const auto& control : controls)
    {
        auto* parameter = processor.apvts.getParameter (control.parameterId);
        // The default is stored normalised, so it is converted into the control's own units before
        // comparing.
        const auto expected = parameter->convertFrom0to1 (parameter->getDefaultValue());

        if (auto* slider = dynamic_cast<juce::Slider*> (control.component))
            EXPECT_EQ (slider->getValue(), (double) expected) << control.parameterId;
        else
            EXPECT_EQ (dynamic_cast<juce::Button&> (*control.component).getToggleState(), expected > 0.5f) << control.parameterId;
    }

    // With SCCOMP and FILTER back at their defaults, the lamps match the defaults case of the
    // opening test.
    EXPECT_TRUE (Access::scCompLampOn (e));
    EXPECT_TRUE (Access::filterLampOff (e));

    // The faders' and knobs' drawing turns their positions into pixels.
    const auto snapshot = e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (snapshot.getWidth(), 767);
}

TEST_F (EditorWindowTest, BypassOverlayDimsEverythingBelowAndSwallowsItsClicks)
{
    auto& e = open();
    e.setVisible (true); // as the host's window shows it: only a showing component is hit by the mouse
    const auto knobCentre = Access::eqSlider (e).getBounds().getCentre();
    const auto bypassCentre = Access::bypassButton (e).getBounds().getCentre();
    const auto aboutCentre = Access::aboutButton (e).getBounds().getCentre();

    EXPECT_EQ (e.getComponentAt (knobCentre), &Access::eqSlider (e));

    // About is opened first, so the test can show that its picture stays above the bypass overlay.
    click (Access::aboutButton (e));
    click (Access::bypassButton (e));
    EXPECT_FLOAT_EQ (parameter ("BYPASS"), 1.0f);
    EXPECT_TRUE (Access::bypassOverlay (e).isVisible());
    EXPECT_EQ (e.getComponentAt (knobCentre), &Access::bypassOverlay (e));
    EXPECT_EQ (e.getComponentAt (aboutCentre), &Access::bypassOverlay (e)) << "About lies below the overlay";
    EXPECT_EQ (e.getComponentAt (bypassCentre), &Access::bypassButton (e));
    // (300, 100) lies inside the About overlay's bounds, which are also covered by the bypass
    // overlay.
    EXPECT_EQ (e.getComponentAt (juce::Point<int> (300, 100)), &Access::aboutOverlay (e)) << "the credits stay on top";

    click (Access::bypassButton (e));
    EXPECT_FLOAT_EQ (parameter ("BYPASS"), 0.0f);
    EXPECT_FALSE (Access::bypassOverlay (e).isVisible());
}

TEST_F (EditorWindowTest, AboutAndHistoryShowOnePictureAtATime)
{
    auto& e = open();
    auto& about = Access::aboutButton (e);
    auto& history = Access::historyButton (e);

    struct Step
    {
        juce::TextButton* clicked;
        bool aboutOn, historyOn;
    };

    // Clicking the other picture's button closes the open one, and clicking an open picture's own
    // button closes it. Both are off at the end.
    const Step steps[] {
        { &about, true, false },
        { &history, false, true },  // About goes off without a click of its own
        { &history, false, false },
        { &history, false, true },
        { &about, true, false },
        { &about, false, false },
    };

    // Counts About's click callbacks, which must match the clicks made on About itself. About
    // going off because History was clicked must not fire them.
    int aboutClicks = 0;
    struct Counter : juce::Button::Listener
    {
        explicit Counter (int& c) : count (c) {}
        void buttonClicked (juce::Button*) override { ++count; }
        int& count;
    } counter (aboutClicks);
    about.addListener (&counter);

    int expectedAboutClicks = 0;
    for (size_t i = 0; i < std::size (steps); ++i)
    {
        const auto& step = steps[i];
        SCOPED_TRACE ("step " + juce::String ((int) i + 1) + ": " + step.clicked->getButtonText());
        click (*step.clicked);
        expectedAboutClicks += step.clicked == &about ? 1 : 0;

        EXPECT_EQ (about.getToggleState(), step.aboutOn);
        EXPECT_EQ (history.getToggleState(), step.historyOn);
        EXPECT_EQ (Access::aboutOverlay (e).isVisible(), step.aboutOn);
        EXPECT_EQ (Access::historyOverlay (e).isVisible(), step.historyOn);
        EXPECT_EQ (aboutClicks, expectedAboutClicks);
    }
    // Removed before the counter goes out of scope, since the editor outlives this function in the
    // fixture.
    about.removeListener (&counter);
}

TEST_F (EditorWindowTest, TimerHidesTheLevelMetersWhileTheInputRmsStandsStill)
{
    auto& e = open();
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    struct Tick
    {
        const char* label;
        float engineRms;
        bool shown;
    };

    // A tick shows the meters when the input RMS differs from the value at the previous tick, and
    // hides them when it repeats. The first tick on silence already hides them. NaN never compares
    // equal, so two NaN ticks both show them, as does the first 0 after NaN.
    const Tick ticks[] {
        { "first tick on silence", 0.0f, false },
        { "silence goes on", 0.0f, false },
        { "audio arrives", 0.25f, true },
        { "the same block again", 0.25f, false },
        { "another block", 0.5f, true },
        { "NaN", nan, true },
        { "NaN again", nan, true },
        { "silence", 0.0f, true },
        { "silence goes on", 0.0f, false },
    };

    for (const auto& meter : Access::levelMeters (e))
        EXPECT_TRUE (meter->isVisible()) << "the meters start shown";

    for (const auto& tick : ticks)
    {
        SCOPED_TRACE (tick.label);
        // Writes the processor's input RMS directly, instead of processing audio.
        processor.lastInputRms.store (tick.engineRms);
        Access::tick (e);

        for (const auto& meter : Access::levelMeters (e))
            EXPECT_EQ (meter->isVisible(), tick.shown);
        // The gain-reduction meter stays shown whatever the RMS does.
        EXPECT_TRUE (Access::gainReductionMeter (e).isVisible());
    }
}

TEST_F (EditorWindowTest, LoudAudioShowsInTheInputMeterWindows)
{
    auto& e = open();

    // Inside the faceplate's window over the input meters, near its bottom (quiet levels fill from there).
    const auto meterPixels = [&e]
    {
        const auto snapshot = e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f);
        std::vector<juce::Colour> pixels;
        for (const auto x : { 49, 54 })
            pixels.push_back (snapshot.getPixelAt (x, 500));
        return pixels;
    };

    for (const auto& pixel : meterPixels())
        EXPECT_LT (pixel.getBrightness(), 0.15f) << "an empty meter shows the dark slot, not " << pixel.toDisplayString (true);

    // Eight blocks of a 0.9 sine, then one tick so the meters take up the new levels; both pixels
    // must then turn clearly green.
    processBlocks (0.9f, 8);
    Access::tick (e);
    for (const auto& pixel : meterPixels())
    {
        EXPECT_GT (pixel.getGreen(), 90) << pixel.toDisplayString (true);
        EXPECT_GT (pixel.getGreen(), pixel.getBlue() + 50) << pixel.toDisplayString (true);
    }
}

TEST_F (EditorWindowTest, ClosingTheWindowLetsGoOfTheParameters)
{
    // Opening and closing three times ends with no editor on the processor.
    for (int opening = 0; opening < 3; ++opening)
    {
        open();
        editor.reset();
    }

    // With every attachment gone, automation reaches no dead control.
    automate ("FILTER", 1.0f);
    automate ("EQ", 2.0f);
    automate ("BYPASS", 1.0f);
    // Only EQ is read back; the point is that these calls run with no editor's controls attached.
    EXPECT_FLOAT_EQ (parameter ("EQ"), 2.0f);
}
