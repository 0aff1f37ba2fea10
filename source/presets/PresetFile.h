#pragma once

#include <juce_core/juce_core.h>

#include "engine/UntrustedXml.h"

// Reading and writing the bytes of one preset file. The preset folder is open to anyone:
// a FIFO, a device or a link to one must not hang the editor, a huge file must not fill
// the memory, and a save that fails half-way must not cost the user the preset it meant
// to replace.
class PresetFile
{
public:
    // Why a preset could not be written or deleted, in terms a user can act on.
    enum class Problem
    {
        none,
        folderNotWritable,
        nameTooLong,
        diskFull,
        invalidName,
        other
    };

    // Names starting and ending so are the temporary files of saves; one older than this is
    // what a save killed midway left behind.
    static const juce::String temporaryPrefix;
    static const juce::String temporarySuffix;
    static const juce::RelativeTime temporaryFilesGoStaleAfter;

    // The store writes presets of about one kilobyte; nothing larger than the XML reader
    // takes from any source is read.
    static constexpr size_t largestBytes = UntrustedXml::largestTextBytes;

    // True for a regular file or a link to one; false for folders, FIFOs, devices, sockets
    // and broken links. Asks the file system only about the entry, never opens it.
    static bool isRegularFile (const juce::File& file);

    // The whole content of a regular file of at most largestBytes, in `bytes`. False, and
    // `bytes` empty, for anything else, whatever size the entry claims. Never blocks on a
    // FIFO, even one that takes the place of the file between the check and the read.
    static bool read (const juce::File& file, juce::MemoryBlock& bytes);

    // Replaces `target` by a file holding exactly `bytes`, or leaves it untouched and
    // says why. The bytes go first to a temporary file beside the target whose name never
    // looks like a preset (so a save killed midway leaves nothing that gets listed), which
    // is moved over the target only once all of them are on the disk as far as the file
    // system can tell (one that keeps no cache of its own has no sync to do); a sync that
    // fails is a failed save. On POSIX systems the move is then made to last too. A file
    // replaced keeps its permissions; a new one gets the usual ones.
    static Problem replace (const juce::File& target, const juce::MemoryBlock& bytes);

    // Deletes the file for good, or says why it could not.
    static Problem remove (const juce::File& file);

    // Deletes the temporary files in the folder that have gone stale; those of saves still
    // running, in this instance or another, are left alone.
    static void removeStaleTemporaryFiles (const juce::File& folder);

private:
    static juce::File temporaryFileBeside (const juce::File& target);
};
