#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/Compressor.h"
#include "engine/KalvorAudioProcessor.h"
#include "support/SignalMeasure.h"

// Reaches the compressor section's settings, which no output shows directly.
struct CompressorSectionTestAccess
{
    static float ratio (const KalvorAudioProcessor& p) { return p.programRatio; }
    static float attackMs (const KalvorAudioProcessor& p) { return p.programAttackMs; }
    static void setGainReduction (KalvorAudioProcessor& p, float db) { p.compressor.gainReduction.store (db); }
};

namespace
{
using Access = CompressorSectionTestAccess;
constexpr double rate = 44100.0;
constexpr int blockSize = 256;

void set (KalvorAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// A stereo processor with only the compressor section switched on.
void prepareWithCompressorOnly (KalvorAudioProcessor& processor, int maximumBlockSize = blockSize)
{
    processor.prepareToPlay (rate, maximumBlockSize);
    set (processor, "COMPBYPASS", 1.0f);
}

juce::AudioBuffer<float> sineBlock (int index, float amplitude, int length = blockSize, double frequency = 440.0)
{
    juce::AudioBuffer<float> block (2, length);
    signal_measure::fillSine (block, frequency, rate, amplitude, index * length);
    return block;
}

// What the section receives from a stereo block with equal sides: the fixed 2 % cross-feed.
float sectionInput (float x)
{
    return x * 0.02f + x;
}

void run (KalvorAudioProcessor& processor, juce::AudioBuffer<float>& block)
{
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);
}

bool allFiniteAndWithin (const juce::AudioBuffer<float>& block, float bound)
{
    for (int channel = 0; channel < block.getNumChannels(); ++channel)
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            const auto sample = block.getSample (channel, i);
            if (! std::isfinite (sample) || std::abs (sample) > bound)
                return false;
        }
    return true;
}
} // namespace

TEST (CompressorSection, RatioAndAttackFollowThePreviousBlocksReduction)
{
    struct Case
    {
        float reductionDb, ratio, attackMs;
    };

    // A block that came out louder (a positive value) would take the ratio below 1; it is
    // held at 1, so the compressor never expands. The last two rows lie beyond the worked
    // range, where the attack floor and the ratio floor take over.
    for (const auto& c : { Case { 0.0f, 1.05f, 60.0f }, Case { -10.0f, 1.51f, 42.0f }, Case { -25.0f, 2.2f, 15.0f },
                           Case { 1.0f, 1.05f - 1.15f / 25.0f, 61.8f }, Case { 5.0f, 1.0f, 69.0f },
                           Case { -40.0f, 1.05f + 40.0f * 1.15f / 25.0f, 1.0f }, Case { 20.0f, 1.0f, 96.0f } })
    {
        SCOPED_TRACE ("gain reduction " + std::to_string (c.reductionDb) + " dB");
        KalvorAudioProcessor processor;
        prepareWithCompressorOnly (processor);
        Access::setGainReduction (processor, c.reductionDb);

        juce::AudioBuffer<float> block (2, blockSize);
        block.clear();
        run (processor, block);

        EXPECT_FLOAT_EQ (Access::ratio (processor), c.ratio);
        EXPECT_FLOAT_EQ (Access::attackMs (processor), c.attackMs);
    }
}

