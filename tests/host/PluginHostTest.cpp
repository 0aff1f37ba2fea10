/*
 * Loads the built VST3 bundle through JUCE's VST3 hosting and checks what a DAW would see: the
 * bundle's description, the eighteen parameters with their defaults, the bus layouts it accepts,
 * its audio at defaults, with gain and with bypass, and how saved state restores into a fresh
 * instance. Each test loads its own instance through loadKalvor, and the audio tests set a layout
 * before prepareToPlay and release resources at the end. hostStateAround takes the state an
 * instance saves and swaps a hand-made chunk into its "IComponent" element, so the state tests can
 * hand arbitrary text to the plug-in's reader.
 */
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

// The built VST3 bundle, loaded through JUCE's VST3 hosting the way a DAW loads it.
namespace
{
// Returns null when the bundle yields no types; otherwise instantiates the first type. A non-empty
// error string fails the calling test without stopping it, and whatever instance was made is still
// returned.
std::unique_ptr<juce::AudioPluginInstance> loadKalvor (double rate = 44100.0, int block = 512)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, KALVOR_VST3_PATH);

    if (types.isEmpty())
        return {};

    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], rate, block, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

// Linear search by each name as reported with a 100-character limit; the first match wins, and
// null means no parameter has that name.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            return parameter;
    return nullptr;
}

// Sets a parameter by its display name to a value in its own units.
void setParameter (juce::AudioPluginInstance& plugin, const juce::String& name, float normalised)
{
    auto* parameter = findParameter (plugin, name);
    // ASSERT_NE in a void helper returns only from this helper, so the calling test carries on
    // after a missing name, already marked failed.
    ASSERT_NE (parameter, nullptr) << name;
    // setValueNotifyingHost takes the 0 to 1 range: the gain test passes 0.7 to Output and then
    // expects +6 dB.
    parameter->setValueNotifyingHost (normalised);
}

// Puts the same channel set on one input and one output bus and returns what setBusesLayout
// reports, false when the plug-in refuses the layout.
bool useLayout (juce::AudioPluginInstance& plugin, const juce::AudioChannelSet& set)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    return plugin.setBusesLayout (layout);
}

// A 0.3-amplitude sine whose rate grows with the channel index (channel 1 runs twice as fast as
// channel 0), so left and right differ and any cross-feed between them shows in the output.
juce::AudioBuffer<float> testBlock (int channels, int samples)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (channel, i, 0.3f * std::sin (0.05f * (float) i * (float) (channel + 1)));
    return buffer;
}

// A project the host hands over as it stored it: the plug-in's own chunk inside the
// framework's host-side envelope, here around a hand-made state text.
juce::MemoryBlock hostStateAround (juce::AudioPluginInstance& plugin, const juce::String& stateText)
{
    // Starting from the instance's own saved state keeps the host-side envelope exactly as the
    // wrapper writes it; only the plug-in's chunk inside is replaced.
    juce::MemoryBlock saved;
    plugin.getStateInformation (saved);
    auto envelope = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());

    // The chunk is the four-byte tag, the text's UTF-8 length as an int, the text itself and a
    // closing zero byte.
    juce::MemoryOutputStream chunk;
    chunk.write ("VC2!", 4);
    chunk.writeInt ((int) stateText.getNumBytesAsUTF8());
    chunk << stateText;
    chunk.writeByte (0);

    // An empty block comes back when the saved bytes are not JUCE's XML-in-binary form or have no
    // "IComponent" child; callers assert against that.
    auto* component = envelope != nullptr ? envelope->getChildByName ("IComponent") : nullptr;
    if (component == nullptr)
        return {};

    // The element's old text is dropped first so the base64 of the new chunk is its only content.
    component->deleteAllTextElements();
    component->addTextElement (chunk.getMemoryBlock().toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*envelope, result);
    return result;
}
} // namespace

TEST (Host, BundleLoadsAndReportsItsIdentity)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, KALVOR_VST3_PATH);
    // Exactly one type: a bundle reporting two would make loadKalvor's choice of types[0]
    // arbitrary.
    ASSERT_EQ (types.size(), 1) << KALVOR_VST3_PATH;

    const auto& description = *types[0];
    EXPECT_EQ (description.name, "Kalvor");
    EXPECT_EQ (description.manufacturerName, "Nerith Audio");
    EXPECT_EQ (description.version, "1.0.1");
    EXPECT_EQ (description.category, "Fx|Distortion|Dynamics|EQ|Mastering");
    EXPECT_FALSE (description.isInstrument);

    auto plugin = loadKalvor();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "Kalvor");
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_TRUE (plugin->hasEditor());
}

