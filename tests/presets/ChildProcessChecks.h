#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

// Helpers for the preset tests that provoke what a hostile folder or a full disk does:
// steps that could hang run first in a child process, and writes can be cut short.
namespace ChildProcessChecks
{
    // Death tests re-run the test binary for the child instead of forking this process,
    // whose JUCE threads a fork would copy in whatever state they were.
    inline void useFreshChildProcesses()
    {
        GTEST_FLAG_SET (death_test_style, "threadsafe");
    }

    constexpr unsigned int secondsBeforeAHangFails = 10;

    // Limits the size of every file this process writes (RLIMIT_FSIZE) while it exists, as a
    // full disk or a quota would: a write across the limit comes back short, one at the limit
    // fails. The signal that would end the process there is ignored meanwhile.
    class FileSizeLimit
    {
    public:
        explicit FileSizeLimit (rlim_t bytes)
        {
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            getrlimit (RLIMIT_FSIZE, &previous);
            auto limited = previous;
            limited.rlim_cur = bytes;
            applied = setrlimit (RLIMIT_FSIZE, &limited) == 0;
        }

        ~FileSizeLimit()
        {
            setrlimit (RLIMIT_FSIZE, &previous);
            std::signal (SIGXFSZ, previousHandler);
        }

        bool wasApplied() const { return applied; }

        FileSizeLimit (const FileSizeLimit&) = delete;
        FileSizeLimit& operator= (const FileSizeLimit&) = delete;

    private:
        rlimit previous {};
        void (*previousHandler) (int) = SIG_DFL;
        bool applied = false;
    };
}

// Runs `statement` in a child process that an alarm ends after a few seconds, so that a
// statement that never returns fails the test instead of stalling the suite. The parent
// should run it itself, to check its outcome, only when the child came back in time.
#define EXPECT_RETURNS_IN_TIME(statement)                                    \
    EXPECT_EXIT (                                                            \
        {                                                                    \
            ::alarm (ChildProcessChecks::secondsBeforeAHangFails);           \
            statement;                                                       \
            std::_Exit (0);                                                  \
        },                                                                   \
        ::testing::ExitedWithCode (0), "")
