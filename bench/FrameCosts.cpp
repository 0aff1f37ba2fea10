#include "FrameCosts.h"

namespace frame_costs
{
namespace
{
std::map<std::string, double>& table()
{
    static std::map<std::string, double> costs;
    return costs;
}
} // namespace

void report (benchmark::State& state, const std::string& name, double processingSeconds, long long frames)
{
    if (frames <= 0 || processingSeconds <= 0.0)
        return;

    const auto nanosecondsPerFrame = processingSeconds * 1.0e9 / static_cast<double> (frames);
    const auto audioSeconds = static_cast<double> (frames) / sampleRate;

    state.counters["ns_per_frame"] = nanosecondsPerFrame;
    state.counters["x_realtime"] = audioSeconds / processingSeconds;

    // Google Benchmark calls the function again with more iterations until the timing is
    // steady; the last call is the one it reports, and it overwrites the earlier ones here.
    table()[name] = nanosecondsPerFrame;
}

const std::map<std::string, double>& recorded()
{
    return table();
}
} // namespace frame_costs
