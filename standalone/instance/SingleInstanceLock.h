#pragma once

// One running program per settings folder: an exclusive advisory lock (flock) on a file that
// only this user can read or write. The lock goes with the process, so a crashed program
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

    // The place for the lock when the settings folder cannot hold it: the temporary folder
    // ($TMPDIR, /tmp).
    static juce::File getTemporaryFolder();
    // A name of the user's and the settings folder's own, for a lock in a folder that others
    // share and for reaching the program that holds it: "<name>-<uid>-<digest of the
    // folder's real path>", so two paths to one folder give one name.
    static juce::String getInstanceName (const juce::String& name, const juce::File& settingsFolder);

private:
    int descriptor = -1;
    juce::String error;

    JUCE_DECLARE_NON_COPYABLE (SingleInstanceLock)
};