TEST (CompressorSection, CompChangeRampsTheMakeupOneStepBehindTheDrive)
{
    // A quiet sine stays below the knee, so the output shows drive and makeup alone.
    KalvorAudioProcessor processor;
    prepareWithCompressorOnly (processor);
    const float amplitude = 1.0e-3f;

    for (int b = 0; b < 2; ++b) // brings the mix to its full 100 %
    {
        auto warmUp = sineBlock (b, amplitude);
        run (processor, warmUp);
    }

    set (processor, "COMP", 10.0f);
    const auto driveGain = juce::Decibels::decibelsToGain (10.0f);

    for (int b = 2; b < 5; ++b)
    {
        SCOPED_TRACE ("run " + std::to_string (b - 1) + " after the change");
        const auto input = sineBlock (b, amplitude);
        auto block = input;
        run (processor, block);

        // First run: the drive ramps from 0 to +10 dB over the block, makeup -5 dB. Later: +10 and -10 dB.
        const auto makeupGain = juce::Decibels::decibelsToGain (b == 2 ? -5.0f : -10.0f);
        const auto step = (driveGain - 1.0f) / static_cast<float> (blockSize);
        auto rampGain = 1.0f;

        for (int i = 0; i < blockSize; ++i)
        {
            const auto drive = b == 2 ? rampGain : driveGain;
            const auto expected = (sectionInput (input.getSample (0, i)) * drive) * makeupGain;
            ASSERT_FLOAT_EQ (block.getSample (0, i), expected) << "sample " << i;
            rampGain += step;
        }
    }
}

TEST (CompressorSection, DryMixAtZeroReturnsTheInputButStillPublishes)
{
    KalvorAudioProcessor processor;
    prepareWithCompressorOnly (processor);
    set (processor, "COMPDW", 0.0f);
    set (processor, "COMP", 12.0f);

    for (int b = 0; b < 20; ++b)
    {
        const auto input = sineBlock (b, 0.8f);
        auto block = input;
        run (processor, block);

        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (block.getSample (0, i), sectionInput (input.getSample (0, i))) << "block " << b << ", sample " << i;
    }

    EXPECT_LT (processor.getGainReduction(), -0.5f) << "the compressor still ran and published";
}

TEST (CompressorSection, FirstRunMixesByHalfTheDryWetValue)
{
    KalvorAudioProcessor processor;
    prepareWithCompressorOnly (processor);
    set (processor, "COMPDW", 80.0f);

    // The same compressor on its own, with the first runs' settings.
    Compressor reference;
    reference.prepare ({ rate, blockSize, 2 });
    reference.prepareSideChainFilters (rate, blockSize, 2);

    for (int b = 0; b < 2; ++b)
    {
        SCOPED_TRACE ("run " + std::to_string (b + 1));
        const auto input = sineBlock (b, 0.9f);
        auto block = input;

        juce::AudioBuffer<float> wet (2, blockSize);
        for (int i = 0; i < blockSize; ++i)
            for (int channel = 0; channel < 2; ++channel)
                wet.setSample (channel, i, sectionInput (input.getSample (channel, i)));
        const auto dry = wet;

        const auto g = reference.gainReduction.load();
        const auto ratio = juce::jmax (1.05f - (g * 1.1500001f) / 25.0f, 1.0f);
        const auto attack = juce::jmax (60.0f - (g * 45.0f) / -25.0f, 1.0f);
        reference.setParameters (0.0f, -25.0f, ratio, attack, 30.0f, 30.0f, -0.0f, 1);
        reference.process (wet);
        run (processor, block);

        const auto mix = b == 0 ? 0.4f : 0.8f;
        for (int i = 0; i < blockSize; ++i)
            ASSERT_FLOAT_EQ (block.getSample (0, i), (1.0f - mix) * dry.getSample (0, i) + mix * wet.getSample (0, i))
                << "sample " << i;
    }
}

TEST (CompressorSection, FlipMakesNoDifferenceWithOnlyTheCompressorOn)
{
    KalvorAudioProcessor straight, flipped;
    prepareWithCompressorOnly (straight);
    prepareWithCompressorOnly (flipped);
    set (flipped, "FLIP", 1.0f);
    for (auto* p : { &straight, &flipped })
        set (*p, "COMP", 8.0f);

    for (int b = 0; b < 30; ++b)
    {
        auto a = sineBlock (b, 0.7f);
        auto c = a;
        run (straight, a);
        run (flipped, c);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (a.getSample (channel, i), c.getSample (channel, i))
                    << "block " << b << ", channel " << channel << ", sample " << i;
    }
}

