#pragma once

#include <functional>

#include <juce_events/juce_events.h>

// The plug-in is built without modal loops, as hosts want it, so the framework's own way of
// running the message loop for a while is not there. Tests that wait for something posted
// to the loop (an asynchronous box, a modal callback) run it through the function the
// framework's Linux plug-in wrapper uses; JUCE 8 moved it into its detail namespace.
namespace juce
{
#if JUCE_MAJOR_VERSION >= 8
namespace detail
{
#endif
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
#if JUCE_MAJOR_VERSION >= 8
} // namespace detail
#endif
} // namespace juce

namespace message_loop
{
// Runs pending messages until `done` holds or `timeoutMs` have passed; true when it holds.
inline bool runUntil (const std::function<bool()>& done, int timeoutMs = 5000)
{
    const auto giveUpAt = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() >= giveUpAt)
            return false;

#if JUCE_MAJOR_VERSION >= 8
        if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
#else
        if (! juce::dispatchNextMessageOnSystemQueue (true))
#endif
            juce::Thread::sleep (1);
    }

    return true;
}
} // namespace message_loop
