#pragma once

#include <atomic>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/BassShelf.h"
#include "dsp/CookbookLowShelf.h"
#include "dsp/HighPassFilter.h"
#include "dsp/MatchedLowPass.h"
#include "dsp/MatchedPeakFilter.h"
#include "dsp/MatchedShelfFilter.h"

#include "dsp/Compressor.h"
#include "dsp/GlueCompressor.h"

#include "dsp/PentodeStage.h"
#include "dsp/TapeStage.h"
#include "dsp/TriodeStage.h"

#include "engine/StateGuard.h"
#include "presets/PresetManager.h"

// The effect object a host creates for each instance: buses, the 18 parameters and
// the state tree, the per-block chain with its sections, the values published to the
// editor, and the preset store.
class KalvorAudioProcessor : public juce::AudioProcessor
{
public:
    KalvorAudioProcessor();
    ~KalvorAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double newSampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Values published for the editor's meters (dB); read on the message thread.
    float getInputLevel (int channel) const noexcept;
    float getOutputLevel (int channel) const noexcept;
    float getGainReduction() const noexcept;

    juce::AudioProcessorValueTreeState apvts;

    // RMS of input channel 0 over the latest block, before input gain and before the bypass test.
    std::atomic<float> lastInputRms { 0.0f };

private:
    // One parameter's value as the audio thread reads it: the tree's atomic, looked up once,
    // and the parameter's default, which stands in for a value that is not a finite number.
    struct Reader
    {
        std::atomic<float>* value;
        float fallback;
    };

    struct ParameterReaders
    {
        explicit ParameterReaders (juce::AudioProcessorValueTreeState& state);
        static Reader readerOf (juce::AudioProcessorValueTreeState& state, const char* id);

        Reader input;
        Reader output;
        Reader eq;
        Reader tilt;
        Reader filter;
        Reader eqBypass;
        Reader comp;
        Reader compDryWet;
        Reader scComp;
        Reader compBypass;
        Reader triode;
        Reader pentode;
        Reader tape;
        Reader distorBypass;
        Reader blend;
        Reader parallel;
        Reader flip;
        Reader bypass;
    };

    static float read (const Reader& parameter) noexcept;
    static int readSwitch (const Reader& parameter) noexcept;
    static float levelOf (const juce::AudioBuffer<float>& block, int channel) noexcept;
    static juce::String textOfChunk (const void* data, int sizeInBytes);

    void updateGeneralParameters() noexcept;
    void runEqSection (juce::AudioBuffer<float>& block) noexcept;
    void runEqFiltersOneByOne (juce::AudioBuffer<float>& block) noexcept;
    template <bool bandLimit>
    void runEqFiltersInOnePass (juce::AudioBuffer<float>& block) noexcept;
    template <bool bandLimit>
    void runEqFiltersMono (juce::AudioBuffer<float>& block) noexcept;
    template <bool bandLimit>
    void runEqFiltersStereo (juce::AudioBuffer<float>& block) noexcept;
    void runCompressorSection (juce::AudioBuffer<float>& block) noexcept;
    void runHarmonicSection (juce::AudioBuffer<float>& block) noexcept;
    void updateEqSection() noexcept;
    void updateCompressorSection() noexcept;
    void updateHarmonicSection() noexcept;
    void resetSmoothers() noexcept;

    ParameterReaders parameters { apvts };

    int numOutputChannels = 0;
    double sampleRate = 0.0;
    float programRatio = 0.0f;
    float programAttackMs = 0.0f;
    int filterFlag = 0;
    int scCompFlag = 0;
    int compBypassFlag = 0;
    int eqBypassFlag = 0;
    int distorBypassFlag = 0;
    int bypassFlag = 0;
    int flipFlag = 0;
    int parallelFlag = 0;
    juce::AudioBuffer<float> compressorDryBuffer;
    juce::AudioBuffer<float> harmonicDryBuffer;

    // The equaliser: the left and right bands are detuned from each other on purpose.
    MatchedPeakFilter peakMidLeft { FilterChannels::left };
    MatchedPeakFilter peakMidRight { FilterChannels::right };
    MatchedPeakFilter peakLowLeft { FilterChannels::left };
    MatchedPeakFilter peakLowRight { FilterChannels::right };
    MatchedPeakFilter peakHighLeft { FilterChannels::left };
    MatchedPeakFilter peakHighRight { FilterChannels::right };
    MatchedShelfFilter highShelfLeft { FilterChannels::left };
    MatchedShelfFilter highShelfRight { FilterChannels::right };
    CookbookLowShelf tiltLowShelf;
    MatchedShelfFilter tiltShelf { FilterChannels::all };
    HighPassFilter bandHighPass;
    MatchedLowPass bandLowPass;
    BassShelf bassShelf;
    Compressor compressor;
    GlueCompressor glueCompressor;
    TriodeStage triodeStage;
    PentodeStage pentodeStage;
    TapeStage tapeStage;

    juce::LinearSmoothedValue<float> eqSmoothed;
    juce::LinearSmoothedValue<float> tiltSmoothed;
    juce::LinearSmoothedValue<float> compSmoothed;
    juce::LinearSmoothedValue<float> compDryWetSmoothed;
    juce::LinearSmoothedValue<float> triodeSmoothed;
    juce::LinearSmoothedValue<float> pentodeSmoothed;
    juce::LinearSmoothedValue<float> tapeSmoothed;
    juce::LinearSmoothedValue<float> inputGainSmoothed;
    juce::LinearSmoothedValue<float> outputGainSmoothed;
    juce::LinearSmoothedValue<float> blendSmoothed;

    std::atomic<float> inputLevelLeft { -60.0f };
    std::atomic<float> inputLevelRight { -60.0f };
    std::atomic<float> outputLevelLeft { -60.0f };
    std::atomic<float> outputLevelRight { -60.0f };

    // Orders the host's save, which may come on any thread, against the preset store's
    // writes of the state.
    StateGuard stateGuard { apvts };

public:
    std::unique_ptr<PresetManager> presetManager;

private:
    // Let the unit tests look at section settings that no output reveals directly.
    friend struct EngineTestAccess;
    friend struct EqSectionTestAccess;
    friend struct CompressorSectionTestAccess;
    friend struct HarmonicSectionTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KalvorAudioProcessor)
};
