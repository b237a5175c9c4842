#pragma once

// One running program per user: an exclusive advisory lock (flock) on a file that only
// this user can read or write. The lock goes with the process, so a crashed program
// never leaves a stale lock behind. Two locks on the same file refuse each other also
// inside one process, which is what lets tests start a second program beside the first.

#include <juce_core/juce_core.h>

class SingleInstanceLock
{
public:
    // Takes the lock on <folder>/<name>.lock, creating folder and file when needed.
    SingleInstanceLock (const juce::File& folder, const juce::String& name);
    ~SingleInstanceLock();

    // False when another holder has the lock or the file could not be opened.
    bool isHeld() const noexcept { return descriptor >= 0; }

    // $XDG_RUNTIME_DIR when it names an absolute folder, else the given fallback.
    static juce::File getDefaultFolder (const juce::File& fallback);

private:
    int descriptor = -1;

    JUCE_DECLARE_NON_COPYABLE (SingleInstanceLock)
};
