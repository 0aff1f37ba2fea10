#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Without a display (a test run outside xvfb-run, say) the framework knows no screen, and
// whatever places a window on one dereferences the missing screen and crashes the whole
// test program. A test that opens a window of its own skips instead, saying why.
inline bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

#define KALVOR_SKIP_WITHOUT_DISPLAY() \
    if (hasDisplay()) {} else GTEST_SKIP() << "no display to open a window on: run under xvfb-run, as build.sh test does"
