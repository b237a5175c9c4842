#pragma once

// One running program per user: an exclusive advisory lock (flock) on a file that only
// this user can read or write. The lock goes with the process, so a crashed program
// never leaves a stale lock behind. Two locks on the same file refuse each other also
// inside one process, which is what lets tests start a second program beside the first.

#include <juce_core/juce_core.h>

class SingleInstanceLock
{
public:
    // Takes the lock on <folder>/<name>.lock, creating folder and file when needed. The
    // file is never opened through a symbolic link, so a shared folder can hold it.
    SingleInstanceLock (const juce::File& folder, const juce::String& name);
    ~SingleInstanceLock();

    // False when another holder has the lock or the file could not be opened.
    bool isHeld() const noexcept { return descriptor >= 0; }
    // The file could not be made or opened (not: another holder has it); then why.
    bool couldNotBeCreated() const noexcept { return error.isNotEmpty(); }
    const juce::String& getError() const noexcept { return error; }

    // $XDG_RUNTIME_DIR when it names an absolute folder, else the given fallback.
    static juce::File getDefaultFolder (const juce::File& fallback);
    // The last place for a lock when neither works: the temporary folder ($TMPDIR, /tmp),
    // under a name of the user's own ("<name>-<uid>").
    static juce::File getTemporaryFolder();
    static juce::String getTemporaryName (const juce::String& name);

private:
    int descriptor = -1;
    juce::String error;

    JUCE_DECLARE_NON_COPYABLE (SingleInstanceLock)
};