TEST (Host, SeesTheEighteenParametersWithTheirDefaults)
{
    auto plugin = loadKalvor();
    ASSERT_NE (plugin, nullptr);

    const struct
    {
        const char* name;
        float defaultNormalised;
    } expected[] = { { "Input", 0.5f },
                     { "Output", 0.5f },
                     { "Eq", 0.5f },
                     { "Tilt Eq", 0.5f },
                     { "Filter", 0.0f },
                     { "EQ Bypass", 0.0f },
                     { "Compressor", 0.5f },
                     { "Dry/Wet Compressor", 1.0f },
                     { "Side Chain Compressor", 1.0f },
                     { "Compressor Bypass", 0.0f },
                     { "Triode", 0.0f },
                     { "Pentode", 0.0f },
                     { "Tape", 0.0f },
                     { "Harmonic Bypass", 0.0f },
                     { "Parallel Blend", 0.5f },
                     { "To Parallel blend", 0.0f },
                     { "Flip 1-2", 0.0f },
                     { "BYPASS", 0.0f } };

    const auto& parameters = plugin->getParameters();
    // The VST3 wrapper adds a host bypass parameter of its own after ours.
    ASSERT_GE (parameters.size(), 18);
    // Parameters are compared by index, so a reordering fails here even when every name still
    // exists.
    for (int i = 0; i < 18; ++i)
    {
        EXPECT_EQ (parameters[i]->getName (100), expected[i].name) << "index " << i;
        // Both the current value of a fresh instance and the declared default must match, so a
        // default that differs from the value set at construction is caught.
        EXPECT_NEAR (parameters[i]->getValue(), expected[i].defaultNormalised, 1e-6) << expected[i].name;
        EXPECT_NEAR (parameters[i]->getDefaultValue(), expected[i].defaultNormalised, 1e-6) << expected[i].name;
        EXPECT_TRUE (parameters[i]->isAutomatable()) << expected[i].name;
    }
}

TEST (Host, AcceptsMonoAndStereoOnly)
{
    auto plugin = loadKalvor();
    ASSERT_NE (plugin, nullptr);

    EXPECT_TRUE (useLayout (*plugin, juce::AudioChannelSet::mono()));
    EXPECT_TRUE (useLayout (*plugin, juce::AudioChannelSet::stereo()));
    // 5.1 on both buses is refused, so the acceptance above is not unconditional.
    EXPECT_FALSE (useLayout (*plugin, juce::AudioChannelSet::create5point1()));

    juce::AudioProcessor::BusesLayout monoToStereo;
    monoToStereo.inputBuses.add (juce::AudioChannelSet::mono());
    monoToStereo.outputBuses.add (juce::AudioChannelSet::stereo());
    // Checked directly, without applying it: input and output must carry the same channel set.
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (monoToStereo));
}

TEST (Host, AudioPassesThroughGainCrossFeedAndBypass)
{
    auto plugin = loadKalvor (16000.0, 256); // no smoothing ramp at this rate
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (useLayout (*plugin, juce::AudioChannelSet::stereo()));
    plugin->prepareToPlay (16000.0, 256);
    juce::MidiBuffer midi;

    const auto input = testBlock (2, 256);
    auto buffer = input;
    plugin->processBlock (buffer, midi);
    for (int i = 0; i < 256; ++i)
    {
        const auto l = input.getSample (0, i), r = input.getSample (1, i);
        // At defaults each output sample is its own channel plus 2% of the other; at sample 10,
        // for example, left expects in(0,10) + 0.02 × in(1,10). ASSERT_NEAR stops at the first
        // sample outside 1e-6.
        ASSERT_NEAR (buffer.getSample (0, i), l + 0.02f * r, 1e-6) << "cross-feed left, sample " << i;
        ASSERT_NEAR (buffer.getSample (1, i), r + 0.02f * l, 1e-6) << "cross-feed right, sample " << i;
    }

    setParameter (*plugin, "Output", 0.7f); // +6 dB
    buffer = input;
    plugin->processBlock (buffer, midi);
    // 10^(6/20) ≈ 1.995, the linear factor for +6 dB, applied on top of the cross-fed sum.
    const auto gain = std::pow (10.0f, 6.0f / 20.0f);
    EXPECT_NEAR (buffer.getSample (0, 100), (input.getSample (0, 100) + 0.02f * input.getSample (1, 100)) * gain, 1e-5);

    // With BYPASS on, the block must equal the input bit for bit: gain and cross-feed both gone.
    setParameter (*plugin, "BYPASS", 1.0f);
    buffer = input;
    plugin->processBlock (buffer, midi);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (buffer.getSample (channel, i), input.getSample (channel, i)) << "bypass, sample " << i;

    plugin->releaseResources();
}

