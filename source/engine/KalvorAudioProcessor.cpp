#include "engine/KalvorAudioProcessor.h"

#include <algorithm>
#include <cmath>

#include "editor/KalvorAudioProcessorEditor.h"
#include "engine/BufferHelpers.h"
#include "engine/UntrustedXml.h"
#include "engine/ParameterLayout.h"
#include "engine/StateProperties.h"

namespace
{
// Ramp length of the parameter smoothers, in seconds; taken as a float like the rest of
// the settings arithmetic, so 40 kHz gives one step and 20 kHz none.
constexpr float smoothingTime = 5.0e-5f;

const juce::String versionText { "1.0.1" };

constexpr double defaultSampleRate = 44100.0;
constexpr int defaultBlockSize = 512;

// Writes the runners' histories back after a pass. Named one by one rather than through a
// list of their addresses, which would keep every runner in memory throughout the loop
// instead of in registers.
template <typename... Runners>
void finishEach (Runners&... runners) noexcept
{
    (runners.finish(), ...);
}
} // namespace

KalvorAudioProcessor::Reader KalvorAudioProcessor::ParameterReaders::readerOf (juce::AudioProcessorValueTreeState& state,
                                                                               const char* id)
{
    const auto& parameter = *state.getParameter (id);
    return { state.getRawParameterValue (id), parameter.convertFrom0to1 (parameter.getDefaultValue()) };
}

KalvorAudioProcessor::ParameterReaders::ParameterReaders (juce::AudioProcessorValueTreeState& state)
    : input (readerOf (state, "INPUT")),
      output (readerOf (state, "OUTPUT")),
      eq (readerOf (state, "EQ")),
      tilt (readerOf (state, "TILT")),
      filter (readerOf (state, "FILTER")),
      eqBypass (readerOf (state, "EQBYPASS")),
      comp (readerOf (state, "COMP")),
      compDryWet (readerOf (state, "COMPDW")),
      scComp (readerOf (state, "SCCOMP")),
      compBypass (readerOf (state, "COMPBYPASS")),
      triode (readerOf (state, "TRIODE")),
      pentode (readerOf (state, "PENTODE")),
      tape (readerOf (state, "TAPE")),
      distorBypass (readerOf (state, "DISTORBYPASS")),
      blend (readerOf (state, "BLEND")),
      parallel (readerOf (state, "PARALLEL")),
      flip (readerOf (state, "FLIP")),
      bypass (readerOf (state, "BYPASS"))
{
}

KalvorAudioProcessor::KalvorAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    apvts.state.setProperty (StateProperties::presetName(), juce::String(), nullptr);
    apvts.state.setProperty (StateProperties::version(), versionText, nullptr);

    presetManager = std::make_unique<PresetManager> (stateGuard);

    // A host may hand over blocks before it prepares the effect. They are processed as at the
    // most common rate, every section prepared, so that none applies a drive without the gain
    // reduction that belongs to it.
    KalvorAudioProcessor::prepareToPlay (defaultSampleRate, defaultBlockSize);
}

KalvorAudioProcessor::~KalvorAudioProcessor() = default;

const juce::String KalvorAudioProcessor::getName() const { return "Kalvor"; }
void KalvorAudioProcessor::releaseResources() {}
double KalvorAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool KalvorAudioProcessor::acceptsMidi() const { return false; }
bool KalvorAudioProcessor::producesMidi() const { return false; }
bool KalvorAudioProcessor::isMidiEffect() const { return false; }
bool KalvorAudioProcessor::hasEditor() const { return true; }
int KalvorAudioProcessor::getNumPrograms() { return 1; }
int KalvorAudioProcessor::getCurrentProgram() { return 0; }
void KalvorAudioProcessor::setCurrentProgram (int) {}
const juce::String KalvorAudioProcessor::getProgramName (int) { return {}; }
void KalvorAudioProcessor::changeProgramName (int, const juce::String&) {}

juce::AudioProcessorEditor* KalvorAudioProcessor::createEditor()
{
    return new KalvorAudioProcessorEditor (*this);
}

bool KalvorAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

float KalvorAudioProcessor::getInputLevel (int channel) const noexcept
{
    if (channel == 0)
        return inputLevelLeft.load (std::memory_order_relaxed);
    if (channel == 1)
        return inputLevelRight.load (std::memory_order_relaxed);
    return 0.0f;
}

