#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "dsp/PentodeStage.h"
#include "dsp/TapeStage.h"
#include "dsp/TriodeStage.h"
#include "support/SignalMeasure.h"

namespace
{
using Coefficients = juce::dsp::IIR::Coefficients<float>;

// The three stages as the product describes them, written out independently of the
// classes: their filters (from the allocating coefficient makers) and their terms.
struct TriodeShape
{
    using Stage = TriodeStage;
    static constexpr const char* name = "triode";
    static constexpr float shelfFrequency = 150.0f, shelfQ = 0.4f;
    static constexpr double shelfDbAtTen = -1.3;
    static Coefficients::Ptr side (double rate) { return Coefficients::makeFirstOrderHighPass (rate, 40.0f); }
    static float shelfDb (float amount) { return -(amount * 1.3f / 10.0f); }
    static float terms (float s, float c, float, float g)
    {
        s = s + (1.15f * g) * std::pow (c, 2.0f);
        s = s + (0.15f * g) * std::pow (c, 3.0f);
        return s + (0.45f * g) * std::pow (c, 4.0f);
    }
};

struct PentodeShape
{
    using Stage = PentodeStage;
    static constexpr const char* name = "pentode";
    static constexpr float shelfFrequency = 250.0f, shelfQ = 0.4f;
    static constexpr double shelfDbAtTen = 1.5;
    static Coefficients::Ptr side (double rate)
    {
        return Coefficients::makeHighShelf (rate, 500.0f, 0.4f, std::pow (10.0f, 0.06f));
    }
    static float shelfDb (float amount) { return amount * 1.5f / 10.0f; }
    static float terms (float s, float a, float b, float g)
    {
        s = s + (1.1f * g) * std::pow (a, 3.0f);
        return s + (g / 5.8f) * std::pow (b, 5.0f);
    }
};

struct TapeShape
{
    using Stage = TapeStage;
    static constexpr const char* name = "tape";
    static constexpr float shelfFrequency = 2000.0f, shelfQ = 0.35f;
    static constexpr double shelfDbAtTen = -4.0;
    static Coefficients::Ptr side (double rate)
    {
        return Coefficients::makeHighShelf (rate, 1950.0f, 0.4f, std::pow (10.0f, -0.325f));
    }
    static float shelfDb (float amount) { return -(amount * 4.0f / 10.0f); }
    static float terms (float s, float c, float, float g) { return s + (1.2f * g) * std::pow (c, 3.0f); }
};

// Sample-by-sample reference of one stage for up to two channels; the pentode's plain
// sample is the reference's input. The terms are taken of samples limited to +-2 (+6 dBFS).
// With usePlainInput false the pentode would take its fifth power from the filtered copy
// instead, and with limitSamples false the terms would grow without bound: the faults the
// contrast tests look for.
template <typename Shape>
struct ReferenceStage
{
    ReferenceStage (double rate, bool usePlainInputToUse = true, bool limitSamplesToUse = true)
        : sampleRate (rate), usePlainInput (usePlainInputToUse), limitSamples (limitSamplesToUse)
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            side[channel].coefficients = Shape::side (rate);
            side[channel].reset();
            main[channel].coefficients = Coefficients::makeHighShelf (rate, 1000.0f, 0.5f, 1.0f);
            main[channel].reset();
        }
    }

    void process (juce::AudioBuffer<float>& buffer, float amount)
    {
        const auto driveDb = amount * 65.0f / 10.0f - 75.0f;
        const auto shelfDb = Shape::shelfDb (amount);

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            main[channel].coefficients = Coefficients::makeHighShelf (sampleRate, Shape::shelfFrequency, Shape::shelfQ,
                                                                      std::pow (10.0f, shelfDb / 20.0f));
            auto* samples = buffer.getWritePointer (channel);

            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const auto x = samples[i];
                const auto c = side[channel].processSample (x);
                const auto s = main[channel].processSample (x);
                const auto g = std::pow (10.0f, driveDb / 20.0f);
                samples[i] = Shape::terms (s, limited (c), limited (usePlainInput ? x : c), g);
            }

            // The framework's block filters flush tiny histories at the end of every block.
            side[channel].snapToZero();
            main[channel].snapToZero();
        }
    }

    float limited (float x) const { return limitSamples ? std::clamp (x, -2.0f, 2.0f) : x; }

    double sampleRate;
    bool usePlainInput;
    bool limitSamples;
    juce::dsp::IIR::Filter<float> side[2], main[2];
};

