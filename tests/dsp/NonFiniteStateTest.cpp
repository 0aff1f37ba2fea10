/*
 * Runs each DSP block of the engine through one stereo buffer that holds a single NaN or infinity
 * in channel 0. It then runs the same block through a second buffer of plain sine audio and
 * requires that second output to be finite. blocks() builds a fresh, configured set of processors
 * for each bad value and position, so no state carries from one case into another. ordinaryBlock
 * supplies sine material that continues across the two buffers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "dsp/BassShelf.h"
#include "dsp/Compressor.h"
#include "dsp/CookbookLowShelf.h"
#include "dsp/GlueCompressor.h"
#include "dsp/HighPassFilter.h"
#include "dsp/MatchedLowPass.h"
#include "dsp/MatchedPeakFilter.h"
#include "dsp/MatchedShelfFilter.h"
#include "dsp/PentodeStage.h"
#include "dsp/TapeStage.h"
#include "dsp/TriodeStage.h"
#include "support/SignalMeasure.h"

// Every block with state that a NaN or an infinity could poison clears it at the end of
// the block that brought it in, so its next block of ordinary audio is finite again.
namespace
{
// Sample rate given to every design, prepare and side-chain call.
constexpr double rate = 48000.0;
// Samples per channel in each test buffer, and the maximum block size given in the spec, so
// process never sees more than prepare allowed for.
constexpr int blockSize = 64;

// Pairs a name for the failure trace with a call that processes one buffer in place.
struct Block
{
    std::string name;
    std::function<void (juce::AudioBuffer<float>&)> process;
};

// Each block is built, prepared and designed as the engine would, and kept alive by the
// shared pointer its processing function holds.
std::vector<Block> blocks()
{
    const juce::dsp::ProcessSpec spec { rate, blockSize, 2 };
    std::vector<Block> list;

    // Built with FilterChannels::left; the bad sample is always written to channel 0.
    auto peak = std::make_shared<MatchedPeakFilter> (FilterChannels::left);
    peak->setSampleRate (rate);
    peak->design (849.0f, 0.75f, 3.0f);
    list.push_back ({ "peak filter", [peak] (auto& b) { peak->process (b); } });

    auto shelf = std::make_shared<MatchedShelfFilter> (FilterChannels::all);
    shelf->setSampleRate (rate);
    shelf->design (200.0f, -2.0f);
    list.push_back ({ "matched shelf", [shelf] (auto& b) { shelf->process (b); } });

    auto lowShelf = std::make_shared<CookbookLowShelf>();
    lowShelf->setSampleRate (rate);
    lowShelf->design (200.0f, 0.5f, 2.0f);
    list.push_back ({ "cookbook low shelf", [lowShelf] (auto& b) { lowShelf->process (b); } });

    auto highPass = std::make_shared<HighPassFilter>();
    highPass->setSampleRate (rate);
    highPass->design (29.0f, 0.8f);
    list.push_back ({ "high-pass", [highPass] (auto& b) { highPass->process (b); } });

    auto lowPass = std::make_shared<MatchedLowPass>();
    lowPass->setSampleRate (rate);
    lowPass->design (19400.0f, 0.8f);
    // MatchedLowPass takes an AudioBlock view rather than the buffer, so a view over the same
    // samples is wrapped around it here.
    list.push_back ({ "matched low-pass", [lowPass] (auto& b) { lowPass->process (juce::dsp::AudioBlock<float> (b)); } });

    auto bass = std::make_shared<BassShelf>();
    bass->prepare (spec);
    bass->setGain (4.0f);
    list.push_back ({ "bass shelf", [bass] (auto& b) { bass->process (b); } });

    auto compressor = std::make_shared<Compressor>();
    compressor->prepare (spec);
    // The side-chain filters are prepared by their own call, after prepare.
    compressor->prepareSideChainFilters (rate, blockSize, 2);
    list.push_back ({ "compressor", [compressor] (auto& b) {
                         // The same parameters are set before each call, so the poisoned block and
                         // the next one run with one fixed setting. The gain-reduction reading
                         // must stay finite even after the block that holds the bad sample.
                         compressor->setParameters (10.0f, -25.0f, 2.0f, 30.0f, 30.0f, 30.0f, -10.0f, 1);
                         compressor->process (b);
                         ASSERT_TRUE (std::isfinite (compressor->gainReduction.load()));
                     } });

    auto glue = std::make_shared<GlueCompressor>();
    glue->prepare (spec);
    glue->prepareSideChainFilter (rate, blockSize, 2);
    list.push_back ({ "glue compressor", [glue] (auto& b) {
                         // Set again on every call, as for the compressor above.
                         glue->setParameters (0.0f, -9.0f, 1.3f, 30.0f, 30.0f, 30.0f, 0.0f);
                         glue->process (b);
                     } });

    auto triode = std::make_shared<TriodeStage>();
    triode->prepare (spec);
    // Each of the three stages takes a second argument, held at 8 for both buffers.
    list.push_back ({ "triode", [triode] (auto& b) { triode->process (b, 8.0f); } });

    auto pentode = std::make_shared<PentodeStage>();
    pentode->prepare (spec);
    list.push_back ({ "pentode", [pentode] (auto& b) { pentode->process (b, 8.0f); } });

    auto tape = std::make_shared<TapeStage>();
    tape->prepare (spec);
    list.push_back ({ "tape", [tape] (auto& b) { tape->process (b, 8.0f); } });

    return list;
}

// Two channels of a 0.5-amplitude sine at 0.05 radians per sample, with channel 1 shifted by one
// radian. start is the index of the first sample, so ordinaryBlock (blockSize) continues the
// waveform of ordinaryBlock (0) without a jump.
juce::AudioBuffer<float> ordinaryBlock (int start)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (channel, i, 0.5f * std::sin (0.05f * static_cast<float> (start + i) + static_cast<float> (channel)));
    return buffer;
}

using signal_measure::allFinite;
} // namespace

TEST (NonFiniteState, EveryBlockRecoversByItsNextBlock)
{
    // Each bad value goes in at sample 10 and at sample 63, the last one, which leaves no ordinary
    // samples after it within the block.
    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
        for (const auto badSample : { 10, blockSize - 1 })
            for (auto& block : blocks())
            {
                SCOPED_TRACE (block.name + (std::isnan (bad) ? ", NaN" : ", +inf") + " at sample "
                              + std::to_string (badSample));
                auto poisoned = ordinaryBlock (0);
                poisoned.setSample (0, badSample, bad);
                // The poisoned output itself is not checked, only what it leaves behind for the
                // next buffer.
                block.process (poisoned);

                auto next = ordinaryBlock (blockSize);
                block.process (next);
                EXPECT_TRUE (allFinite (next)) << "the block after the bad one";
            }
}
