/*
 * Checks the equaliser section by reading its filter designs out of the processor and comparing
 * them with designs built here from the same filter classes and the table of band settings. Tests
 * first set the section's parameters, run a few sine blocks so the smoothers settle and the
 * designs update, and only then read coefficients through the access struct. Beyond exact designs,
 * they measure end-to-end gain per channel against the summed responses of that channel's chain.
 * They also cover mono output, the EQ ramp, the band limit across sample rates, processing before
 * preparation, and agreement of the one-pass and filter-by-filter runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "dsp/ExactlyEqual.h"
#include "dsp/FilterTestTools.h"
#include "engine/KalvorAudioProcessor.h"

using filter_test::magnitudeDb;

// Reads the equaliser filters' current designs out of the processor.
struct EqSectionTestAccess
{
    // Returns a copy of the named filter's current coefficients.
    static FilterCoefficients coefficientsOf (const KalvorAudioProcessor& p, const std::string& name)
    {
        if (name == "bassShelf")
        {
            // The framework's raw array holds b0, b1, b2, a1 and a2 already divided by a0, so a0
            // is put back as 1.
            const auto* raw = p.bassShelf.getCoefficients().getRawCoefficients();
            return { raw[0], raw[1], raw[2], 1.0f, raw[3], raw[4] };
        }

        // Rebuilt on every call; an unknown name makes at() throw and fails the test.
        const std::map<std::string, FilterCoefficients> designs {
            { "peakMidLeft", p.peakMidLeft.getCoefficients() },     { "peakLowLeft", p.peakLowLeft.getCoefficients() },
            { "peakHighLeft", p.peakHighLeft.getCoefficients() },   { "highShelfLeft", p.highShelfLeft.getCoefficients() },
            { "peakMidRight", p.peakMidRight.getCoefficients() },   { "peakLowRight", p.peakLowRight.getCoefficients() },
            { "peakHighRight", p.peakHighRight.getCoefficients() }, { "highShelfRight", p.highShelfRight.getCoefficients() },
            { "tiltLowShelf", p.tiltLowShelf.getCoefficients() },   { "tiltShelf", p.tiltShelf.getCoefficients() },
            { "bandHighPass", p.bandHighPass.getCoefficients() },   { "bandLowPass", p.bandLowPass.getCoefficients() },
        };
        return designs.at (name);
    }

    // The section's run as the block entry makes it, on the path it picks: every filter in
    // one pass when the block has the prepared channel count.
    static void runSection (KalvorAudioProcessor& p, juce::AudioBuffer<float>& block)
    {
        // Switches the section on the way EQBYPASS at 1 does in applySettings, then runs the whole
        // section.
        p.eqBypassFlag = 1;
        p.runEqSection (block);
    }

    // The same run filter by filter, the path for a block of another channel count.
    static void runFilterByFilter (KalvorAudioProcessor& p, juce::AudioBuffer<float>& block)
    {
        // Updates the designs before running, so both processors in a comparison filter with the
        // same settings on the same block.
        p.updateEqSection();
        p.runEqFiltersOneByOne (block);
    }
};

namespace
{
void setParameter (KalvorAudioProcessor& processor, const char* id, float value)
{
    // The value is given in the parameter's own units and converted to its normalised range.
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// The defaults are EQ and TILT at 0 with the band limit off.
struct Settings
{
    float eq = 0.0f;
    float tilt = 0.0f;
    bool filter = false;
};

void applySettings (KalvorAudioProcessor& processor, const Settings& settings)
{
    // EQBYPASS at 1 switches the section on; every test here needs it running.
    setParameter (processor, "EQBYPASS", 1.0f);
    setParameter (processor, "EQ", settings.eq);
    setParameter (processor, "TILT", settings.tilt);
    setParameter (processor, "FILTER", settings.filter ? 1.0f : 0.0f);
}

void useMonoBuses (KalvorAudioProcessor& processor)
{
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    // Mono in and out must be accepted before prepareToPlay, or the mono cases would run in
    // stereo.
    ASSERT_TRUE (processor.setBusesLayout (mono));
}

constexpr int blockSize = 512;

// The sine is at 1000 Hz as if at 44.1 kHz whatever rate was prepared; these blocks only let
// smoothers and designs settle. Its start sample moves on by a block each time, so the phase runs
// on.
void processBlocks (KalvorAudioProcessor& processor, int numChannels, int numBlocks)
{
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < numBlocks; ++block)
    {
        signal_measure::fillSine (buffer, 1000.0, 44100.0, 0.25f, block * blockSize);
        processor.processBlock (buffer, midi);
    }
}

// The designs the tone control, tilt and band limit should hold, straight from the table of
// band settings (left and right bands detuned from each other).
struct Design
{
    std::string name;
    FilterCoefficients coefficients;
};

FilterCoefficients peak (double rate, float frequency, float q, double gainDb)
{
    // Only the coefficients are used, so the channel choice does not matter here.
    MatchedPeakFilter filter { FilterChannels::left };
    filter.setSampleRate (rate);
    filter.design (frequency, q, (float) gainDb);
    return filter.getCoefficients();
}

FilterCoefficients highShelf (double rate, float frequency, double gainDb)
{
    MatchedShelfFilter filter { FilterChannels::all };
    filter.setSampleRate (rate);
    filter.design (frequency, (float) gainDb);
    return filter.getCoefficients();
}

FilterCoefficients bass (double rate, double gainDb)
{
    // The gain goes in as a linear factor; 7 dB, for example, comes to about 2.24.
    const auto c = juce::dsp::IIR::Coefficients<float>::makeLowShelf (rate, 82.0f, 0.6f,
                                                                       (float) std::pow (10.0, gainDb / 20.0));
    const auto* raw = c->getRawCoefficients();
    return { raw[0], raw[1], raw[2], 1.0f, raw[3], raw[4] };
}

FilterCoefficients tiltLow (double rate, double tilt)
{
    CookbookLowShelf filter;
    filter.setSampleRate (rate);
    // A 200 Hz low shelf with the opposite sign of TILT. Together with the 200 Hz high shelf in
    // sharedStages, this tilts the spectrum around that frequency.
    filter.design (200.0f, 0.5f, (float) -tilt);
    return filter.getCoefficients();
}

FilterCoefficients highPass (double rate)
{
    HighPassFilter filter;
    filter.setSampleRate (rate);
    filter.design (29.0f, 0.8f);
    return filter.getCoefficients();
}

FilterCoefficients lowPass (double rate, float cutoff)
{
    MatchedLowPass filter;
    filter.setSampleRate (rate);
    filter.design (cutoff, 0.8f);
    return filter.getCoefficients();
}

std::vector<Design> leftTone (double rate, double e)
{
    // Each band's gain is linear in EQ. At 0 the left bands keep offsets of +0.1, +0.1, +0.1 and
    // -0.1 dB; at +5 they reach 2.35, -1.65, -2.65 and 5.9 dB, as the band table lists.
    return { { "peakMidLeft", peak (rate, 849.0f, 0.75f, 0.45 * e + 0.1) },
             { "peakLowLeft", peak (rate, 195.0f, 1.25f, 0.1 - 0.35 * e) },
             { "peakHighLeft", peak (rate, 3490.0f, 0.85f, 0.1 - 0.55 * e) },
             { "highShelfLeft", highShelf (rate, 7550.0f, 1.2 * e - 0.1) } };
}

std::vector<Design> rightTone (double rate, double e)
{
    // Tuned a few hertz and a little Q away from the left bands. At +5 their gains are 2.15,
    // -1.85, -2.85 and 6.2 dB.
    return { { "peakMidRight", peak (rate, 841.0f, 0.65f, 0.45 * e - 0.1) },
             { "peakLowRight", peak (rate, 205.0f, 1.15f, -0.35 * e - 0.1) },
             { "peakHighRight", peak (rate, 3510.0f, 0.95f, -0.55 * e - 0.1) },
             { "highShelfRight", highShelf (rate, 7570.0f, 1.2 * e + 0.2) } };
}

std::vector<Design> sharedStages (double rate, const Settings& s)
{
    // The bass shelf gets 1.4 dB per unit of EQ, so +5 gives 7 dB.
    std::vector<Design> stages { { "bassShelf", bass (rate, 1.4 * s.eq) },
                                 { "tiltLowShelf", tiltLow (rate, s.tilt) },
                                 { "tiltShelf", highShelf (rate, 200.0f, s.tilt) } };
    // The band limit counts in a channel's chain only while FILTER is on.
    if (s.filter)
    {
        stages.push_back ({ "bandHighPass", highPass (rate) });
        stages.push_back ({ "bandLowPass", lowPass (rate, 19400.0f) });
    }
    return stages;
}

// Every filter that one output channel runs through, with its expected design.
std::vector<Design> chainOf (int channel, double rate, const Settings& s)
{
    // Channel 0 takes the left bands; any other channel takes the right ones.
    auto chain = channel == 0 ? leftTone (rate, s.eq) : rightTone (rate, s.eq);
    const auto shared = sharedStages (rate, s);
    chain.insert (chain.end(), shared.begin(), shared.end());
    return chain;
}

void expectSameDesign (const FilterCoefficients& actual, const FilterCoefficients& expected)
{
    // Pointers let the six coefficients be checked in one loop, each with its own name in a
    // failure.
    const float* a[] = { &actual.b0, &actual.b1, &actual.b2, &actual.a0, &actual.a1, &actual.a2 };
    const float* e[] = { &expected.b0, &expected.b1, &expected.b2, &expected.a0, &expected.a1, &expected.a2 };
    const char* names[] = { "b0", "b1", "b2", "a0", "a1", "a2" };
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR (*a[i], *e[i], 2.0e-4f * juce::jmax (1.0f, std::abs (*e[i]))) << names[i];
}

// Steady-state gain in dB of each output channel for a sine of one frequency on every input
// channel: one second through the processor, the second half measured.
std::vector<double> measuredGainsDb (KalvorAudioProcessor& processor, int numChannels, double frequency,
                                     double rate)
{
    // One second in whole blocks: at 44.1 kHz that is 86 blocks of 512.
    const auto numBlocks = (int) rate / blockSize;
    std::vector<double> inSum ((size_t) numChannels), outSum ((size_t) numChannels);
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < numBlocks; ++block)
    {
        signal_measure::fillSine (buffer, frequency, rate, 0.25f, block * blockSize);
        // Kept before processing, since processBlock overwrites the buffer in place.
        const auto input = buffer;
        processor.processBlock (buffer, midi);

        // The first half lets the filters settle, so only steady state is measured.
        if (block < numBlocks / 2)
            continue;
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < blockSize; ++i)
            {
                inSum[(size_t) channel] += std::pow ((double) input.getSample (channel, i), 2.0);
                outSum[(size_t) channel] += std::pow ((double) buffer.getSample (channel, i), 2.0);
            }
    }

    std::vector<double> gains;
    for (size_t channel = 0; channel < (size_t) numChannels; ++channel)
        gains.push_back (10.0 * std::log10 (outSum[channel] / inSum[channel]));
    return gains;
}
} // namespace

// "EQ" at 0 is not flat (the bands keep their small offsets) and at +5 gives the table's
// gains; each band is checked against its own design: frequency, Q and gain.
TEST (EqSection, BandDesignsFollowTheTable)
{
    for (const auto rate : { 44100.0, 96000.0 })
        for (const auto eq : { 0.0f, 5.0f, -5.0f })
        {
            KalvorAudioProcessor processor;
            processor.prepareToPlay (rate, blockSize);
            const Settings settings { eq, 0.0f, false };
            applySettings (processor, settings);
            // Three blocks let the EQ smoother finish, so the designs hold their final values.
            processBlocks (processor, 2, 3);

            for (int channel = 0; channel < 2; ++channel)
                for (const auto& design : chainOf (channel, rate, settings))
                {
                    SCOPED_TRACE (testing::Message() << design.name << ", EQ " << eq << ", " << rate << " Hz");
                    expectSameDesign (EqSectionTestAccess::coefficientsOf (processor, design.name),
                                      design.coefficients);
                }
        }
}

// The table's gains at each band's centre, read from the section's own designs: not flat
// at "EQ" 0, and the stated boosts and cuts at +5. A first-order shelf reaches about half
// its gain (in dB) at its frequency; the bass shelf has its full gain at 0 Hz.
TEST (EqSection, GainsAtBandCentres)
{
    struct Band { const char* name; double frequency; double gainAtZero, gainAtPlusFive; bool shelf; };
    // The bass shelf is measured at 0 Hz, where it has its full gain, so it is not marked as a
    // shelf.
    const Band bands[] = {
        { "peakMidLeft", 849.0, 0.1, 2.35, false },    { "peakLowLeft", 195.0, 0.1, -1.65, false },
        { "peakHighLeft", 3490.0, 0.1, -2.65, false }, { "highShelfLeft", 7550.0, -0.1, 5.9, true },
        { "peakMidRight", 841.0, -0.1, 2.15, false },  { "peakLowRight", 205.0, -0.1, -1.85, false },
        { "peakHighRight", 3510.0, -0.1, -2.85, false }, { "highShelfRight", 7570.0, 0.2, 6.2, true },
        { "bassShelf", 0.0, 0.0, 7.0, false },
    };
    const double rate = 48000.0;

    for (const auto eq : { 0.0f, 5.0f })
    {
        KalvorAudioProcessor processor;
        processor.prepareToPlay (rate, blockSize);
        applySettings (processor, { eq, 0.0f, false });
        processBlocks (processor, 2, 3);

        for (const auto& band : bands)
        {
            const auto gainDb = exactlyEqual (eq, 0.0f) ? band.gainAtZero : band.gainAtPlusFive;
            // The half-gain rule applies only to the shelves marked here. For highShelfRight at +5
            // it expects 3.1 dB, give or take 0.62.
            const auto expected = band.shelf ? gainDb / 2.0 : gainDb;
            const auto tolerance = band.shelf ? 0.1 * std::abs (gainDb) : 0.01;
            EXPECT_NEAR (magnitudeDb (EqSectionTestAccess::coefficientsOf (processor, band.name), band.frequency, rate),
                         expected, tolerance)
                << "gain at " << band.frequency << " Hz, EQ " << eq << ", " << band.name;
        }
    }
}

// End to end: the measured gain of each channel equals the sum of the responses of the
// filters that channel should run through (plus the 2 % cross-feed of a stereo block, with
// the same sine on both channels), at the bands' centres and the band-limit edges.
TEST (EqSection, MeasuredResponseIsTheChannelsChainOfFilters)
{
    struct Case { Settings settings; int numChannels; };
    // The last case is mono, so it has no cross-feed and runs only the left chain.
    const Case cases[] = { { { 5.0f, 0.0f, false }, 2 },
                           { { 0.0f, 3.0f, false }, 2 },
                           { { -5.0f, -5.0f, true }, 2 },
                           { { 5.0f, 3.0f, true }, 1 } };
    // The band-limit edges, the bass and tilt corners, and points near the band centres.
    const double frequencies[] = { 29.0, 82.0, 200.0, 849.0, 3500.0, 7560.0, 19400.0 };
    const double rate = 44100.0;

    for (const auto& t : cases)
    {
        KalvorAudioProcessor processor;
        if (t.numChannels == 1)
            useMonoBuses (processor);
        processor.prepareToPlay (rate, blockSize);
        applySettings (processor, t.settings);

        // With the same sine on both sides, each channel carries 1.02 times the input before
        // filtering.
        const auto crossFeedDb = t.numChannels == 2 ? signal_measure::toDb (1.02) : 0.0;

        for (const auto frequency : frequencies)
        {
            const auto gains = measuredGainsDb (processor, t.numChannels, frequency, rate);

            for (int channel = 0; channel < t.numChannels; ++channel)
            {
                auto expected = crossFeedDb;
                // Stages in series multiply their gains, so their responses in dB add.
                for (const auto& design : chainOf (channel, rate, t.settings))
                    expected += magnitudeDb (design.coefficients, frequency, rate);

                EXPECT_NEAR (gains[(size_t) channel], expected, 0.02)
                    << "gain at " << frequency << " Hz, EQ " << t.settings.eq << ", TILT " << t.settings.tilt
                    << ", FILTER " << t.settings.filter << ", " << t.numChannels << " channel(s), channel " << channel;
            }
        }
    }
}

// With "FILTER" off the band limit does not run, yet it is designed on every run.
TEST (EqSection, BandLimitIsDesignedEvenWhenSwitchedOff)
{
    KalvorAudioProcessor processor;
    processor.prepareToPlay (44100.0, blockSize);
    applySettings (processor, { 0.0f, 0.0f, false });
    processBlocks (processor, 2, 1);

    // Both band-limit filters carry their designs even though this run did not use them.
    expectSameDesign (EqSectionTestAccess::coefficientsOf (processor, "bandHighPass"), highPass (44100.0));
    expectSameDesign (EqSectionTestAccess::coefficientsOf (processor, "bandLowPass"), lowPass (44100.0, 19400.0f));
}

TEST (EqSection, MonoOutputNeverDesignsTheRightBands)
{
    KalvorAudioProcessor processor;
    useMonoBuses (processor);
    processor.prepareToPlay (44100.0, blockSize);
    applySettings (processor, { 5.0f, 0.0f, false });
    processBlocks (processor, 1, 3);

    for (const auto* name : { "peakMidRight", "peakLowRight", "peakHighRight", "highShelfRight" })
    {
        const auto c = EqSectionTestAccess::coefficientsOf (processor, name);
        // A design never made keeps all-zero coefficients; b0, b1 and a1 together show that.
        EXPECT_TRUE (exactlyEqual (c.b0, 0.0f) && exactlyEqual (c.b1, 0.0f) && exactlyEqual (c.a1, 0.0f)) << name << " was designed";
    }
}

// At 44.1 kHz the "EQ" smoother ramps in two steps, each band drawing its own value: after
// a change only the first band (left mid) gets the half-way value.
TEST (EqSection, EqChangeReachesOnlyTheFirstBandHalfWay)
{
    KalvorAudioProcessor processor;
    processor.prepareToPlay (44100.0, blockSize);
    applySettings (processor, { 0.0f, 0.0f, false });
    // Two blocks settle EQ at 0 before the change.
    processBlocks (processor, 2, 2);

    setParameter (processor, "EQ", 5.0f);
    processBlocks (processor, 2, 1);

    // Half-way is 2.5 for a step from 0 to 5.
    const auto full = 5.0f, half = 2.5f;
    const auto exact = [] (const FilterCoefficients& a, const FilterCoefficients& e) {
        return exactlyEqual (a.b0, e.b0) && exactlyEqual (a.b1, e.b1) && exactlyEqual (a.b2, e.b2)
            && exactlyEqual (a.a1, e.a1) && exactlyEqual (a.a2, e.a2);
    };
    const auto peakWith = [] (float frequency, float q, float gainDb) {
        MatchedPeakFilter filter { FilterChannels::left };
        filter.setSampleRate (44100.0);
        filter.design (frequency, q, gainDb);
        return filter.getCoefficients();
    };

    // Per the note above, the first band to draw from the smoother gets the half-way value.
    EXPECT_TRUE (exact (EqSectionTestAccess::coefficientsOf (processor, "peakMidLeft"),
                        peakWith (849.0f, 0.75f, 0.45f * half + 0.1f)))
        << "left mid band, half-way";
    // Bands that draw later see the smoother already at 5.
    EXPECT_TRUE (exact (EqSectionTestAccess::coefficientsOf (processor, "peakLowLeft"),
                        peakWith (195.0f, 1.25f, 0.1f - 0.35f * full)))
        << "left low band, full value";
    EXPECT_TRUE (exact (EqSectionTestAccess::coefficientsOf (processor, "peakHighRight"),
                        peakWith (3510.0f, 0.95f, -0.55f * full - 0.1f)))
        << "right high band, full value";
    // The bass shelf also ends at its full 7 dB.
    expectSameDesign (EqSectionTestAccess::coefficientsOf (processor, "bassShelf"), bass (44100.0, 7.0));
}

// With "FILTER" on the output stays finite at every rate, and the low-pass keeps its
// magnitude Q at its edge: 19.4 kHz where that lies below 0.45 of the rate, 0.45 of the
// rate otherwise.
TEST (EqSection, BandLimitStaysFiniteAtEveryRate)
{
    // 19.4 kHz lies at 0.45 of the rate at about 43.1 kHz. Below that the edge drops to 0.45 of
    // the rate: 38.8 kHz, for example, gives 17.46 kHz.
    for (const auto rate : { 8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 38800.0, 40000.0, 44100.0, 48000.0,
                             96000.0, 192000.0 })
    {
        SCOPED_TRACE (testing::Message() << rate << " Hz");
        KalvorAudioProcessor processor;
        processor.prepareToPlay (rate, blockSize);
        applySettings (processor, { 5.0f, -5.0f, true });

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int block = 0; block < 40; ++block)
        {
            for (int channel = 0; channel < 2; ++channel)
            {
                // A different seed for each block and channel keeps the two channels apart.
                const auto samples = filter_test::noise (blockSize, block * 2 + channel + 1);
                buffer.copyFrom (channel, 0, samples.data(), blockSize);
            }
            processor.processBlock (buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)))
                        << "block " << block << ", channel " << channel << ", sample " << i;
        }

        // Computed in float, in the same way as the expected edge.
        const auto edge = std::min (19400.0, (double) (0.45f * (float) rate));
        const auto lowPassDesign = EqSectionTestAccess::coefficientsOf (processor, "bandLowPass");
        // The response at the edge equals the design Q of 0.8 as a gain, and stays flat at 0 Hz.
        EXPECT_NEAR (magnitudeDb (lowPassDesign, edge, rate), signal_measure::toDb (0.8), 0.05);
        EXPECT_NEAR (magnitudeDb (lowPassDesign, 0.0, rate), 0.0, 0.01);
        // Only from 44.1 kHz up does the edge stay at 19.4 kHz, so only there does the full design
        // match.
        if (rate >= 44100.0)
            expectSameDesign (lowPassDesign, lowPass (rate, 19400.0f));
    }
}

// A host that processes before it prepares gets the designs of 44.1 kHz, the rate every
// block assumes until then, and finite output.
TEST (EqSection, ProcessingBeforePreparationDesignsFor44100)
{
    KalvorAudioProcessor processor;
    // No prepareToPlay: the first blocks reach the section unprepared.
    applySettings (processor, { 5.0f, -3.0f, true });

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < 4; ++block)
    {
        signal_measure::fillSine (buffer, 1000.0, 44100.0, 0.25f, block * blockSize);
        processor.processBlock (buffer, midi);
        ASSERT_TRUE (signal_measure::allFinite (buffer)) << "block " << block;
        // The input peaks at 0.25, so above 0.1 shows that the signal passed and was not muted.
        EXPECT_GT (buffer.getMagnitude (0, blockSize), 0.1f) << "block " << block;
    }

    for (const auto& design : leftTone (44100.0, 5.0))
    {
        SCOPED_TRACE (design.name);
        expectSameDesign (EqSectionTestAccess::coefficientsOf (processor, design.name), design.coefficients);
    }
    // TILT -3 is expected as a low shelf of +3 dB.
    expectSameDesign (EqSectionTestAccess::coefficientsOf (processor, "tiltLowShelf"), tiltLow (44100.0, -3.0));
    expectSameDesign (EqSectionTestAccess::coefficientsOf (processor, "bandLowPass"), lowPass (44100.0, 19400.0f));
}

// The filter-by-filter run, which a block of another channel count than the prepared one
// takes, gives exactly the samples of the one-pass run, ramps and band limit included.
TEST (EqSection, FilterByFilterRunGivesTheOnePassSamples)
{
    for (const int channels : { 1, 2 })
        for (const bool filter : { false, true })
        {
            SCOPED_TRACE (testing::Message() << channels << " channel(s), FILTER " << filter);
            KalvorAudioProcessor onePass, oneByOne;
            for (auto* processor : { &onePass, &oneByOne })
            {
                if (channels == 1)
                    useMonoBuses (*processor);
                processor->prepareToPlay (44100.0, blockSize);
                applySettings (*processor, { 4.0f, -3.0f, filter });
            }

            for (int block = 0; block < 6; ++block)
            {
                // Settings change mid-run, so the smoothing ramps are compared too.
                if (block == 3)
                    for (auto* processor : { &onePass, &oneByOne })
                        applySettings (*processor, { -5.0f, 2.0f, filter });

                juce::AudioBuffer<float> expected (channels, blockSize);
                for (int channel = 0; channel < channels; ++channel)
                {
                    // Both processors get the same noise, so only the path taken can make them
                    // differ.
                    const auto samples = filter_test::noise (blockSize, block * 2 + channel + 1);
                    expected.copyFrom (channel, 0, samples.data(), blockSize);
                }
                auto actual = expected;
                const auto input = expected;

                EqSectionTestAccess::runSection (onePass, expected);
                EqSectionTestAccess::runFilterByFilter (oneByOne, actual);

                for (int channel = 0; channel < channels; ++channel)
                {
                    // Makes sure the section changed the signal, so equal outputs cannot come from
                    // two untouched buffers.
                    ASSERT_FALSE (filter_test::channelsEqual (expected, channel, input, channel))
                        << "the section should change channel " << channel << ", block " << block;
                    for (int i = 0; i < blockSize; ++i)
                        ASSERT_EQ (actual.getSample (channel, i), expected.getSample (channel, i))
                            << "block " << block << ", channel " << channel << ", sample " << i;
                }
            }
        }
}