float KalvorAudioProcessor::getOutputLevel (int channel) const noexcept
{
    if (channel == 0)
        return outputLevelLeft.load (std::memory_order_relaxed);
    if (channel == 1)
        return outputLevelRight.load (std::memory_order_relaxed);
    return 0.0f;
}

float KalvorAudioProcessor::getGainReduction() const noexcept
{
    return compressor.gainReduction.load (std::memory_order_relaxed);
}

//==============================================================================
void KalvorAudioProcessor::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    numOutputChannels = getTotalNumOutputChannels();
    sampleRate = newSampleRate;

    const juce::dsp::ProcessSpec spec { sampleRate, static_cast<juce::uint32> (juce::jmax (1, samplesPerBlock)),
                                        static_cast<juce::uint32> (numOutputChannels) };

    // The equaliser's right-channel filters come last, and only for a stereo output.
    bassShelf.prepare (spec);
    for (auto* eqFilter : std::initializer_list<DirectFormFilter*> { &peakMidLeft, &peakLowLeft, &peakHighLeft,
                                                                      &highShelfLeft, &tiltShelf, &tiltLowShelf,
                                                                      &bandHighPass, &bandLowPass })
        eqFilter->setSampleRate (sampleRate);

    compressor.prepare (spec);
    compressor.prepareSideChainFilters (spec.sampleRate, spec.maximumBlockSize, spec.numChannels);
    compressorDryBuffer.setSize (numOutputChannels, static_cast<int> (spec.maximumBlockSize));

    triodeStage.prepare (spec);
    pentodeStage.prepare (spec);
    tapeStage.prepare (spec);
    glueCompressor.prepare (spec);
    glueCompressor.prepareSideChainFilter (spec.sampleRate, spec.maximumBlockSize, spec.numChannels);
    harmonicDryBuffer.setSize (numOutputChannels, static_cast<int> (spec.maximumBlockSize));

    if (numOutputChannels == 2)
        for (auto* eqFilter : std::initializer_list<DirectFormFilter*> { &peakMidRight, &peakLowRight,
                                                                          &peakHighRight, &highShelfRight })
            eqFilter->setSampleRate (sampleRate);

    resetSmoothers();
}

void KalvorAudioProcessor::resetSmoothers() noexcept
{
    const auto steps = static_cast<int> (std::floor (sampleRate * static_cast<double> (smoothingTime)));

    for (auto* smoother : { &eqSmoothed, &tiltSmoothed, &compSmoothed, &compDryWetSmoothed, &triodeSmoothed,
                            &pentodeSmoothed, &tapeSmoothed, &blendSmoothed, &inputGainSmoothed, &outputGainSmoothed })
        smoother->reset (steps);
}

// The parameters keep their values finite; this is the audio thread's own guarantee, at
// the cost of one comparison per read.
float KalvorAudioProcessor::read (const Reader& parameter) noexcept
{
    const auto value = parameter.value->load (std::memory_order_relaxed);
    return std::isfinite (value) ? value : parameter.fallback;
}

// Truncated toward zero, from within 0 to 1, so that no value can make the conversion undefined.
int KalvorAudioProcessor::readSwitch (const Reader& parameter) noexcept
{
    return static_cast<int> (juce::jlimit (0.0f, 1.0f, read (parameter)));
}

float KalvorAudioProcessor::levelOf (const juce::AudioBuffer<float>& block, int channel) noexcept
{
    if (channel >= block.getNumChannels())
        return -100.0f;

    return juce::Decibels::gainToDecibels (block.getRMSLevel (channel, 0, block.getNumSamples()));
}

void KalvorAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        if (channel < buffer.getNumChannels())
            buffer.clear (channel, 0, buffer.getNumSamples());

    const auto numChannels = buffer.getNumChannels();
    lastInputRms.store (numChannels > 0 ? buffer.getRMSLevel (0, 0, buffer.getNumSamples()) : 0.0f,
                        std::memory_order_relaxed);

    bypassFlag = readSwitch (parameters.bypass);
    if (bypassFlag != 0)
        return;

    updateGeneralParameters();

    applyGainDecibels (buffer, inputGainSmoothed.getNextValue());

    inputLevelLeft.store (levelOf (buffer, 0), std::memory_order_relaxed);
    if (numChannels == 2)
        inputLevelRight.store (levelOf (buffer, 1), std::memory_order_relaxed);

    applyCrosstalk (buffer);

    if (flipFlag == 0)
    {
        runEqSection (buffer);
        runCompressorSection (buffer);
    }
    else
    {
        runCompressorSection (buffer);
        runEqSection (buffer);
    }

    runHarmonicSection (buffer);

    applyGainDecibels (buffer, outputGainSmoothed.getNextValue());

    outputLevelLeft.store (levelOf (buffer, 0), std::memory_order_relaxed);
    if (numChannels == 2)
        outputLevelRight.store (levelOf (buffer, 1), std::memory_order_relaxed);
}