TEST (Host, MonoAudioPassesUnchangedAtDefaults)
{
    // A single channel has nothing to cross-feed, so at defaults the output must match the input
    // within 1e-7.
    auto plugin = loadKalvor (48000.0, 128);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (useLayout (*plugin, juce::AudioChannelSet::mono()));
    plugin->prepareToPlay (48000.0, 128);
    juce::MidiBuffer midi;

    const auto input = testBlock (1, 128);
    auto buffer = input;
    plugin->processBlock (buffer, midi);
    for (int i = 0; i < 128; ++i)
        ASSERT_NEAR (buffer.getSample (0, i), input.getSample (0, i), 1e-7) << "sample " << i;
    plugin->releaseResources();
}

TEST (Host, StateSavedByTheHostRestoresIntoAnotherInstance)
{
    auto first = loadKalvor();
    ASSERT_NE (first, nullptr);
    setParameter (*first, "Input", 0.25f);
    setParameter (*first, "Flip 1-2", 1.0f);
    setParameter (*first, "Parallel Blend", 0.8f);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 9u);

    auto second = loadKalvor();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());

    // Compares the three changed parameters and two left at their defaults, so a restore that
    // resets untouched values is caught too.
    for (const auto* name : { "Input", "Flip 1-2", "Parallel Blend", "Output", "Side Chain Compressor" })
        EXPECT_NEAR (findParameter (*second, name)->getValue(), findParameter (*first, name)->getValue(), 1e-6) << name;
}

// Whatever the plug-in accepts, the project the host saves next opens again with the same settings.
TEST (Host, AnAcceptedProjectSavesIntoOneThatOpensAgainAlike)
{
    const auto repeated = [] (const char* text, int count) { return juce::String::repeatedString (juce::String::fromUTF8 (text), count); };
    // A state text that sets INPUT to 7, so a case counts as accepted only if Input moves away
    // from its default.
    const juce::String inputAtPlus7 = "<PARAM id=\"INPUT\" value=\"7\"/>";

    const struct
    {
        const char* name;
        juce::String state;
    } cases[] = {
        { "an attribute of 60 000 newlines", "<PARAMETERS presetName=\"Mine\" notes=\"" + repeated ("\n", 60000) + "\">" + inputAtPlus7 + "</PARAMETERS>" },
        { "a name of 50 000 accented letters", "<PARAMETERS presetName=\"" + repeated ("\xc3\xa9", 50000) + "\">" + inputAtPlus7 + "</PARAMETERS>" },
        { "4090 unknown elements", "<PARAMETERS presetName=\"Mine\">" + inputAtPlus7 + repeated ("<x/>", 4090) + "</PARAMETERS>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto loaded = loadKalvor();
        ASSERT_NE (loaded, nullptr);
        const auto handMade = hostStateAround (*loaded, c.state);
        ASSERT_FALSE (handMade.isEmpty());
        loaded->setStateInformation (handMade.getData(), (int) handMade.getSize());
        // 22/30 is the normalised value the test expects for an Input of 7; anything else means
        // the chunk was refused and the round trip below would prove nothing.
        ASSERT_NEAR (findParameter (*loaded, "Input")->getValue(), 22.0f / 30.0f, 1e-6) << "not accepted";

        juce::MemoryBlock project;
        // The project is saved by the plug-in itself from the accepted state, then opened in a
        // fresh instance.
        loaded->getStateInformation (project);
        auto reopened = loadKalvor();
        ASSERT_NE (reopened, nullptr);
        reopened->setStateInformation (project.getData(), (int) project.getSize());

        // Every parameter of the loaded instance is compared by name, the wrapper's own bypass
        // included.
        for (auto* parameter : loaded->getParameters())
            EXPECT_NEAR (findParameter (*reopened, parameter->getName (100))->getValue(), parameter->getValue(), 1e-6)
                << parameter->getName (100) << ", project of " << project.getSize() << " bytes";
    }
}