// The stages raise to integer powers by multiplying, the reference by std::pow; the two
// agree to float rounding, so samples are compared to within a few ulps. Outputs near zero
// are held to the same absolute step as a sample of 0.1, as the terms' rounding scales
// with the signal rather than with the sum.
float ulpTolerance (float expected)
{
    return 4.0f * std::numeric_limits<float>::epsilon() * std::max (std::abs (expected), 0.1f);
}

juce::dsp::ProcessSpec specFor (double rate, int maxBlock, int channels)
{
    return { rate, static_cast<juce::uint32> (maxBlock), static_cast<juce::uint32> (channels) };
}

// Two channels of different material: a low and a high sine plus an offset, so every
// filter and every term has work to do.
juce::AudioBuffer<float> testSignal (int channels, int length, int start = 0, double rate = 44100.0)
{
    juce::AudioBuffer<float> buffer (channels, length);

    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < length; ++i)
        {
            const auto t = static_cast<double> (start + i) / rate;
            const auto value = 0.55 * std::sin (signal_measure::twoPi * (channel == 0 ? 90.0 : 230.0) * t)
                               + 0.3 * std::sin (signal_measure::twoPi * (channel == 0 ? 6100.0 : 9300.0) * t)
                               + (channel == 0 ? 0.1 : -0.12);
            buffer.setSample (channel, i, static_cast<float> (value));
        }

    return buffer;
}

juce::AudioBuffer<float> constantBlock (int channels, int length, float value)
{
    juce::AudioBuffer<float> buffer (channels, length);

    for (int channel = 0; channel < channels; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), value, length);

    return buffer;
}

// A sine of the given frequency and amplitude through a stage at amount 10, through the
// reference and through a reference with one fault: the stage follows the reference to
// float rounding with every sample finite. Gives the largest distance of the stage's output
// from the faulty reference's, which the test expects to tell the two apart.
template <typename Shape>
void compareWithReferences (double rate, int channels, double frequency, float amplitude, ReferenceStage<Shape>& right,
                            ReferenceStage<Shape>& faulty, const std::string& what, float& distanceFromFaulty)
{
    typename Shape::Stage stage;
    stage.prepare (specFor (rate, 512, channels));

    juce::AudioBuffer<float> actual (channels, 512);
    signal_measure::fillSine (actual, frequency, rate, amplitude);
    auto expected = actual;
    auto fromFaulty = actual;
    stage.process (actual, 10.0f);
    right.process (expected, 10.0f);
    faulty.process (fromFaulty, 10.0f);

    distanceFromFaulty = 0.0f;
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < 512; ++i)
        {
            const auto sample = actual.getSample (channel, i);
            ASSERT_TRUE (std::isfinite (sample)) << what << ", channel " << channel << ", sample " << i;
            ASSERT_NEAR (sample, expected.getSample (channel, i), ulpTolerance (expected.getSample (channel, i)))
                << what << ", channel " << channel << ", sample " << i;
            distanceFromFaulty = std::max (distanceFromFaulty, std::abs (sample - fromFaulty.getSample (channel, i)));
        }
}

template <typename Shape>
class HarmonicStages : public ::testing::Test
{
};

// Each typed case is named after its stage ("HarmonicStages/triode") rather than by number.
struct ShapeNames
{
    template <typename Shape>
    static std::string GetName (int) { return Shape::name; }
};