TEST (CompressorSection, SwitchedOffItKeepsShowingTheLastReduction)
{
    KalvorAudioProcessor processor;
    prepareWithCompressorOnly (processor);
    EXPECT_EQ (processor.getGainReduction(), 0.0f) << "before the first block";

    for (int b = 0; b < 10; ++b)
    {
        auto block = sineBlock (b, 0.9f);
        run (processor, block);
    }
    const auto last = processor.getGainReduction();
    ASSERT_LT (last, -0.5f);

    set (processor, "COMPBYPASS", 0.0f);
    auto quiet = sineBlock (10, 0.01f);
    run (processor, quiet);
    EXPECT_EQ (processor.getGainReduction(), last);
}

TEST (CompressorSection, HotInputWithFullDriveStaysFiniteForLong)
{
    KalvorAudioProcessor processor;
    prepareWithCompressorOnly (processor);
    set (processor, "INPUT", 15.0f);
    set (processor, "COMP", 20.0f);

    // Ten seconds of a full-scale sine 15 dB hot; the output must never run away.
    const auto seconds = 10;
    float smallestAttack = 1000.0f;
    for (int b = 0; b < seconds * static_cast<int> (rate) / blockSize; ++b)
    {
        auto block = sineBlock (b, 1.0f, blockSize, 100.0);
        run (processor, block);
        smallestAttack = juce::jmin (smallestAttack, Access::attackMs (processor));
        ASSERT_TRUE (allFiniteAndWithin (block, 30.0f)) << "block " << b;
    }

    EXPECT_GE (smallestAttack, 1.0f);
}

TEST (CompressorSection, CompJumpFromMinimumToMaximumStaysBounded)
{
    KalvorAudioProcessor processor;
    prepareWithCompressorOnly (processor);
    set (processor, "COMP", -20.0f);

    int b = 0;
    for (; b < 200; ++b)
    {
        auto block = sineBlock (b, 0.9f);
        run (processor, block);
    }

    set (processor, "COMP", 20.0f);
    float loudest = 0.0f;
    for (const auto end = b + 400; b < end; ++b)
    {
        auto block = sineBlock (b, 0.9f);
        run (processor, block);
        ASSERT_TRUE (allFiniteAndWithin (block, 100.0f)) << "block " << b;
        loudest = juce::jmax (loudest, block.getMagnitude (0, blockSize));
        EXPECT_GE (Access::ratio (processor), 1.0f) << "block " << b;
    }

    // The makeup lags the drive by one step, so one block may leave up to 20 dB hot; no more than that.
    EXPECT_LT (loudest, 0.92f * 10.0f * 1.1f);
}

TEST (CompressorSection, BlockLongerThanPreparedRunsAsOneLongBlock)
{
    KalvorAudioProcessor small, large;
    prepareWithCompressorOnly (small, 128);
    prepareWithCompressorOnly (large, 2048);
    for (auto* p : { &small, &large })
        set (*p, "COMP", 6.0f);

    for (int b = 0; b < 4; ++b)
    {
        auto a = sineBlock (b, 0.8f, 1500);
        auto c = a;
        run (small, a);
        run (large, c);

        ASSERT_TRUE (allFiniteAndWithin (a, 10.0f)) << "block " << b;
        for (int i = 0; i < 1500; ++i)
            ASSERT_EQ (a.getSample (1, i), c.getSample (1, i)) << "block " << b << ", sample " << i;
    }
}

