/*
 * Requires LinkwitzRileyHighPass to reproduce juce::dsp::LinkwitzRileyFilter high-pass bit for
 * bit. It covers the default cut-off and two set ones, three consecutive blocks, and two channels.
 * Both filters see the same continuous sines. Ours runs per sample through a Runner built for each
 * block and closed with finish.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "dsp/ExactlyEqual.h"
#include "dsp/LinkwitzRileyHighPass.h"

// The side chain's high-pass must give exactly the framework's Linkwitz-Riley high-pass:
// before and after a cut-off is set, across blocks, on both channels.
TEST (LinkwitzRileyHighPass, MatchesTheFrameworkFilterSampleForSample)
{
    constexpr double rate = 48000.0;
    constexpr int length = 128;

    // A cut-off of 0 means no cut-off is ever set, so the two default states are compared.
    for (const auto cutoff : { 0.0f, 75.0f, 3000.0f })
    {
        SCOPED_TRACE (exactlyEqual (cutoff, 0.0f) ? std::string ("default cut-off") : "cut-off " + std::to_string (cutoff));
        LinkwitzRileyHighPass ours;
        juce::dsp::LinkwitzRileyFilter<float> theirs;
        ours.prepare (rate);
        // The spec is rate, largest block and channel count.
        theirs.prepare ({ rate, length, 2 });
        theirs.setType (juce::dsp::LinkwitzRileyFilterType::highpass);

        for (int block = 0; block < 3; ++block)
        {
            if (cutoff > 0.0f)
            {
                // The cut-off is set again before every block, so the comparison also covers
                // re-setting an unchanged value mid-stream.
                ours.setCutoffFrequency (cutoff);
                theirs.setCutoffFrequency (cutoff);
            }

            juce::AudioBuffer<float> expected (2, length);
            // The phase uses block * length + i, so each sine runs on across blocks. At 48000 Hz,
            // 0.005 rad per sample is about 38 Hz and 0.2 is about 1528 Hz, putting one channel
            // below 75 Hz and one above.
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < length; ++i)
                    expected.setSample (channel, i,
                                        0.7f * std::sin (static_cast<float> (block * length + i) * (channel == 0 ? 0.005f : 0.2f)));
            auto actual = expected;

            juce::dsp::AudioBlock<float> frameworkBlock (expected);
            theirs.process (juce::dsp::ProcessContextReplacing<float> (frameworkBlock));

            // A new Runner is made per block, fed left then right for each sample, and finished
            // before the next block.
            LinkwitzRileyHighPass::Runner runner (ours);
            for (int i = 0; i < length; ++i)
            {
                actual.setSample (0, i, runner.processLeft (actual.getSample (0, i)));
                actual.setSample (1, i, runner.processRight (actual.getSample (1, i)));
            }
            runner.finish();

            // ASSERT_EQ demands identical floats, not closeness.
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < length; ++i)
                    ASSERT_EQ (actual.getSample (channel, i), expected.getSample (channel, i))
                        << "block " << block << ", channel " << channel << ", sample " << i;
        }
    }
}