using Shapes = ::testing::Types<TriodeShape, PentodeShape, TapeShape>;
TYPED_TEST_SUITE (HarmonicStages, Shapes, ShapeNames);
} // namespace

TYPED_TEST (HarmonicStages, MatchesTheFormulaSampleForSample)
{
    constexpr double rate = 48000.0;

    // Each row is a run of blocks on a fresh stage; the amount changes between blocks, so
    // the shelf is renewed while the filters carry their histories on.
    const std::vector<std::vector<float>> runs { { 0.0f, 0.0f }, { 10.0f, 10.0f, 10.0f }, { 3.7f, 8.2f, 0.4f } };

    for (const auto& amounts : runs)
    {
        typename TypeParam::Stage stage;
        stage.prepare (specFor (rate, 64, 2));
        ReferenceStage<TypeParam> reference (rate);

        for (size_t block = 0; block < amounts.size(); ++block)
        {
            auto actual = testSignal (2, 64, static_cast<int> (block) * 64, rate);
            auto expected = actual;
            stage.process (actual, amounts[block]);
            reference.process (expected, amounts[block]);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < 64; ++i)
                    ASSERT_NEAR (actual.getSample (channel, i), expected.getSample (channel, i),
                                 ulpTolerance (expected.getSample (channel, i)))
                        << TypeParam::name << ", amount " << amounts[block] << ", block " << block << ", channel "
                        << channel << ", sample " << i;
        }
    }
}

TYPED_TEST (HarmonicStages, SamplesBeyondSixDbfsAddNoMoreThanSixDbfsDoes)
{
    // A 1 kHz sine at +20 dBFS puts the side samples beyond +-2 for most of each cycle; there
    // the terms are those of +-2, sample for sample, and not the runaway powers of the sample
    // itself. At +200 dBFS the unlimited fourth and fifth powers would overflow; the output
    // stays finite.
    constexpr double rate = 48000.0;

    for (const auto amplitude : { 10.0f, 1.0e10f })
    {
        const auto what = std::string (TypeParam::name) + ", amplitude " + std::to_string (amplitude);
        ReferenceStage<TypeParam> limited (rate), unlimited (rate, true, false);
        float distanceFromUnlimited = 0.0f;
        compareWithReferences (rate, 2, 1000.0, amplitude, limited, unlimited, what, distanceFromUnlimited);
        EXPECT_GT (distanceFromUnlimited, 1.0f) << what << ": the unlimited terms should be told apart";
    }
}

TYPED_TEST (HarmonicStages, DriveAndShelfFollowTheAmount)
{
    struct Case
    {
        float amount;
        float driveDb;
    };

    for (const auto& c : { Case { 0.0f, -75.0f }, Case { 10.0f, -10.0f }, Case { 5.0f, -42.5f } })
    {
        typename TypeParam::Stage stage;
        stage.prepare (specFor (44100.0, 32, 1));
        auto buffer = testSignal (1, 32);
        stage.process (buffer, c.amount);

        SCOPED_TRACE (std::string (TypeParam::name) + ", amount " + std::to_string (c.amount));
        EXPECT_FLOAT_EQ (stage.getDriveDb(), c.driveDb);
        EXPECT_NEAR (stage.getShelfDb(), TypeParam::shelfDbAtTen * c.amount / 10.0, 1e-6);
    }
}

TYPED_TEST (HarmonicStages, MainShelfGainAtHighFrequency)
{
    // A tiny sine near the top of the band: the terms are far below it, so what is
    // measured is the main-path shelf alone.
    constexpr double rate = 44100.0;
    constexpr double frequency = 21000.0;
    constexpr float amplitude = 1.0e-3f;

    for (const auto amount : { 0.0f, 10.0f })
    {
        typename TypeParam::Stage stage;
        stage.prepare (specFor (rate, 44100, 1));
        juce::AudioBuffer<float> buffer (1, 44100);
        signal_measure::fillSine (buffer, frequency, rate, amplitude);
        const auto input = buffer;
        stage.process (buffer, amount);

        const auto half = buffer.getNumSamples() / 2;
        const auto gainDb = signal_measure::toDb (signal_measure::rms (buffer.getReadPointer (0, half), half)
                                                  / signal_measure::rms (input.getReadPointer (0, half), half));
        EXPECT_NEAR (gainDb, TypeParam::shelfDbAtTen * amount / 10.0, 0.01)
            << TypeParam::name << ", gain at 21 kHz, amount " << amount;
    }
}