void KalvorAudioProcessor::updateGeneralParameters() noexcept
{
    inputGainSmoothed.setTargetValue (read (parameters.input));
    outputGainSmoothed.setTargetValue (read (parameters.output));
    eqBypassFlag = readSwitch (parameters.eqBypass);
    compBypassFlag = readSwitch (parameters.compBypass);
    distorBypassFlag = readSwitch (parameters.distorBypass);
    flipFlag = readSwitch (parameters.flip);
    parallelFlag = readSwitch (parameters.parallel);
    blendSmoothed.setTargetValue (read (parameters.blend));
}

//==============================================================================
// The three sections. Each runs only while its switch is on; a section that does not
// run neither sets nor advances its smoothers.

void KalvorAudioProcessor::runEqSection (juce::AudioBuffer<float>& block) noexcept
{
    if (eqBypassFlag == 0)
        return;

    updateEqSection();

    // With the channels the engine was prepared for (always, in a host) every filter of the
    // section runs in one pass over the block; otherwise filter by filter, where each
    // filter's own rules decide which channels it touches.
    if (numOutputChannels > 0 && block.getNumChannels() == numOutputChannels
        && bassShelf.getPreparedChannels() == numOutputChannels)
    {
        if (filterFlag != 0)
            runEqFiltersInOnePass<true> (block);
        else
            runEqFiltersInOnePass<false> (block);
        return;
    }

    runEqFiltersOneByOne (block);
}

// Each sample goes through the filters in the section's order as soon as the one before
// has produced it. The channels never meet inside the section and every filter's history
// is its own, so the samples are exactly those of running each filter over the whole
// block in turn, while the processor gets many independent recursions to overlap.
template <bool bandLimit>
void KalvorAudioProcessor::runEqFiltersInOnePass (juce::AudioBuffer<float>& block) noexcept
{
    if (numOutputChannels == 2)
        runEqFiltersStereo<bandLimit> (block);
    else
        runEqFiltersMono<bandLimit> (block);

    bassShelf.getFilter().clearStateIfNotFinite();
}

template <bool bandLimit>
void KalvorAudioProcessor::runEqFiltersMono (juce::AudioBuffer<float>& block) noexcept
{
    using Runner = DirectFormFilter::Runner;
    StereoIir::Runner<2> bass (bassShelf.getFilter());
    Runner mid (peakMidLeft, peakMidLeft.getCoefficients());
    Runner low (peakLowLeft, peakLowLeft.getCoefficients());
    Runner high (peakHighLeft, peakHighLeft.getCoefficients());
    Runner shelf (highShelfLeft, highShelfLeft.getCoefficients());
    Runner tiltLow (tiltLowShelf, tiltLowShelf.getCoefficients());
    Runner tilt (tiltShelf, tiltShelf.getCoefficients());
    Runner highPass (bandHighPass, bandHighPass.getCoefficients());
    Runner lowPass (bandLowPass, bandLowPass.getCoefficients());
    auto* samples = block.getWritePointer (0);

    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        auto x = shelf.left (high.left (low.left (mid.left (bass.left (samples[i])))));
        x = tilt.left (tiltLow.left (x));
        if constexpr (bandLimit)
            x = lowPass.left (highPass.left (x));
        samples[i] = x;
    }

    bass.finish (1);
    finishEach (mid, low, high, shelf, tiltLow, tilt);

    if constexpr (bandLimit)
        finishEach (highPass, lowPass);
}

