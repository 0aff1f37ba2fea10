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

    // The table keeps the best figure of every call (Google Benchmark's own calls while it
    // settles the iteration count, and each repetition): on a shared machine other work
    // only ever adds time, so the least is the truest measure of the code itself.
    const auto [entry, isNew] = table().emplace (name, nanosecondsPerFrame);
    if (! isNew && nanosecondsPerFrame < entry->second)
        entry->second = nanosecondsPerFrame;
}

const std::map<std::string, double>& recorded()
{
    return table();
}
} // namespace frame_costs
