#pragma once

#include <cmath>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/DesignFrequency.h"
#include "dsp/FilterChannels.h"
#include "dsp/FilterCoefficients.h"
#include "dsp/StereoFloat.h"

// What the hand-written equaliser filters have in common: the sample rate they design
// for, a direct-form-I history for two channel slots, the step through that history and
// the loops that run a filter over a buffer. The history is never cleared: a new rate or
// a redesign carries on from it, so a coefficient change gives no reset click.
class DirectFormFilter
{
public:
    // Records the rate only; it takes effect at the next design. 44.1 kHz until then.
    void setSampleRate (double newSampleRate) noexcept { sampleRate = newSampleRate; }

    FilterChannels getChannels() const noexcept { return channels; }

    // A non-finite history (a NaN or an infinity that came in with the signal) would
    // otherwise stay for good, since the history is never cleared; once per block the
    // filter checks and clears it, so it recovers by the next block.
    bool isStateFinite() const noexcept
    {
        for (int slot = 0; slot < 2; ++slot)
            if (! std::isfinite (x1[slot]) || ! std::isfinite (x2[slot]) || ! std::isfinite (y1[slot])
                || ! std::isfinite (y2[slot]))
                return false;

        return true;
    }

    void clearStateIfNotFinite() noexcept
    {
        if (isStateFinite())
            return;

        for (auto* history : { x1, x2, y1, y2 })
            history[0] = history[1] = 0.0f;
    }

    // Steps a filter one sample at a time inside a caller's loop, so that a chain of
    // filters shares one pass over the block. Coefficients (normalised by a0 once, which
    // gives the very quotients a per-sample division would) and both slots' histories are
    // held in locals; finish() writes the histories back and checks them.
    class Runner
    {
    public:
        Runner (DirectFormFilter& filterToRun, const FilterCoefficients& c) noexcept
            : filter (filterToRun),
              b0 (c.b0 / c.a0), b1 (c.b1 / c.a0), b2 (c.b2 / c.a0), a1 (c.a1 / c.a0), a2 (c.a2 / c.a0),
              lx1 (filter.x1[0]), lx2 (filter.x2[0]), ly1 (filter.y1[0]), ly2 (filter.y2[0]),
              rx1 (filter.x1[1]), rx2 (filter.x2[1]), ry1 (filter.y1[1]), ry2 (filter.y2[1])
        {
        }

        float left (float x) noexcept { return step (x, lx1, lx2, ly1, ly2); }
        float right (float x) noexcept { return step (x, rx1, rx2, ry1, ry2); }
        float slot (float x, int index) noexcept { return index == 0 ? left (x) : right (x); }

        void finish() noexcept
        {
            filter.x1[0] = lx1;
            filter.x2[0] = lx2;
            filter.y1[0] = ly1;
            filter.y2[0] = ly2;
            filter.x1[1] = rx1;
            filter.x2[1] = rx2;
            filter.y1[1] = ry1;
            filter.y2[1] = ry2;
            filter.clearStateIfNotFinite();
        }

    private:
        // y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2, then the history moves on.
        float step (float x, float& previousX, float& olderX, float& previousY, float& olderY) const noexcept
        {
            const auto y = b0 * x + b1 * previousX + b2 * olderX - a1 * previousY - a2 * olderY;
            olderX = previousX;
            previousX = x;
            olderY = previousY;
            previousY = y;
            return y;
        }

        DirectFormFilter& filter;
        float b0, b1, b2, a1, a2;
        float lx1, lx2, ly1, ly2, rx1, rx2, ry1, ry2;
    };

    // The same for a pair of channels: the left lane is slot 0 of one filter, the right lane
    // slot 1 of another (or of the same filter, for one that filters every channel), each
    // with its own coefficients. Both lanes advance with one set of vector operations whose
    // per-lane arithmetic is exactly the scalar step's.
    class PairRunner
    {
    public:
        PairRunner (DirectFormFilter& leftFilter, const FilterCoefficients& l, DirectFormFilter& rightFilter,
                    const FilterCoefficients& r) noexcept
            : leftOwner (leftFilter), rightOwner (rightFilter),
              b0 (l.b0 / l.a0, r.b0 / r.a0), b1 (l.b1 / l.a0, r.b1 / r.a0), b2 (l.b2 / l.a0, r.b2 / r.a0),
              a1 (l.a1 / l.a0, r.a1 / r.a0), a2 (l.a2 / l.a0, r.a2 / r.a0),
              x1 (leftFilter.x1[0], rightFilter.x1[1]), x2 (leftFilter.x2[0], rightFilter.x2[1]),
              y1 (leftFilter.y1[0], rightFilter.y1[1]), y2 (leftFilter.y2[0], rightFilter.y2[1])
        {
        }