// Both channels in the lanes of one register: a left band and its detuned right partner
// form one stage, as do the two channel slots of every shared filter.
template <bool bandLimit>
void KalvorAudioProcessor::runEqFiltersStereo (juce::AudioBuffer<float>& block) noexcept
{
    using Pair = DirectFormFilter::PairRunner;
    const auto shared = [] (auto& filter) { return Pair (filter, filter.getCoefficients(), filter, filter.getCoefficients()); };

    StereoIir::PairRunner<2> bass (bassShelf.getFilter());
    Pair mid (peakMidLeft, peakMidLeft.getCoefficients(), peakMidRight, peakMidRight.getCoefficients());
    Pair low (peakLowLeft, peakLowLeft.getCoefficients(), peakLowRight, peakLowRight.getCoefficients());
    Pair high (peakHighLeft, peakHighLeft.getCoefficients(), peakHighRight, peakHighRight.getCoefficients());
    Pair shelf (highShelfLeft, highShelfLeft.getCoefficients(), highShelfRight, highShelfRight.getCoefficients());
    auto tiltLow = shared (tiltLowShelf);
    auto tilt = shared (tiltShelf);
    auto highPass = shared (bandHighPass);
    auto lowPass = shared (bandLowPass);
    auto* left = block.getWritePointer (0);
    auto* right = block.getWritePointer (1);

    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        auto x = shelf.process (high.process (low.process (mid.process (bass.process ({ left[i], right[i] })))));
        x = tilt.process (tiltLow.process (x));
        if constexpr (bandLimit)
            x = lowPass.process (highPass.process (x));

        left[i] = x.left();
        right[i] = x.right();
    }

    finishEach (bass, mid, low, high, shelf, tiltLow, tilt);

    if constexpr (bandLimit)
        finishEach (highPass, lowPass);
}

void KalvorAudioProcessor::runEqFiltersOneByOne (juce::AudioBuffer<float>& block) noexcept
{
    bassShelf.process (block);

    peakMidLeft.process (block);
    peakLowLeft.process (block);
    peakHighLeft.process (block);
    highShelfLeft.process (block);

    if (numOutputChannels == 2)
    {
        peakMidRight.process (block);
        peakLowRight.process (block);
        peakHighRight.process (block);
        highShelfRight.process (block);
    }

    tiltLowShelf.process (block);
    tiltShelf.process (block);

    if (filterFlag != 0)
    {
        bandHighPass.process (block);
        bandLowPass.process (juce::dsp::AudioBlock<float> (block));
    }
}

void KalvorAudioProcessor::runCompressorSection (juce::AudioBuffer<float>& block) noexcept
{
    if (compBypassFlag == 0)
        return;

    updateCompressorSection();

    // The dry copy reuses the storage sized in prepareToPlay; only a block larger than
    // that ever makes it grow.
    compressorDryBuffer.makeCopyOf (block, true);
    compressor.process (block);
    mixDryWet (block, compressorDryBuffer, compDryWetSmoothed.getNextValue());
}

void KalvorAudioProcessor::runHarmonicSection (juce::AudioBuffer<float>& block) noexcept
{
    if (distorBypassFlag == 0)
        return;

    // Taken on every run, parallel or not; sized in prepareToPlay, so only a block longer
    // than announced makes it grow.
    harmonicDryBuffer.makeCopyOf (block, true);

    updateHarmonicSection();

    triodeStage.process (block, triodeSmoothed.getNextValue());
    pentodeStage.process (block, pentodeSmoothed.getNextValue());
    tapeStage.process (block, tapeSmoothed.getNextValue());
    glueCompressor.process (block);

    // The blend ramps only over parallel runs, so a change made while serial is ramped later.
    if (parallelFlag != 0)
        mixDryWet (block, harmonicDryBuffer, blendSmoothed.getNextValue());
}

void KalvorAudioProcessor::updateEqSection() noexcept
{
    // Every band draws its own value from the smoother, so during a ramp the bands of one
    // block step through it in this order. The left and right bands are detuned from each
    // other on purpose, in frequency, Q and offset.
    eqSmoothed.setTargetValue (read (parameters.eq));

    peakMidLeft.design (849.0f, 0.75f, 0.45f * eqSmoothed.getNextValue() + 0.1f);
    peakLowLeft.design (195.0f, 1.25f, 0.1f - 0.35f * eqSmoothed.getNextValue());
    peakHighLeft.design (3490.0f, 0.85f, 0.1f - 0.55f * eqSmoothed.getNextValue());
    // The shelf offsets are applied in double precision.
    highShelfLeft.design (7550.0f, static_cast<float> (static_cast<double> (1.2f * eqSmoothed.getNextValue()) - 0.1));
    bassShelf.setGain (1.4f * eqSmoothed.getNextValue());

    if (numOutputChannels == 2)
    {
        peakMidRight.design (841.0f, 0.65f, 0.45f * eqSmoothed.getNextValue() - 0.1f);
        peakLowRight.design (205.0f, 1.15f, -0.35f * eqSmoothed.getNextValue() - 0.1f);
        peakHighRight.design (3510.0f, 0.95f, -0.55f * eqSmoothed.getNextValue() - 0.1f);
        highShelfRight.design (7570.0f,
                               static_cast<float> (static_cast<double> (1.2f * eqSmoothed.getNextValue()) + 0.2));
    }

    tiltSmoothed.setTargetValue (read (parameters.tilt));
    tiltLowShelf.design (200.0f, 0.5f, -tiltSmoothed.getNextValue());
    tiltShelf.design (200.0f, tiltSmoothed.getNextValue());

    filterFlag = readSwitch (parameters.filter);

    // The band limit is designed on every run, switched on or not. Below 43.1 kHz its upper
    // edge lies beyond 0.45 of the rate, where the design moves it down to that limit.
    bandHighPass.design (29.0f, 0.8f);
    bandLowPass.design (19400.0f, 0.8f);
}

