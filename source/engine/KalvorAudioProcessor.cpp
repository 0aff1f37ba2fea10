#include "engine/KalvorAudioProcessor.h"

#include <cmath>

#include "engine/BufferHelpers.h"
#include "engine/ParameterLayout.h"

namespace
{
// Ramp length of the parameter smoothers, in seconds; taken as a float like the rest of
// the settings arithmetic, so 40 kHz gives one step and 20 kHz none.
constexpr float smoothingTime = 5.0e-5f;

const juce::String versionText { "1.0.1" };
} // namespace

KalvorAudioProcessor::ParameterReaders::ParameterReaders (juce::AudioProcessorValueTreeState& state)
    : input (state.getRawParameterValue ("INPUT")),
      output (state.getRawParameterValue ("OUTPUT")),
      eq (state.getRawParameterValue ("EQ")),
      tilt (state.getRawParameterValue ("TILT")),
      filter (state.getRawParameterValue ("FILTER")),
      eqBypass (state.getRawParameterValue ("EQBYPASS")),
      comp (state.getRawParameterValue ("COMP")),
      compDryWet (state.getRawParameterValue ("COMPDW")),
      scComp (state.getRawParameterValue ("SCCOMP")),
      compBypass (state.getRawParameterValue ("COMPBYPASS")),
      triode (state.getRawParameterValue ("TRIODE")),
      pentode (state.getRawParameterValue ("PENTODE")),
      tape (state.getRawParameterValue ("TAPE")),
      distorBypass (state.getRawParameterValue ("DISTORBYPASS")),
      blend (state.getRawParameterValue ("BLEND")),
      parallel (state.getRawParameterValue ("PARALLEL")),
      flip (state.getRawParameterValue ("FLIP")),
      bypass (state.getRawParameterValue ("BYPASS"))
{
}

KalvorAudioProcessor::KalvorAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    apvts.state.setProperty (juce::Identifier (PresetManager::presetNameProperty), juce::String(), nullptr);
    apvts.state.setProperty ("version", versionText, nullptr);

    presetManager = std::make_unique<PresetManager> (apvts);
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
    return new juce::GenericAudioProcessorEditor (*this);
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
    juce::ignoreUnused (spec);

    // equaliser section: every block but the right-channel filters

    // compressor section
    compressor.prepare (spec);
    compressor.prepareSideChainFilters (spec.sampleRate, spec.maximumBlockSize, spec.numChannels);
    compressorDryBuffer.setSize (numOutputChannels, static_cast<int> (spec.maximumBlockSize));

    // harmonic section: the three stages, then the glue compressor

    // equaliser section: the right-channel filters, only for a stereo output

    resetSmoothers();
}

void KalvorAudioProcessor::resetSmoothers() noexcept
{
    const auto steps = static_cast<int> (std::floor (sampleRate * static_cast<double> (smoothingTime)));

    for (auto* smoother : { &eqSmoothed, &tiltSmoothed, &compSmoothed, &compDryWetSmoothed, &triodeSmoothed,
                            &pentodeSmoothed, &tapeSmoothed, &blendSmoothed, &inputGainSmoothed, &outputGainSmoothed })
        smoother->reset (steps);
}

float KalvorAudioProcessor::read (const std::atomic<float>* parameter) noexcept
{
    return parameter->load (std::memory_order_relaxed);
}

int KalvorAudioProcessor::readSwitch (const std::atomic<float>* parameter) noexcept
{
    return static_cast<int> (read (parameter));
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

void KalvorAudioProcessor::runEqSection (juce::AudioBuffer<float>&) noexcept
{
    if (eqBypassFlag == 0)
        return;

    updateEqSection();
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

void KalvorAudioProcessor::runHarmonicSection (juce::AudioBuffer<float>&) noexcept
{
    if (distorBypassFlag == 0)
        return;

    updateHarmonicSection();
}

void KalvorAudioProcessor::updateEqSection() noexcept
{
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
    // attack (the envelope would run away) and a block that came out louder (a drive jump,
    // a preset load) cannot pull the ratio towards zero and boost the next block by tens of dB.
    constexpr float minimumProgramRatio = 0.8f;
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
}

//==============================================================================
void KalvorAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = apvts.copyState();

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void KalvorAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    // The root tag is compared without regard to case; the restored tree keeps the tag as written.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (apvts.state.getType().toString()))
        return;

    apvts.replaceState (juce::ValueTree::fromXml (*xml));
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KalvorAudioProcessor();
}