TYPED_TEST (HarmonicStages, AmountZeroStillAddsTermsAtMinus75Db)
{
    // With the shelf at unity, what is left over is the terms at g = 10^(-75/20).
    typename TypeParam::Stage stage;
    stage.prepare (specFor (44100.0, 4096, 1));
    auto buffer = testSignal (1, 4096);
    const auto input = buffer;
    stage.process (buffer, 0.0f);

    float largest = 0.0f;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        largest = std::max (largest, std::abs (buffer.getSample (0, i) - input.getSample (0, i)));

    const auto g = std::pow (10.0f, -3.75f);
    EXPECT_NEAR (g, 0.000178f, 1.0e-6f);
    EXPECT_GT (largest, 0.02f * g) << TypeParam::name << ": amount 0 must not be a bypass";
    EXPECT_LT (largest, 2.0f * g) << TypeParam::name << ": terms larger than -75 dB";
}

TYPED_TEST (HarmonicStages, SilenceStaysSilent)
{
    for (const auto amount : { 0.0f, 10.0f })
    {
        typename TypeParam::Stage stage;
        stage.prepare (specFor (44100.0, 256, 2));

        for (int block = 0; block < 3; ++block)
        {
            auto buffer = constantBlock (2, 256, 0.0f);
            stage.process (buffer, amount);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < 256; ++i)
                    ASSERT_EQ (buffer.getSample (channel, i), 0.0f)
                        << TypeParam::name << ", amount " << amount << ", channel " << channel << ", sample " << i;
        }
    }
}

TYPED_TEST (HarmonicStages, SignFlipShowsEvenAndOddTerms)
{
    // Everything but the terms is linear, so out(x) + out(-x) is twice the even terms:
    // positive for the triode even where its input is negative, exactly zero for the others.
    typename TypeParam::Stage positive, negative;
    positive.prepare (specFor (44100.0, 2048, 1));
    negative.prepare (specFor (44100.0, 2048, 1));

    juce::AudioBuffer<float> up (1, 2048);
    signal_measure::fillSine (up, 1000.0, 44100.0, 0.8f);
    auto down = up;
    down.applyGain (-1.0f);

    positive.process (up, 10.0f);
    negative.process (down, 10.0f);

    const auto isTriode = std::is_same_v<typename TypeParam::Stage, TriodeStage>;
    double sum = 0.0;

    for (int i = 0; i < 2048; ++i)
    {
        const auto evenPart = up.getSample (0, i) + down.getSample (0, i);
        sum += evenPart;

        if (isTriode)
        {
            ASSERT_GE (evenPart, 0.0f) << "triode, sample " << i;
        }
        else
        {
            ASSERT_EQ (evenPart, 0.0f) << TypeParam::name << ", sample " << i;
        }
    }

    if (isTriode)
    {
        EXPECT_GT (sum / 2048.0, 0.05) << "triode: the even terms add an offset";
    }
}

