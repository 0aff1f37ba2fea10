#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace
{
std::unique_ptr<juce::AudioPluginInstance> loadKalvor (double rate, int block)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, KALVOR_VST3_PATH);

    if (types.isEmpty())
        return {};

    juce::String error;
    return format.createInstanceFromDescription (*types[0], rate, block, error);
}

// A window on the screen holding the plug-in's editor, closed and deleted before the plug-in goes.
struct OpenEditor
{
    explicit OpenEditor (juce::AudioProcessor& plugin)
        : editor (plugin.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;

        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
    }

    ~OpenEditor()
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

#if JUCE_LINUX
bool canCaptureScreen()
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    XCloseDisplay (display);
    return true;
}

// What the screen shows of a window and the windows inside it: the plug-in draws into a
// window of its own, embedded in the host's, which the host's JUCE cannot paint. Expects
// the 24-bit true-colour screen that xvfb-run gives.
juce::Image captureScreenOf (juce::Component& component)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};

    const auto window = (::Window) (juce::pointer_sized_uint) component.getPeer()->getNativeHandle();
    const auto width = (unsigned int) component.getWidth();
    const auto height = (unsigned int) component.getHeight();
    XSync (display, False);
    auto* pixels = XGetImage (display, window, 0, 0, width, height, AllPlanes, ZPixmap);

    juce::Image image;
    if (pixels != nullptr)
    {
        image = juce::Image (juce::Image::RGB, (int) width, (int) height, false);
        for (int y = 0; y < (int) height; ++y)
            for (int x = 0; x < (int) width; ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint32) (0xff000000 | (XGetPixel (pixels, x, y) & 0xffffff))));
        XDestroyImage (pixels);
    }

    XCloseDisplay (display);
    return image;
}
#else
bool canCaptureScreen() { return false; }
juce::Image captureScreenOf (juce::Component&) { return {}; }
#endif

// Keeps blocks of a loud, slowly changing sine coming, as a playing DAW does, while the
// message loop runs the editor's timers.
void playWhileTheWindowRuns (juce::AudioPluginInstance& plugin, float amplitude, int milliseconds)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block (2, 512);
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    for (int blockNumber = 0; juce::Time::getMillisecondCounter() < end; ++blockNumber)
    {
        // A little louder each block, so the input RMS never repeats while audio plays.
        const auto gain = amplitude * (1.0f - 0.001f * (float) (blockNumber % 100));
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 512; ++i)
                block.setSample (channel, i, gain * std::sin (0.06f * (float) (blockNumber * 512 + i)));

        plugin.processBlock (block, midi);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
}

void saveScreenshot (const juce::Image& image, const juce::String& fileName)
{
    const auto file = juce::File (KALVOR_SCREENSHOT_DIR).getChildFile (fileName);
    (void) file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

// The input meters lie behind the faceplate's window at columns 48 to 57; near the bottom
// of the window a meter showing any level is green.
std::vector<juce::Colour> inputMeterPixels (const juce::Image& screen)
{
    std::vector<juce::Colour> pixels;
    for (const auto x : { 49, 50, 54, 55 })
        for (const auto y : { 480, 500, 520 })
            pixels.push_back (screen.getPixelAt (x, y));
    return pixels;
}

bool meterWindowIsDark (const juce::Image& screen)
{
    const auto pixels = inputMeterPixels (screen);
    return std::all_of (pixels.begin(), pixels.end(), [] (juce::Colour pixel) { return pixel.getBrightness() < 0.15f; });
}

bool meterWindowIsGreen (const juce::Image& screen)
{
    const auto pixels = inputMeterPixels (screen);
    return std::all_of (pixels.begin(), pixels.end(), [] (juce::Colour pixel) {
        return pixel.getGreen() > 90 && pixel.getGreen() > pixel.getBlue() + 50;
    });
}

juce::String describeMeterWindow (const juce::Image& screen)
{
    juce::StringArray colours;
    for (const auto& pixel : inputMeterPixels (screen))
        colours.add (pixel.toDisplayString (false));
    return colours.joinIntoString (" ");
}

// Until the plug-in has drawn into its window, the screen shows the host's window behind it:
// black, or the plain light grey the embedding component paints. Both are all but absent
// from the editor's own picture.
bool showsThePlugInsPicture (const juce::Image& screen)
{
    if (! screen.isValid())
        return false;

    int unpainted = 0;
    for (int y = 0; y < screen.getHeight(); ++y)
        for (int x = 0; x < screen.getWidth(); ++x)
        {
            const auto pixel = screen.getPixelAt (x, y);
            unpainted += pixel == juce::Colours::lightgrey || pixel == juce::Colours::black ? 1 : 0;
        }

    return unpainted < screen.getWidth() * screen.getHeight() / 100;
}

// Runs the host, one step at a time, until the screen shows the editor's picture and what
// the test waits for, then returns that capture; after ten seconds it returns the last one.
// How long the plug-in takes to map its window and paint it, or a change, depends on how
// busy the machine is, so no fixed wait is long enough.
juce::Image captureOnceShown (juce::Component& window, const std::function<void()>& step,
                              const std::function<bool (const juce::Image&)>& shown)
{
    const auto giveUpAt = juce::Time::getMillisecondCounter() + 10000;

    for (;;)
    {
        step();
        auto screen = captureScreenOf (window);

        if ((showsThePlugInsPicture (screen) && shown (screen)) || juce::Time::getMillisecondCounter() >= giveUpAt)
            return screen;
    }
}


} // namespace

