#pragma once

#include <functional>
#include <vector>

#include <juce_core/juce_core.h>

// This test program replaces the system's fsync, fdatasync, rename and unlink with its own,
// which pass every call on but can first note it and act on it: a test sees in which order
// the plug-in syncs and renames its files, can fail a call as a disk would, and can do what
// another thread of a host does at that very moment.
namespace system_calls
{
struct Call
{
    juce::String name;      // "fsync", "fdatasync", "rename" or "unlink"
    juce::String path;      // what it acts on: the descriptor's file, or the path given
    juce::String newPath;   // a rename's target
    juce::int64 size = -1;  // a synced file's size at the time of the sync
};

// What a call does before it goes to the system: 0 lets it go on; -1 fails it with the
// errno that the action sets, as the system would.
using Action = std::function<int (const Call&)>;

// Notes every interposed call while it exists, and runs the action (if any) on each. The
// action's own calls are neither noted nor acted on.
class Recording
{
public:
    explicit Recording (Action action = {});
    ~Recording();

    std::vector<Call> calls() const;

    Recording (const Recording&) = delete;
    Recording& operator= (const Recording&) = delete;
};
} // namespace system_calls
