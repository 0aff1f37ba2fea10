#pragma once

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <juce_core/juce_core.h>

// Makes a folder read-only for this thread while it exists, as a folder on a read-only
// share or one the user may not write would be. Root writes anywhere whatever the mode, so
// the thread also gives up its right to override file permissions (root's capability to do
// so), which it takes back afterwards.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder (const juce::File& folderToProtect)
        : folder (folderToProtect)
    {
        ::chmod (path(), 0555);

        if (::syscall (SYS_capget, &header, saved) == 0)
        {
            __user_cap_data_struct reduced[2] { saved[0], saved[1] };
            reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
            capabilitiesReduced = ::syscall (SYS_capset, &header, reduced) == 0;
        }
    }

    ~ReadOnlyFolder()
    {
        if (capabilitiesReduced)
            ::syscall (SYS_capset, &header, saved);

        ::chmod (path(), 0755);
    }

    // True when nothing can be created in the folder: the case is really provoked.
    bool isInForce() const
    {
        const auto probe = folder.getChildFile (".probe").getFullPathName();
        const auto descriptor = ::open (probe.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0644);

        if (descriptor < 0)
            return true;

        ::close (descriptor);
        ::unlink (probe.toRawUTF8());
        return false;
    }

    ReadOnlyFolder (const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator= (const ReadOnlyFolder&) = delete;

private:
    const char* path() const { return folder.getFullPathName().toRawUTF8(); }

    juce::File folder;
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct saved[2] {};
    bool capabilitiesReduced = false;
};