TYPED_TEST (HarmonicStages, ConstantInputKeepsOnlyTheShelvedCopiesTerms)
{
    // At 0 Hz both shelves are at unity: the pentode and the tape keep adding their terms
    // of the constant, the triode's high-passed copy dies away and with it its terms.
    constexpr float x = 0.5f;
    const auto g = std::pow (10.0f, -0.5f);
    const auto expected = std::is_same_v<typename TypeParam::Stage, TriodeStage> ? x
                          : std::is_same_v<typename TypeParam::Stage, PentodeStage>
                              ? x + 1.1f * g * x * x * x + g / 5.8f * x * x * x * x * x
                              : x + 1.2f * g * x * x * x;

    typename TypeParam::Stage stage;
    stage.prepare (specFor (44100.0, 4410, 1));

    for (int block = 0; block < 10; ++block)
    {
        auto buffer = constantBlock (1, 4410, x);
        stage.process (buffer, 10.0f);

        if (block == 9)
        {
            EXPECT_NEAR (buffer.getSample (0, 4409), expected, 2.0e-5f) << TypeParam::name << ", after one second";
        }
    }

    EXPECT_NEAR (g, 0.316f, 0.001f);
}

TYPED_TEST (HarmonicStages, BlockLengthChangesDoNotChangeTheResult)
{
    // One stage takes the signal in blocks of changing length (one of them longer than it
    // was prepared for), another in one go: the results are the same.
    const std::vector<int> lengths { 512, 100, 37, 512, 1000, 1, 300 };
    int total = 0;
    for (auto length : lengths)
        total += length;

    const auto whole = testSignal (2, total);

    typename TypeParam::Stage chopped, continuous;
    chopped.prepare (specFor (44100.0, 512, 2));
    continuous.prepare (specFor (44100.0, total, 2));

    auto expected = whole;
    continuous.process (expected, 7.0f);

    int start = 0;
    for (auto length : lengths)
    {
        juce::AudioBuffer<float> block (2, length);
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, whole, channel, start, length);

        chopped.process (block, 7.0f);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < length; ++i)
                ASSERT_EQ (block.getSample (channel, i), expected.getSample (channel, start + i))
                    << TypeParam::name << ", block of " << length << ", channel " << channel << ", sample " << i;

        start += length;
    }
}

TYPED_TEST (HarmonicStages, ChannelsBeyondThePreparedOnesPassUntouched)
{
    typename TypeParam::Stage mono, stereo;
    mono.prepare (specFor (44100.0, 128, 1));
    stereo.prepare (specFor (44100.0, 128, 2));

    auto wide = testSignal (2, 128);
    const auto input = wide;
    auto full = wide;
    mono.process (wide, 10.0f);
    stereo.process (full, 10.0f);

    for (int i = 0; i < 128; ++i)
    {
        ASSERT_EQ (wide.getSample (0, i), full.getSample (0, i)) << TypeParam::name << ", channel 0, sample " << i;
        ASSERT_EQ (wide.getSample (1, i), input.getSample (1, i)) << TypeParam::name << ", channel 1, sample " << i;
    }
}

TEST (PentodeStage, FifthPowerComesFromTheUnfilteredInput)
{
    // Above 500 Hz the side copy is 1.2 dB louder than the input, so its fifth power would
    // be almost twice as large: the output follows the reference that uses the input.
    constexpr double rate = 44100.0;
    ReferenceStage<PentodeShape> plain (rate), filtered (rate, false);
    float distanceFromSide = 0.0f;
    compareWithReferences (rate, 1, 8000.0, 0.9f, plain, filtered, "pentode, 8 kHz", distanceFromSide);
    EXPECT_GT (distanceFromSide, 1.0e-3f) << "the two references should be told apart";
}

TEST (HarmonicStages, PrepareTakesTheSampleRate)
{
    TriodeStage triode;
    PentodeStage pentode;
    TapeStage tape;
    EXPECT_EQ (triode.getSampleRate(), 44100.0);

    triode.prepare (specFor (96000.0, 64, 2));
    pentode.prepare (specFor (96000.0, 64, 2));
    tape.prepare (specFor (96000.0, 64, 2));
    EXPECT_EQ (triode.getSampleRate(), 96000.0);
    EXPECT_EQ (pentode.getSampleRate(), 96000.0);
    EXPECT_EQ (tape.getSampleRate(), 96000.0);
}
