/*
 * Checks that one NaN or infinity sample in the input does not leave the processor's later output
 * non-finite or silent. Each case runs with every section on: one warm-up block, then the block
 * with the bad sample, then three ordinary blocks that must all come out finite and audible. After
 * those blocks the published gain reduction must also be finite. The same processor is prepared
 * again at the start of each combination of channel count, section order, bad value and bad
 * channel.
 */
#include <cmath>
#include <limits>

#include "engine/ProcessorFixture.h"
#include "support/SignalMeasure.h"

// A single NaN or infinity from a host must not silence the effect for good: whatever it
// leaves in filter histories, envelopes or the published reduction is cleared at the end
// of that block, so the very next block of ordinary audio comes out finite again.
namespace
{
// Pairs a non-finite value with a label for SCOPED_TRACE, so a failure names the value that caused
// it.
struct BadSample
{
    const char* name;
    float value;
};

using signal_measure::allFinite;
} // namespace

class NonFiniteRecovery : public ProcessorFixture
{
protected:
    // Values are in each parameter's own units. EQ 3 and TILT -2 lie inside their -5 to 5 ranges,
    // COMP 10 inside -20 to 20, and the harmonic stages inside 0 to 10, so every stage has work to
    // do. When flip is true the trace labels the order "compressor first".
    void switchEverythingOn (bool flip)
    {
        for (auto* id : { "EQBYPASS", "COMPBYPASS", "DISTORBYPASS", "FILTER", "PARALLEL", "SCCOMP" })
            set (id, 1.0f);
        set ("FLIP", flip ? 1.0f : 0.0f);
        set ("EQ", 3.0f);
        set ("TILT", -2.0f);
        set ("COMP", 10.0f);
        set ("TRIODE", 6.0f);
        set ("PENTODE", 5.0f);
        set ("TAPE", 7.0f);
    }
};

TEST_F (NonFiniteRecovery, OutputIsFiniteFromTheBlockAfterABadSample)
{
    constexpr int blockSize = 256;
    const BadSample badSamples[] { { "NaN", std::numeric_limits<float>::quiet_NaN() },
                                   { "+inf", std::numeric_limits<float>::infinity() },
                                   { "-inf", -std::numeric_limits<float>::infinity() } };

    // This gives 2 × 2 × 3 × 2 = 24 combinations. In mono both badChannel values are 0, so channel
    // 0 is poisoned twice.
    for (const int channels : { 1, 2 })
        for (const bool flip : { false, true })
            for (const auto& bad : badSamples)
                for (const int badChannel : { 0, channels - 1 })
                {
                    SCOPED_TRACE (std::string (bad.name) + (channels == 1 ? ", mono" : ", stereo")
                                  + (flip ? ", compressor first" : ", equaliser first") + ", bad sample on channel "
                                  + std::to_string (badChannel));
                    // Runs for every combination because the channel count, and with it the bus
                    // layout, changes between iterations.
                    prepare (48000.0, blockSize, channels);
                    switchEverythingOn (flip);

                    auto warmUp = makeBlock (channels, blockSize, 0.5f, 0.4f);
                    process (warmUp);
                    ASSERT_TRUE (allFinite (warmUp));

                    auto poisoned = makeBlock (channels, blockSize, 0.5f, 0.4f);
                    // Sample 100 lies mid-block, so ordinary samples pass through the stages both
                    // before and after the bad one in the same block.
                    poisoned.setSample (badChannel, 100, bad.value);
                    process (poisoned);

                    for (int block = 0; block < 3; ++block)
                    {
                        auto next = makeBlock (channels, blockSize, 0.5f, 0.4f);
                        process (next);
                        ASSERT_TRUE (allFinite (next)) << "block " << block << " after the bad one";
                        // A silent block would pass the finiteness check too. So the peak over all
                        // channels must exceed 0.01, while the input peaks near 0.5.
                        EXPECT_GT (next.getMagnitude (0, blockSize), 0.01f) << "block " << block << " is not silenced";
                    }

                    EXPECT_TRUE (std::isfinite (processor.getGainReduction())) << "published reduction";
                }
}
