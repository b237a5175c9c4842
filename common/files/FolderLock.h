#pragma once

// An inter-process lock on a folder, for whoever reads a file there, changes it and writes it
// back (the settings, the favourites): flock on the folder itself, so no lock file is left
// behind. Every lock opens the folder afresh, so two holders in one process exclude each
// other as two processes do. Waits for another holder at most timeoutMs, then is not held.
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

private:
    int descriptor = -1;

    JUCE_DECLARE_NON_COPYABLE (FolderLock)
};

} // namespace Quellmark::Misc
