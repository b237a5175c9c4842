#pragma once

// Reading a user's file that may turn out to be anything. Only a regular file, after its
// symbolic links are followed, is opened at all: a named pipe would wait for a writer, a
// device such as /dev/zero would never end, a loop of links never resolves. And never more
// than the bound + 1 bytes are read, whatever the size said a moment before (the file may
// grow, or be replaced, between the look and the read).
//
// Any thread; no state.

#include <juce_core/juce_core.h>

namespace Quellmark::Misc
{

struct RegularFileContents
{
    enum class Kind
    {
        missing,      // nothing of that name (or no folder on the way)
        danglingLink, // a symbolic link to something that does not exist
        folder,       // a folder, maybe through a link
        read,         // a regular file of at most the bound: the bytes
        unreadable    // anything else: the problem says why
    };

    Kind kind = Kind::missing;
    juce::MemoryBlock bytes;
    // For a person, completing "... could not be read: " ("it is a named pipe, not a file").
    juce::String problem;

    bool isAbsent() const noexcept { return kind == Kind::missing || kind == Kind::danglingLink; }
};

RegularFileContents readRegularFile (const juce::File& file, size_t maxBytes);

} // namespace Quellmark::Misc
