#pragma once

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "presets/PresetManager.h"

// The tests empty the preset folder, so they only ever run against a throw-away home:
// the one CTest makes under the build tree, or a temporary folder.
namespace TestPresetFolder
{
    inline juce::File testHome()
    {
        const auto* home = std::getenv ("HOME");
        return home != nullptr ? juce::File (juce::String (home)) : juce::File();
    }

    inline juce::String whyThisHomeIsUnsafe()
    {
        const auto home = testHome();

        if (home == juce::File())
            return "HOME is not set";

        if (const auto* account = getpwuid (getuid()); account != nullptr && home == juce::File (juce::String (account->pw_dir)))
            return "HOME is the real home folder " + home.getFullPathName();

        const auto isCTestHome = home.getFileName() == "home" && home.getParentDirectory().getFileName() == "tests";
        const auto isTemporary = home.isAChildOf (juce::File::getSpecialLocation (juce::File::tempDirectory));

        if (! isCTestHome && ! isTemporary)
            return "HOME is neither the test home nor a temporary folder: " + home.getFullPathName();

        if (! PresetManager::defaultDirectory.isAChildOf (home))
            return "the preset folder " + PresetManager::defaultDirectory.getFullPathName() + " is not under HOME";

        return {};
    }

    inline void removeEverythingAt (const juce::File& place)
    {
        // A link is removed itself, even one whose target has gone (which "exists" no more).
        if (place.isDirectory() && ! place.isSymbolicLink())
            (void) place.deleteRecursively();
        else if (place.exists() || place.isSymbolicLink())
            (void) place.deleteFile();
    }

    // Leaves the preset folder existing and empty. Call only after whyThisHomeIsUnsafe() came back empty.
    inline void empty()
    {
        const auto& folder = PresetManager::defaultDirectory;

        if (! folder.isDirectory())
            removeEverythingAt (folder);

        (void) folder.createDirectory();

        for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            removeEverythingAt (child);
    }
}

// A fixture whose tests start and end with an empty preset folder, refusing to run against
// anything but a throw-away home.
template <typename Base = ::testing::Test>
class WithEmptyPresetFolder : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        const auto unsafe = TestPresetFolder::whyThisHomeIsUnsafe();
        ASSERT_TRUE (unsafe.isEmpty()) << "refusing to touch the preset folder: " << unsafe;
        TestPresetFolder::empty();
    }

    void TearDown() override
    {
        if (TestPresetFolder::whyThisHomeIsUnsafe().isEmpty())
            TestPresetFolder::empty();

        Base::TearDown();
    }
};
