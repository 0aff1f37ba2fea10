/*
 * Replaces fsync, fdatasync, rename and unlink for the test binary. Each wrapper describes its
 * call as a Call, hands it to interpose, and then goes on to the next definition of the function
 * that dlsym finds, unless the action returned nonzero. A Recording sets the state these share,
 * all guarded by one mutex: whether calls are noted, the action to run, and the list of noted
 * calls. While an action runs, inAction makes every interposed call, from any thread, pass
 * straight through unnoted.
 */
#include "SystemCalls.h"

#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::mutex mutex;
bool recording = false;
bool inAction = false;
system_calls::Action action;
std::vector<system_calls::Call> noted;

juce::String pathOf (int descriptor)
{
    // One byte is left unused because readlink writes no terminating null; the returned length
    // bounds the string instead.
    char target[4096] {};
    const auto link = "/proc/self/fd/" + std::to_string (descriptor);
    const auto length = ::readlink (link.c_str(), target, sizeof (target) - 1);
    // An empty path when readlink fails or the descriptor has no link under /proc.
    return length > 0 ? juce::String::fromUTF8 (target, static_cast<int> (length)) : juce::String();
}

juce::int64 sizeOf (int descriptor)
{
    struct stat info {};
    // -1 when fstat fails, the same value a Call uses for calls that carry no size.
    return ::fstat (descriptor, &info) == 0 ? static_cast<juce::int64> (info.st_size) : -1;
}

// Notes the call and runs the action, unless this is the action's own call.
int interpose (const system_calls::Call& call)
{
    system_calls::Action toRun;
    {
        const std::lock_guard<std::mutex> locked (mutex);

        // Outside a Recording, or during the action's own calls, the call goes to the system
        // untouched.
        if (! recording || inAction)
            return 0;

        noted.push_back (call);
        toRun = action;
        // Set only when there is an action, so a recording with none never stops calls being
        // noted.
        inAction = toRun != nullptr;
    }

    if (toRun == nullptr)
        return 0;

    // Run outside the lock because the action may itself make interposed calls, which then see
    // inAction and return at once.
    const auto result = toRun (call);
    // Kept across the second lock, so a wrapper that fails returns -1 with the errno the action
    // set.
    const auto error = errno;
    {
        const std::lock_guard<std::mutex> locked (mutex);
        inAction = false;
    }
    errno = error;
    return result;
}

template <typename Function>
Function* real (const char* name)
{
    // RTLD_NEXT finds the definition after this one in lookup order, which is the one these
    // wrappers stand in front of.
    return reinterpret_cast<Function*> (::dlsym (RTLD_NEXT, name));
}
} // namespace

namespace system_calls
{
Recording::Recording (Action actionToRun)
{
    const std::lock_guard<std::mutex> locked (mutex);
    // Each Recording starts from an empty list. The state is global, so every Recording alive at
    // the same time shares it.
    noted.clear();
    action = std::move (actionToRun);
    recording = true;
}

Recording::~Recording()
{
    const std::lock_guard<std::mutex> locked (mutex);
    recording = false;
    // The noted calls stay until the next Recording clears them.
    action = nullptr;
}

std::vector<Call> Recording::calls() const
{
    const std::lock_guard<std::mutex> locked (mutex);
    return noted;
}
} // namespace system_calls

extern "C" int fsync (int descriptor)
{
    // The path and size are taken before the real fsync runs, so size is the file's size as it was
    // synced.
    if (interpose ({ "fsync", pathOf (descriptor), {}, sizeOf (descriptor) }) != 0)
        return -1;

    // Looked up on the first call and kept in a function-local static.
    static auto* system = real<int (int)> ("fsync");
    return system (descriptor);
}

extern "C" int fdatasync (int descriptor)
{
    if (interpose ({ "fdatasync", pathOf (descriptor), {}, sizeOf (descriptor) }) != 0)
        return -1;

    static auto* system = real<int (int)> ("fdatasync");
    return system (descriptor);
}

extern "C" int rename (const char* from, const char* to) noexcept
{
    if (interpose ({ "rename", juce::String::fromUTF8 (from), juce::String::fromUTF8 (to), -1 }) != 0)
        return -1;

    static auto* system = real<int (const char*, const char*)> ("rename");
    return system (from, to);
}

extern "C" int unlink (const char* path) noexcept
{
    if (interpose ({ "unlink", juce::String::fromUTF8 (path), {}, -1 }) != 0)
        return -1;

    static auto* system = real<int (const char*)> ("unlink");
    return system (path);
}
