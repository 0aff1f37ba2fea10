// Runs the benchmarks with JUCE initialised (the processor's parameter tree needs the
// message manager), then prints every chain's cost next to the reference cascade.

#include <cstdio>

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include "FrameCosts.h"

namespace
{
constexpr const char* referenceName = "Reference";

void printSummary()
{
    const auto& costs = frame_costs::recorded();
    // This key must match the name that runReference passes to frame_costs::report; if no such
    // entry exists, the ratio column prints a dash.
    const auto reference = costs.find (referenceName);

    std::printf ("\nBest of all runs of each benchmark (use --benchmark_repetitions=N for more runs):\n%-34s %12s %12s %14s\n", "benchmark", "ns/frame", "x realtime", "x reference");

    for (const auto& [name, nanoseconds] : costs)
    {
        // Speed relative to real time is 1e9 / (ns per frame * 48000): for example, 100 ns per
        // frame gives 1e9 / 4.8e6, about 208 times real time.
        const auto realtime = 1.0e9 / (nanoseconds * frame_costs::sampleRate);

        if (reference != costs.end())
            std::printf ("%-34s %12.2f %12.0f %14.2f\n", name.c_str(), nanoseconds, realtime,
                         nanoseconds / reference->second);
        else
            std::printf ("%-34s %12.2f %12.0f %14s\n", name.c_str(), nanoseconds, realtime, "-");
    }
}
} // namespace

int main (int argc, char** argv)
{
    // The initialiser lives until main returns, so it outlasts every benchmark and the summary.
    juce::ScopedJuceInitialiser_GUI juce;

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs after Shutdown and prints the best figures that frame_costs kept during the runs.
    printSummary();
    return 0;
}
