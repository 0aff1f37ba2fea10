/*
 * Loads the built VST3 bundle through JUCE's plug-in hosting and drives it as a DAW would:
 * parameters are set by their display names, then audio is pushed through processBlock. One test
 * measures a sine's level on the left channel before and after raising "Eq". The other sets the
 * sections near full amount and feeds seeded noise in blocks of mixed size, for every combination
 * of three rates, mono or stereo, and both "Flip 1-2" settings. It requires every output sample to
 * be finite and the peak to stay within a range.
 */
#include <cmath>

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

// The whole chain through the built VST3 bundle, as a DAW drives it.
namespace
{
// Returns null if the bundle yields no type, the instance cannot be made, or the layout is
// refused; only the first type is used. Input and output get the same channel set, and
// prepareToPlay comes after the layout is set.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double rate, int block, const juce::AudioChannelSet& channels)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, KALVOR_VST3_PATH);
    if (types.isEmpty())
        return {};

    juce::String error;
    auto plugin = format.createInstanceFromDescription (*types[0], rate, block, error);
    if (plugin == nullptr)
        return {};

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channels);
    layout.outputBuses.add (channels);
    if (! plugin->setBusesLayout (layout))
        return {};

    plugin->prepareToPlay (rate, block);
    return plugin;
}

// Sets every parameter whose name matches, not only the first. A name that matches none is ignored
// without error, so a renamed parameter would leave a test running with it unchanged.
void setByName (juce::AudioPluginInstance& plugin, const juce::String& name, float normalised)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            parameter->setValueNotifyingHost (normalised);
}

// Level in dB of a sine through the plug-in, measured over the last half of two seconds.
double sineLevelDb (juce::AudioPluginInstance& plugin, double frequency, double rate, int channel)
{
    // At 48 kHz blocks is 96000 / 256 = 375, and blocks 187 to 374 are measured (188 blocks, 48128
    // samples), leaving the start-up transient out.
    constexpr int block = 256;
    const auto blocks = (int) (2.0 * rate) / block;
    juce::AudioBuffer<float> buffer (plugin.getTotalNumOutputChannels(), block);
    juce::MidiBuffer midi;
    double sum = 0.0;
    int counted = 0;

    for (int b = 0; b < blocks; ++b)
    {
        // Only the chosen channel carries the sine; the phase runs on across blocks because it is
        // taken from the absolute sample index b * block + i.
        buffer.clear();
        for (int i = 0; i < block; ++i)
            buffer.setSample (channel, i, 0.1f * (float) std::sin (6.283185307179586 * frequency * (b * block + i) / rate));

        plugin.processBlock (buffer, midi);

        if (b >= blocks / 2)
            for (int i = 0; i < block; ++i, ++counted)
                sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);
    }
    // Mean square to dB: the 0.1 input sine alone has a mean square of 0.005, which is about -23
    // dB.
    return 10.0 * std::log10 (sum / counted);
}
} // namespace

TEST (HostChain, EqRaisesTheLeftMidBand)
{
    auto plugin = loadPlugin (48000.0, 256, juce::AudioChannelSet::stereo());
    ASSERT_NE (plugin, nullptr);
    // Set before both measurements, so "Eq" is the only parameter that differs between them.
    setByName (*plugin, "EQ Bypass", 1.0f);

    const auto flat = sineLevelDb (*plugin, 849.0, 48000.0, 0);
    setByName (*plugin, "Eq", 1.0f); // +5
    const auto raised = sineLevelDb (*plugin, 849.0, 48000.0, 0);

    // The mid band alone gives +2.25 dB more; the neighbouring bands take a little back.
    EXPECT_GT (raised - flat, 1.0) << "flat " << flat << " dB, raised " << raised << " dB";
    EXPECT_LT (raised - flat, 3.5) << "flat " << flat << " dB, raised " << raised << " dB";
}

TEST (HostChain, EverySectionOnStaysFiniteForAnyBlockSizeRateAndLayout)
{
    // Mixes single samples, odd sizes and sizes that are not powers of two with the 4096 the
    // instance is prepared for, so state carried across blocks of changing length is exercised.
    const int blockSizes[] = { 1, 7, 64, 512, 4096, 3, 1000, 128 };

    for (auto rate : { 44100.0, 48000.0, 96000.0 })
        for (const auto& channels : { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() })
            for (auto flip : { 0.0f, 1.0f })
            {
                SCOPED_TRACE (juce::String (rate) + " Hz, " + channels.getDescription() + (flip > 0 ? ", flipped" : ""));
                // A fresh instance for each combination, so no filter or envelope state carries
                // over from another rate or layout.
                auto plugin = loadPlugin (rate, 4096, channels);
                ASSERT_NE (plugin, nullptr);

                for (auto* name : { "EQ Bypass", "Compressor Bypass", "Harmonic Bypass", "Filter", "To Parallel blend" })
                    setByName (*plugin, name, 1.0f);
                setByName (*plugin, "Flip 1-2", flip);
                setByName (*plugin, "Eq", 0.9f);
                setByName (*plugin, "Tilt Eq", 0.2f);
                setByName (*plugin, "Compressor", 1.0f);
                setByName (*plugin, "Triode", 1.0f);
                setByName (*plugin, "Pentode", 0.7f);
                setByName (*plugin, "Tape", 1.0f);

                juce::MidiBuffer midi;
                // The fixed seed makes the noise the same on every run, so a failure repeats.
                juce::Random random (42);
                float peak = 0.0f;

                for (int round = 0; round < 3; ++round)
                    for (auto size : blockSizes)
                    {
                        juce::AudioBuffer<float> buffer (channels.size(), size);
                        for (int c = 0; c < channels.size(); ++c)
                            for (int i = 0; i < size; ++i)
                                buffer.setSample (c, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));

                        plugin->processBlock (buffer, midi);

                        for (int c = 0; c < channels.size(); ++c)
                            for (int i = 0; i < size; ++i)
                            {
                                const auto x = buffer.getSample (c, i);
                                // Stops this combination at the first non-finite sample;
                                // SCOPED_TRACE adds rate, layout and flip to the block size and
                                // channel reported.
                                ASSERT_TRUE (std::isfinite (x)) << "block of " << size << ", channel " << c;
                                peak = std::max (peak, std::abs (x));
                            }
                    }

                // Every amount near its top: loud and dirty, but bounded. (The saturation terms are
                // plain powers with no clipping, so a signal far above full scale would grow steeply.)
                EXPECT_GT (peak, 0.01f);
                EXPECT_LT (peak, 100.0f);
                // Released before the instance is destroyed at the end of the iteration.
                plugin->releaseResources();
            }
}
