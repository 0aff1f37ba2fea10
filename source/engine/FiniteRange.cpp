#include "engine/FiniteRange.h"

#include <cmath>

juce::NormalisableRange<float> finiteRange (float start, float end, float interval, float fallback)
{
    // The same arithmetic as the framework's linear mapping and its snapping, step by step,
    // so that finite values come out bit for bit the same.
    auto fromProportion = [] (float rangeStart, float rangeEnd, float proportion) {
        return rangeStart + (rangeEnd - rangeStart) * proportion;
    };

    auto toProportion = [] (float rangeStart, float rangeEnd, float value) {
        return (value - rangeStart) / (rangeEnd - rangeStart);
    };

    auto snap = [interval, fallback] (float rangeStart, float rangeEnd, float value) {
        if (! std::isfinite (value))
            return fallback;

        if (interval > 0.0f)
            value = rangeStart + interval * std::floor ((value - rangeStart) / interval + 0.5f);

        return (value <= rangeStart || rangeEnd <= rangeStart) ? rangeStart : (value >= rangeEnd ? rangeEnd : value);
    };

    juce::NormalisableRange<float> range { start, end, std::move (fromProportion), std::move (toProportion), std::move (snap) };

    // Not used for the mapping any more, but read by the framework for the number of decimal
    // places a value is shown with, and by the editor's controls for their steps.
    range.interval = interval;
    return range;
}
