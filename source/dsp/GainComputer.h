#pragma once

// Soft-knee static curve of the compressors: turns a detector sample into a gain change
// in dB. Keeps no signal state; its output depends on the current sample and settings.
class GainComputer
{
public:
    GainComputer() = default;

    void setThreshold (float newThresholdDb) noexcept;

    // The slope is only recomputed for a ratio that differs from the last one given.
    void setRatio (float newRatio) noexcept;

    // The half width is only recomputed for a width that differs from the last one given.
    void setKnee (float newKneeDb) noexcept;

    // Gain change in dB for one level in dB: 0 below the knee, a quadratic blend across
    // it, slope * (level - threshold) above it.
    float computeGain (const float& levelDb) const noexcept;

    // Replaces every detector sample by the gain change for its level.
    void process (float* samples, int numSamples) const noexcept;

private:
    // The curve for one level above or below the threshold (over), with the settings as
    // arguments: computeGain and process both take their results from here. The three cases
    // are selects between values computed every time, so a loop over it runs several
    // samples at a time instead of branching on programme material near the knee.
    static float curve (float over, float halfKneeDb, float kneeDb, float halfSlope, float fullSlope) noexcept
    {
        const auto distance = over + halfKneeDb;
        const auto inKnee = (halfSlope * (distance * distance)) / kneeDb;
        const auto above = fullSlope * over;
        return over <= -halfKneeDb ? 0.0f : (over <= halfKneeDb ? inKnee : above);
    }

    float threshold = -20.0f;
    float ratio = 2.0f;
    float knee = 6.0f;
    float halfKnee = 3.0f;
    float slope = -0.5f;
};