namespace
{
// How COMP reaches its setting in the settled-level test.
enum class Approach
{
    freshInstance,  // set before the first block of a new instance
    switchedOn,     // set while the section is off, then the section is switched on
    stateRestore,   // a saved state holding the setting is restored while running at 0
    automationJump, // jumps from 0 while the section runs
    slowTurn        // turned up from 0 by 0.1 dB a block
};

const char* nameOf (Approach approach)
{
    switch (approach)
    {
        case Approach::freshInstance: return "fresh instance";
        case Approach::switchedOn: return "section switched on";
        case Approach::stateRestore: return "state restore";
        case Approach::automationJump: return "automation jump";
        case Approach::slowTurn: return "turned slowly";
    }
    return "";
}

// Runs a 440 Hz sine of the given amplitude through the compressor section while COMP
// reaches its setting in the given way, and gives the output level in dB RMS over half a
// second, three seconds after COMP arrived. Blocks of 1024 at 48 kHz: long enough for the
// release to turn a louder first block into a lasting boost, were the ratio allowed below 1.
double settledLevelDb (Approach approach, float comp, float amplitude)
{
    constexpr double sampleRate = 48000.0;
    constexpr int length = 1024;
    constexpr int blocksPerSecond = static_cast<int> (sampleRate) / length;

    KalvorAudioProcessor processor;
    processor.prepareToPlay (sampleRate, length);
    int index = 0;
    double sumOfSquares = 0.0;

    const auto runFor = [&] (int blocks, bool measure = false) {
        for (int b = 0; b < blocks; ++b, ++index)
        {
            juce::AudioBuffer<float> block (2, length);
            signal_measure::fillSine (block, 440.0, sampleRate, amplitude, index * length);
            run (processor, block);
            if (measure)
                for (int i = 0; i < length; ++i)
                    sumOfSquares += std::pow (static_cast<double> (block.getSample (0, i)), 2.0);
        }
    };

    set (processor, "COMPBYPASS", 1.0f);

    switch (approach)
    {
        case Approach::freshInstance:
            set (processor, "COMP", comp);
            break;
        case Approach::switchedOn:
            runFor (blocksPerSecond / 2);
            set (processor, "COMPBYPASS", 0.0f);
            set (processor, "COMP", comp);
            runFor (10);
            set (processor, "COMPBYPASS", 1.0f);
            break;
        case Approach::stateRestore:
        {
            KalvorAudioProcessor saved;
            set (saved, "COMPBYPASS", 1.0f);
            set (saved, "COMP", comp);
            juce::MemoryBlock chunk;
            saved.getStateInformation (chunk);

            runFor (blocksPerSecond / 2);
            processor.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
            break;
        }
        case Approach::automationJump:
            runFor (blocksPerSecond / 2);
            set (processor, "COMP", comp);
            break;
        case Approach::slowTurn:
            for (auto value = 0.0f; value < comp; value += 0.1f)
            {
                set (processor, "COMP", value);
                runFor (1);
            }
            set (processor, "COMP", comp);
            break;
    }

    runFor (blocksPerSecond * 3);
    const auto measured = blocksPerSecond / 2;
    runFor (measured, true);
    return 10.0 * std::log10 (sumOfSquares / (measured * length));
}
} // namespace

// A louder first block after a jump (its makeup lags the drive by one step) must not
// lock the compressor into a boost: a jump settles where turning the knob slowly does,
// and that is always below the input.
TEST (CompressorSection, AJumpInCompSettlesWhereTurningItSlowlyDoes)
{
    for (const auto inputDb : { 0.0f, -3.0f })
        for (const auto comp : { 16.0f, 18.0f, 20.0f })
        {
            const auto amplitude = juce::Decibels::decibelsToGain (inputDb);
            const auto inputLevelDb = signal_measure::toDb (amplitude / std::sqrt (2.0));
            const auto slow = settledLevelDb (Approach::slowTurn, comp, amplitude);
            const auto where = ", COMP +" + std::to_string (static_cast<int> (comp)) + ", "
                               + std::to_string (static_cast<int> (inputDb)) + " dBFS";
            EXPECT_LT (slow, inputLevelDb) << "level after turning slowly" << where;

            for (const auto approach : { Approach::freshInstance, Approach::switchedOn, Approach::stateRestore,
                                         Approach::automationJump })
            {
                const auto level = settledLevelDb (approach, comp, amplitude);
                EXPECT_NEAR (level, slow, 1.0) << "level after " << nameOf (approach) << where;
                EXPECT_LT (level, inputLevelDb) << "level after " << nameOf (approach) << where;
            }
        }
}