TEST (HostEditor, OpensAtItsSizeAndShowsTheMetersThroughTheFaceplateWhileAudioPlays)
{
    if (! canCaptureScreen())
        GTEST_SKIP() << "the editor's pixels are read from an X display: run under xvfb-run, as build.sh test does";

    auto plugin = loadKalvor (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    {
        OpenEditor window (*plugin);
        ASSERT_NE (window.editor, nullptr);
        auto& editor = *window.editor;
        EXPECT_EQ (editor.getWidth(), 767);
        EXPECT_EQ (editor.getHeight(), 575);

        const auto runTheLoop = [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); };
        const auto play = [&plugin] { playWhileTheWindowRuns (*plugin, 0.8f, 50); };

        // No audio yet: the level meters hide from the first tick on, leaving the dark slots.
        const auto silent = captureOnceShown (editor, runTheLoop, meterWindowIsDark);
        ASSERT_TRUE (silent.isValid());
        saveScreenshot (silent, "KalvorEditorSilent.png");
        ASSERT_TRUE (showsThePlugInsPicture (silent)) << "the plug-in never drew its window: the host's own window shows";
        EXPECT_TRUE (meterWindowIsDark (silent)) << "silent meter window shows " << describeMeterWindow (silent);

        playWhileTheWindowRuns (*plugin, 0.8f, 600);
        const auto playing = captureOnceShown (editor, play, meterWindowIsGreen);
        saveScreenshot (playing, "KalvorEditor.png");
        EXPECT_TRUE (meterWindowIsGreen (playing)) << "playing meter window shows " << describeMeterWindow (playing);

        // The host bypasses the effect: the whole window dims, the bypass switch lies above the overlay.
        for (auto* parameter : plugin->getParameters())
            if (parameter->getName (100) == "BYPASS")
                parameter->setValueNotifyingHost (1.0f);

        const juce::Point<int> harmonicPanel (200, 470), bypassSwitch (591, 552);
        const auto dimmed = [&playing, harmonicPanel] (const juce::Image& screen) {
            return screen.getPixelAt (harmonicPanel.x, harmonicPanel.y).getBrightness()
                 < 0.6f * playing.getPixelAt (harmonicPanel.x, harmonicPanel.y).getBrightness();
        };
        const auto switchLit = [bypassSwitch] (const juce::Image& screen) {
            return screen.getPixelAt (bypassSwitch.x, bypassSwitch.y).getRed() > 150;
        };

        playWhileTheWindowRuns (*plugin, 0.8f, 300);
        const auto bypassed = captureOnceShown (editor, play,
                                                [&] (const juce::Image& screen) { return dimmed (screen) && switchLit (screen); });
        saveScreenshot (bypassed, "KalvorEditorBypassed.png");
        EXPECT_TRUE (dimmed (bypassed)) << "the harmonic panel shows "
                                        << bypassed.getPixelAt (harmonicPanel.x, harmonicPanel.y).toDisplayString (false)
                                        << " bypassed and "
                                        << playing.getPixelAt (harmonicPanel.x, harmonicPanel.y).toDisplayString (false)
                                        << " before";
        EXPECT_TRUE (switchLit (bypassed)) << "the switch is lit orange above the overlay";
    }

    plugin->releaseResources();
}
