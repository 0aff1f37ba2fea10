#pragma once

#include <array>

#include <juce_dsp/juce_dsp.h>

#include "dsp/StereoFloat.h"

// The fourth-order Linkwitz-Riley high-pass of the compressor's side chain: two cascaded
// state-variable sections with exactly the arithmetic of the framework's Linkwitz-Riley
// filter in its high-pass setting (same coefficients from the same formulas, same order of
// operations, histories flushed to zero at the end of every block), so it gives the same
// samples. It exists because the framework's filter is called once per sample per channel
// and tests its type every time; here both channels advance together inside the caller's
// loop. One or two channels.
class LinkwitzRileyHighPass
{
public:
    static constexpr int maxChannels = 2;

    LinkwitzRileyHighPass() noexcept;

    // Takes the rate (the coefficients follow) and clears the histories.
    void prepare (double newSampleRate) noexcept;
    void reset() noexcept;

    // Cut-off in Hz, below half the rate; the coefficients are recomputed on every call.
    void setCutoffFrequency (float newCutoff) noexcept;

    bool isStateFinite() const noexcept;
    void clearStateIfNotFinite() noexcept;

    // Steps the filter one sample at a time inside a caller's loop; finish() writes the
    // histories back, flushed to zero as the framework does after a block.
    class Runner
    {
    public:
        explicit Runner (LinkwitzRileyHighPass& filterToRun) noexcept
            : filter (filterToRun), g (filter.g), h (filter.h), r2 (filter.r2), left (filter.state[0]),
              right (filter.state[1])
        {
        }

        float processLeft (float x) noexcept { return step (x, left); }
        float processRight (float x) noexcept { return step (x, right); }

        void finish() noexcept
        {
            for (auto* s : { &left, &right })
                for (auto& value : *s)
                    juce::dsp::util::snapToZero (value);

            filter.state[0] = left;
            filter.state[1] = right;
        }

    private:
        float step (float x, std::array<float, 4>& s) const noexcept
        {
            const auto yH = (x - (r2 + g) * s[0] - s[1]) * h;
            const auto yB = g * yH + s[0];
            s[0] = g * yH + yB;
            const auto yL = g * yB + s[1];
            s[1] = g * yB + yL;

            const auto yH2 = (yH - (r2 + g) * s[2] - s[3]) * h;
            const auto yB2 = g * yH2 + s[2];
            s[2] = g * yH2 + yB2;
            const auto yL2 = g * yB2 + s[3];
            s[3] = g * yB2 + yL2;
            return yH2;
        }

        LinkwitzRileyHighPass& filter;
        float g, h, r2;
        std::array<float, 4> left, right;
    };

    // The same for both channels at once, left and right in the two lanes of one register.
    class PairRunner
    {
    public:
        explicit PairRunner (LinkwitzRileyHighPass& filterToRun) noexcept
            : filter (filterToRun), g (filter.g), h (filter.h), r2PlusG (filter.r2 + filter.g)
        {
            for (size_t i = 0; i < 4; ++i)
                s[i] = { filter.state[0][i], filter.state[1][i] };
        }

        StereoFloat process (StereoFloat x) noexcept
        {
            const auto yH = (x - r2PlusG * s[0] - s[1]) * h;
            const auto yB = g * yH + s[0];
            s[0] = g * yH + yB;
            const auto yL = g * yB + s[1];
            s[1] = g * yB + yL;

            const auto yH2 = (yH - r2PlusG * s[2] - s[3]) * h;
            const auto yB2 = g * yH2 + s[2];
            s[2] = g * yH2 + yB2;
            const auto yL2 = g * yB2 + s[3];
            s[3] = g * yB2 + yL2;
            return yH2;
        }

        void finish() noexcept
        {
            for (size_t i = 0; i < 4; ++i)
            {
                auto left = s[i].left();
                auto right = s[i].right();
                juce::dsp::util::snapToZero (left);
                juce::dsp::util::snapToZero (right);
                filter.state[0][i] = left;
                filter.state[1][i] = right;
            }
        }

    private:
        LinkwitzRileyHighPass& filter;
        // r2 + g is the same float sum the scalar step forms at every sample.
        StereoFloat g, h, r2PlusG;
        StereoFloat s[4];
    };

private:
    void update() noexcept;

    double sampleRate = 44100.0;
    // The framework's filter starts at 2 kHz; the compressor sets 75 Hz before each block.
    float cutoff = 2000.0f;
    float g = 0.0f, h = 0.0f, r2 = 0.0f;
    std::array<std::array<float, 4>, maxChannels> state {};
};
