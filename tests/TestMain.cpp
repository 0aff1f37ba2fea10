#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
#include <X11/Xlib.h>

namespace
{
// Xlib's default handler ends the process on any protocol error. DAWs replace it, and so
// does JUCE in a standalone app, but not in a console app like this one: without a window
// manager (Xvfb) JUCE's windows (the editor, the save dialog) name window-manager atoms
// that the server doesn't have.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace
#endif

int main (int argc, char** argv)
{
#if JUCE_LINUX
    XSetErrorHandler (ignoreXError);
#endif

    // JUCE's message manager, fonts and image cache, as a host would have them.
    juce::ScopedJuceInitialiser_GUI juce;

    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