void KalvorAudioProcessor::updateCompressorSection() noexcept
{
    compSmoothed.setTargetValue (read (parameters.comp));
    compDryWetSmoothed.setTargetValue (read (parameters.compDryWet));
    scCompFlag = readSwitch (parameters.scComp);

    // Ratio and attack follow the previous block's reduction: 1.05 and 60 ms with none,
    // 2.2 and 15 ms at -25 dB, continuing along the same lines beyond.
    const auto reduction = compressor.gainReduction.load (std::memory_order_relaxed);
    programRatio = 1.05f - (reduction * 1.1500001f) / 25.0f;
    programAttackMs = 60.0f - (reduction * 45.0f) / -25.0f;

    // Kept within bounds so that a very deep reduction cannot reach a zero or negative
    // attack (the envelope would run away), and so that the compressor never expands: a
    // block that came out louder (the first run after a drive jump, whose makeup lags one
    // step behind) would otherwise pull the ratio below 1, the expansion would make the
    // next block louder still, and the section would stay locked in a boost.
    constexpr float minimumProgramRatio = 1.0f;
    constexpr float minimumProgramAttackMs = 1.0f;
    programRatio = juce::jmax (programRatio, minimumProgramRatio);
    programAttackMs = juce::jmax (programAttackMs, minimumProgramAttackMs);

    // The makeup takes the drive off again; during a ramp the drive is one step ahead.
    const auto makeup = -compSmoothed.getNextValue();
    const auto drive = compSmoothed.getNextValue();

    compressor.setParameters (drive, -25.0f, programRatio, programAttackMs, 30.0f, 30.0f, makeup, scCompFlag);
}

void KalvorAudioProcessor::updateHarmonicSection() noexcept
{
    triodeSmoothed.setTargetValue (read (parameters.triode));
    pentodeSmoothed.setTargetValue (read (parameters.pentode));
    tapeSmoothed.setTargetValue (read (parameters.tape));
    // The glue compressor's settings are fixed; they are passed on every run all the same.
    glueCompressor.setParameters (0.0f, -9.0f, 1.3f, 30.0f, 30.0f, 30.0f, 0.0f);
}

//==============================================================================
// Safe on any thread: hosts save projects from worker threads too.
void KalvorAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto xml = stateGuard.copyState().state.createXml())
        copyXmlToBinary (*xml, destData);
}

void KalvorAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (const auto xml = UntrustedXml::parse (textOfChunk (data, sizeInBytes)))
        (void) stateGuard.replaceState (*xml);
}

juce::String KalvorAudioProcessor::textOfChunk (const void* data, int sizeInBytes)
{
    // "VC2!", the text's length as a little-endian 32-bit number, the UTF-8 text, a zero byte
    // (the envelope of copyXmlToBinary). The text is read no further than the data goes.
    constexpr juce::uint32 magic = 0x21324356;

    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return {};

    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));
    if (length <= 0)
        return {};

    // A text larger than any accepted is refused before a string is made of it; the search
    // for its end stops one byte beyond that size.
    constexpr auto largest = static_cast<int> (UntrustedXml::largestTextBytes);
    const auto* text = static_cast<const char*> (data) + 8;
    const auto available = juce::jmin (sizeInBytes - 8, length, largest + 1);
    const auto textLength = static_cast<int> (std::find (text, text + available, '\0') - text);

    if (textLength > largest)
        return {};

    return juce::String::fromUTF8 (text, textLength);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KalvorAudioProcessor();
}
