#pragma once

#include <array>

// The yardstick the chain's cost is quoted against: 13 cascaded biquads over both channels
// of a block, direct form I, one stage after another over the whole block. It is what a
// plain equaliser of about this size costs on the machine at hand, so the chain's ratio
// to it compares across machines where nanoseconds do not.
class ReferenceBiquads
{
public:
    static constexpr int numStages = 13;

    ReferenceBiquads() noexcept;

    // Filters both channels in place.
    void process (float* left, float* right, int numSamples) noexcept;

private:
    struct Stage
    {
        float b0, b1, b2, a1, a2;
        std::array<float, 2> x1, x2, y1, y2;
    };

    static void run (Stage& stage, float* samples, int numSamples, int channel) noexcept;

    std::array<Stage, numStages> stages {};
};
