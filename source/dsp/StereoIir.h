#pragma once

#include <array>

#include <juce_dsp/juce_dsp.h>

#include "dsp/StereoFloat.h"

// A first- or second-order transposed-direct-form-II filter for one or two channels, with
// exactly the arithmetic of the framework's IIR filter (same products and sums in the same
// order, histories flushed to zero at the end of every buffer call) so that it gives the
// same samples. It exists because the framework runs one channel after the other through
// a general-order loop; here both channels advance in one loop, which lets the processor
// overlap their two recursions, and the coefficients are read once per call.
class StereoIir
{
public:
    static constexpr int maxChannels = 2;

    StereoIir();

    // Takes the coefficients of one of the framework's array makers, {b0, b1, a0, a1} or
    // {b0, b1, b2, a0, a1, a2}, normalised by a0 the way the framework's coefficient set
    // does. Reuses the set's storage: no allocation. A change of order clears the histories.
    template <size_t Num>
    void setCoefficients (const std::array<float, Num>& values) noexcept
    {
        static_assert (Num == 4 || Num == 6, "first or second order only");
        coefficients = values;
        setOrder (static_cast<int> (Num / 2 - 1));
    }

    const juce::dsp::IIR::Coefficients<float>& getCoefficients() const noexcept { return coefficients; }
    int getOrder() const noexcept { return order; }

    void reset() noexcept;

    // Filters the first numChannels (at most two) of the channel pointers in place.
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    // A non-finite history (a NaN or an infinity that came in with the signal) would
    // otherwise stay for good; once per block the owner clears it so the filter recovers.
    bool isStateFinite() const noexcept;
    void clearStateIfNotFinite() noexcept;

private:
    // A runner's copy of the coefficients; b2 and a2 are zero for a first-order filter.
    template <typename Sample>
    struct Taps
    {
        Sample b0, b1, b2, a1, a2;

        template <typename Other>
        static Taps from (const Taps<Other>& other) noexcept
        {
            return { other.b0, other.b1, other.b2, other.a1, other.a2 };
        }
    };

    template <int Order>
    static Taps<float> tapsOf (const StereoIir& filter) noexcept
    {
        static_assert (Order == 1 || Order == 2, "first or second order only");
        jassert (filter.order == Order);
        const auto* c = filter.coefficients.getRawCoefficients();
        return { c[0], c[1], Order == 2 ? c[2] : 0.0f, c[Order == 2 ? 3 : 2], Order == 2 ? c[4] : 0.0f };
    }

    // One transposed-direct-form-II step, in the framework filter's order of operations.
    template <int Order, typename Sample>
    static Sample step (Sample in, Sample& s1, Sample& s2, const Taps<Sample>& taps) noexcept
    {
        const auto out = (in * taps.b0) + s1;

        if constexpr (Order == 1)
        {
            s1 = (in * taps.b1) - (out * taps.a1);
        }
        else
        {
            s1 = (in * taps.b1) - (out * taps.a1) + s2;
            s2 = (in * taps.b2) - (out * taps.a2);
        }

        return out;
    }

public:
    // Steps the filter one sample at a time inside a caller's own loop, so that several
    // filters and the arithmetic around them share one pass over the block. It holds the
    // coefficients and histories in locals; finish() writes the histories of the channels
    // it ran back, flushed to zero as after a buffer call. Order must be the filter's order.
    template <int Order>
    class Runner
    {
    public:
        explicit Runner (StereoIir& filterToRun) noexcept
            : filter (filterToRun), taps (tapsOf<Order> (filterToRun))
        {
            l1 = filter.state1[0];
            l2 = filter.state2[0];
            r1 = filter.state1[1];
            r2 = filter.state2[1];
        }

        float left (float in) noexcept { return step<Order> (in, l1, l2, taps); }
        float right (float in) noexcept { return step<Order> (in, r1, r2, taps); }

        void finish (int numChannels) noexcept
        {
            if (numChannels > 0)
                store (0, l1, l2);
            if (numChannels > 1)
                store (1, r1, r2);
        }

    private:
        void store (size_t channel, float s1, float s2) noexcept
        {
            juce::dsp::util::snapToZero (s1);
            juce::dsp::util::snapToZero (s2);
            filter.state1[channel] = s1;
            filter.state2[channel] = s2;
        }

        StereoIir& filter;
        const Taps<float> taps;
        float l1, l2, r1, r2;
    };

    // The same for both channels at once, left and right in the two lanes of one register;
    // each lane's arithmetic is exactly the scalar step's.
    template <int Order>
    class PairRunner
    {
    public:
        explicit PairRunner (StereoIir& filterToRun) noexcept
            : filter (filterToRun), taps (Taps<StereoFloat>::from (tapsOf<Order> (filterToRun)))
        {
            s1 = { filter.state1[0], filter.state1[1] };
            s2 = { filter.state2[0], filter.state2[1] };
        }

        StereoFloat process (StereoFloat in) noexcept { return step<Order> (in, s1, s2, taps); }

        void finish() noexcept
        {
            float values[] { s1.left(), s1.right(), s2.left(), s2.right() };
            for (auto& value : values)
                juce::dsp::util::snapToZero (value);

            filter.state1 = { values[0], values[1] };
            filter.state2 = { values[2], values[3] };
        }

    private:
        StereoIir& filter;
        const Taps<StereoFloat> taps;
        StereoFloat s1, s2;
    };

private:
    template <int Order>
    void processWithOrder (float* const* channels, int numChannels, int numSamples) noexcept;

    void setOrder (int newOrder) noexcept;

    juce::dsp::IIR::Coefficients<float> coefficients;
    int order = 2;
    std::array<float, maxChannels> state1 {};
    std::array<float, maxChannels> state2 {};
};