        StereoFloat process (StereoFloat x) noexcept
        {
            const auto y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }

        void finish() noexcept
        {
            leftOwner.x1[0] = x1.left();
            leftOwner.x2[0] = x2.left();
            leftOwner.y1[0] = y1.left();
            leftOwner.y2[0] = y2.left();
            rightOwner.x1[1] = x1.right();
            rightOwner.x2[1] = x2.right();
            rightOwner.y1[1] = y1.right();
            rightOwner.y2[1] = y2.right();
            leftOwner.clearStateIfNotFinite();
            rightOwner.clearStateIfNotFinite();
        }

    private:
        DirectFormFilter& leftOwner;
        DirectFormFilter& rightOwner;
        StereoFloat b0, b1, b2, a1, a2;
        StereoFloat x1, x2, y1, y2;
    };

protected:
    // 2 pi in single precision, as every design uses it.
    static constexpr float twoPi = 6.2831855f;

    explicit DirectFormFilter (FilterChannels channelsToFilter) noexcept : channels (channelsToFilter) {}

    float sampleRateAsFloat() const noexcept { return static_cast<float> (sampleRate); }

    // A design frequency as the designs use it: at most 0.45 of the rate.
    float designFrequency (float frequency) const noexcept { return DesignFrequency::limit (frequency, sampleRate); }

    // y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2, then the history of the slot moves on.
    float step (float x, int slot, float b0, float b1, float b2, float a1, float a2) noexcept
    {
        const auto y = b0 * x + b1 * x1[slot] + b2 * x2[slot] - a1 * y1[slot] - a2 * y2[slot];
        x2[slot] = x1[slot];
        x1[slot] = x;
        y2[slot] = y1[slot];
        y1[slot] = y;
        return y;
    }

    // The slot of a single-channel instance: its own channel.
    int ownSlot() const noexcept { return channels == FilterChannels::right ? 1 : 0; }

    // Runs the filter in place over the channels this instance owns; a right instance
    // leaves a buffer without a channel 1 alone.
    void processOwnChannels (juce::AudioBuffer<float>& buffer, const FilterCoefficients& c) noexcept
    {
        const auto numChannels = buffer.getNumChannels();

        if (channels == FilterChannels::all)
        {
            processSlots (buffer.getArrayOfWritePointers(), juce::jmin (2, numChannels), buffer.getNumSamples(), c);
            return;
        }

        const auto slot = ownSlot();
        if (slot < numChannels)
        {
            Runner runner (*this, c);
            auto* samples = buffer.getWritePointer (slot);

            for (int i = 0; i < buffer.getNumSamples(); ++i)
                samples[i] = runner.slot (samples[i], slot);

            runner.finish();
        }
    }

    // The same over every channel (at most two) of a DSP-module block.
    void processEveryChannel (const juce::dsp::AudioBlock<float>& block, const FilterCoefficients& c) noexcept
    {
        float* pointers[2] {};
        const auto numChannels = static_cast<int> (juce::jmin<size_t> (2, block.getNumChannels()));

        for (int channel = 0; channel < numChannels; ++channel)
            pointers[channel] = block.getChannelPointer (static_cast<size_t> (channel));

        processSlots (pointers, numChannels, static_cast<int> (block.getNumSamples()), c);
    }

    // The rate the other blocks assume until they are prepared, so that a design made
    // before the engine's preparation is a sound one and not a division by zero.
    double sampleRate = 44100.0;
    float x1[2] {};
    float x2[2] {};
    float y1[2] {};
    float y2[2] {};

private:
    // Slot c filters channel c; with two channels both advance in the same loop.
    void processSlots (float* const* pointers, int numChannels, int numSamples, const FilterCoefficients& c) noexcept
    {
        if (numChannels <= 0)
            return;

        auto* left = pointers[0];

        if (numChannels == 1)
        {
            Runner runner (*this, c);

            for (int i = 0; i < numSamples; ++i)
                left[i] = runner.left (left[i]);

            runner.finish();
            return;
        }

        PairRunner runner (*this, c, *this, c);
        auto* right = pointers[1];

        for (int i = 0; i < numSamples; ++i)
        {
            const auto y = runner.process ({ left[i], right[i] });
            left[i] = y.left();
            right[i] = y.right();
        }

        runner.finish();
    }

    FilterChannels channels;
};
