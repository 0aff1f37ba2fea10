#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
std::unique_ptr<juce::AudioPluginInstance> loadKalvor (double rate = 44100.0, int block = 512)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, KALVOR_VST3_PATH);

    if (types.isEmpty())
        return {};

    juce::String error;
    return format.createInstanceFromDescription (*types[0], rate, block, error);
}
} // namespace

TEST (HostLoad, BundleLoadsAndReportsItsIdentity)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, KALVOR_VST3_PATH);
    ASSERT_EQ (types.size(), 1) << KALVOR_VST3_PATH;

    const auto& description = *types[0];
    EXPECT_EQ (description.name, "Kalvor");
    EXPECT_EQ (description.manufacturerName, "Nerith Audio");
    EXPECT_EQ (description.version, "1.0.1");
    EXPECT_FALSE (description.isInstrument);

    auto plugin = loadKalvor();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "Kalvor");
}
