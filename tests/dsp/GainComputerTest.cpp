#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dsp/GainComputer.h"

namespace
{
struct CurvePoint
{
    float levelDb;
    float expectedDb;
};

// The gain change for one level, from both ways in: computeGain, and process (what the
// compressors run) given a detector sample of that level. The detector's level is taken
// through a logarithm, so process is held to a small tolerance rather than to the ulp.
void expectGain (const GainComputer& computer, float levelDb, float expectedDb, const std::string& what)
{
    EXPECT_FLOAT_EQ (computer.computeGain (levelDb), expectedDb) << "computeGain, " << what;

    auto detector = std::pow (10.0f, levelDb / 20.0f);
    computer.process (&detector, 1);
    EXPECT_NEAR (detector, expectedDb, 1.0e-4f) << "process, " << what;
}
} // namespace

TEST (GainComputer, InitialCurveIsTwoToOneAroundMinusTwentyWithSixDbKnee)
{
    const GainComputer computer;

    for (const auto& point : { CurvePoint { -23.0f, 0.0f }, CurvePoint { -20.0f, -0.375f },
                               CurvePoint { -17.0f, -1.5f }, CurvePoint { -10.0f, -5.0f }, CurvePoint { -40.0f, 0.0f } })
        expectGain (computer, point.levelDb, point.expectedDb, "level " + std::to_string (point.levelDb) + " dB");
}

TEST (GainComputer, KneeEdgesJoinTheFlatAndTheStraightParts)
{
    GainComputer computer;
    computer.setThreshold (-30.0f);
    computer.setRatio (4.0f);
    computer.setKnee (10.0f);
    const auto slope = 1.0f / 4.0f - 1.0f;

    EXPECT_EQ (computer.computeGain (-35.0f), 0.0f) << "lower knee edge";
    EXPECT_LT (computer.computeGain (-34.9f), 0.0f) << "just inside the knee";
    expectGain (computer, -30.0f, slope * 1.25f, "threshold, middle of the knee");
    expectGain (computer, -25.0f, slope * 5.0f, "upper knee edge, quadratic branch");
    expectGain (computer, -20.0f, slope * 10.0f, "above the knee");

    // The quadratic meets the straight line with the same slope: no step just past the edge.
    const auto inside = computer.computeGain (-25.01f);
    const auto outside = computer.computeGain (-24.99f);
    EXPECT_NEAR (outside - inside, slope * 0.02f, 1.0e-4f) << "slope across the upper edge";
}

TEST (GainComputer, ZeroKneeIsAHardKnee)
{
    GainComputer computer;
    computer.setThreshold (-20.0f);
    computer.setRatio (2.0f);
    computer.setKnee (0.0f);

    EXPECT_EQ (computer.computeGain (-20.0f), 0.0f) << "at threshold";
    expectGain (computer, -20.5f, 0.0f, "below threshold");
    expectGain (computer, -19.0f, -0.5f, "1 dB above threshold");
    expectGain (computer, -19.999f, -0.5f * (-19.999f + 20.0f), "just above threshold, no division by the zero width");
}

TEST (GainComputer, RepeatedRatioOrKneeKeepsTheCurveAndANewOneTakesEffect)
{
    GainComputer computer;
    computer.setThreshold (-20.0f);

    computer.setRatio (4.0f);
    computer.setRatio (4.0f);
    computer.setKnee (10.0f);
    computer.setKnee (10.0f);
    expectGain (computer, -10.0f, -7.5f, "ratio 4 and knee 10 given twice");
    expectGain (computer, -15.0f, -3.75f, "upper knee edge, knee 10 given twice");

    computer.setRatio (2.0f);
    computer.setKnee (6.0f);
    expectGain (computer, -10.0f, -5.0f, "back to ratio 2");
    expectGain (computer, -17.0f, -1.5f, "back to knee 6");

    computer.setThreshold (-10.0f);
    expectGain (computer, 0.0f, -5.0f, "a new threshold always applies");
}

TEST (GainComputer, DetectorLevelIsFlooredAtMinusHundredDb)
{
    // Threshold far down with a hard knee, so every level maps to a distinct gain change:
    // -100 dB gives -10, -80 dB gives -20.
    GainComputer computer;
    computer.setThreshold (-120.0f);
    computer.setRatio (2.0f);
    computer.setKnee (0.0f);

    float samples[] = { 0.0f, 1.0e-7f, -1.0e-6f, 1.0e-5f, -1.0e-5f, 1.0e-4f, -1.0f };
    computer.process (samples, 7);

    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ (samples[i], -10.0f) << "sample " << i << " sits on the -100 dB floor";

    EXPECT_NEAR (samples[5], -20.0f, 1.0e-4f) << "1e-4 is -80 dB";
    EXPECT_NEAR (samples[6], -60.0f, 1.0e-4f) << "a negative full-scale sample is 0 dB";
}

TEST (GainComputer, ProcessWithNoSamplesTouchesNothing)
{
    const GainComputer computer;
    float sample = 0.5f;
    computer.process (&sample, 0);
    computer.process (&sample, -3);
    EXPECT_EQ (sample, 0.5f);
}
