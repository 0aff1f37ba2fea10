#pragma once

#include <map>
#include <string>

#include <benchmark/benchmark.h>

// Turns the time a benchmark spent processing into its figures per stereo frame and keeps
// the best figure of each benchmark, so the run can end with a comparison table.
namespace frame_costs
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Sets the "ns_per_frame" and "x_realtime" counters and records the cost under the name.
void report (benchmark::State& state, const std::string& name, double processingSeconds, long long frames);

// Name of each benchmark run so far, with its least nanoseconds per stereo frame.
const std::map<std::string, double>& recorded();
} // namespace frame_costs
