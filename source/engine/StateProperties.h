#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The names of the state root's own properties. Every project and preset file saved so far
// holds them under these names, and a state read back keeps only what it finds under them:
// spelled anywhere else, a rename would drop the preset name from every saved state.
struct StateProperties
{
    static constexpr const char* presetNameText = "presetName";
    static constexpr const char* versionText = "version";

    // Made on first use, not at load: identifiers come from the framework's string pool.
    static const juce::Identifier& presetName()
    {
        static const juce::Identifier id { presetNameText };
        return id;
    }

    static const juce::Identifier& version()
    {
        static const juce::Identifier id { versionText };
        return id;
    }
};
