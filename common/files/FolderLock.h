#pragma once

// An inter-process lock on a folder, for whoever reads a file there, changes it and writes it
// back (the settings, the favourites): flock on the folder itself, so no lock file is left
// behind. Every lock opens the folder afresh, so two holders in one process exclude each
// other as two processes do. Waits for another holder at most timeoutMs, then is not held.
//
// A waiter tries every millisecond and flock keeps no queue: a process that takes the lock
// again at once after letting it go would find it free before any waiter did, and save after
// save it could keep it longer than a waiter waits. So a process that let go of a lock less
// than handOverMs ago waits for the rest of that time before it tries: a waiter gets its turn.
//
// Blocks while it waits: never on the audio thread.

#include <juce_core/juce_core.h>

namespace Quellmark::Misc
{

class FolderLock
{
public:
    explicit FolderLock (const juce::File& folder, int timeoutMs = defaultTimeoutMs);
    ~FolderLock();

    bool isHeld() const noexcept { return descriptor >= 0; }

    // Far longer than any save takes; a holder that keeps it longer is stuck.
    static constexpr int defaultTimeoutMs = 3000;
    // Far longer than a waiter sleeps between two tries, even on a loaded machine.
    static constexpr int handOverMs = 20;

private:
    int descriptor = -1;

    JUCE_DECLARE_NON_COPYABLE (FolderLock)
};

} // namespace Quellmark::Misc
