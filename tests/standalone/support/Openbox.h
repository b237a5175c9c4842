#pragma once

// openbox, the window manager of the tests that need one, on the test's X server: its theme
// from the system's data folders, its settings and cache in a folder of the test's own.

#include "ChildProgram.h"
#include "TopLevelWindows.h"
#include "WaitUntil.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

inline bool isOnPath (const juce::String& programName)
{
    for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
        if (juce::File::isAbsolutePath (folder) && juce::File (folder).getChildFile (programName).existsAsFile())
            return true;
    return false;
}

class Openbox
{
public:
    static bool isInstalled() { return isOnPath ("openbox"); }
    static constexpr const char* whenMissing = "openbox, the window manager of this test, is not installed (tools/install-deps.sh installs it)";

    explicit Openbox (const juce::File& folder)
        : program ({ "openbox" },
                   { { "HOME", folder.getChildFile ("openbox-home").getFullPathName().toStdString() },
                     { "XDG_CONFIG_HOME", folder.getChildFile ("openbox-config").getFullPathName().toStdString() },
                     { "XDG_CACHE_HOME", folder.getChildFile ("openbox-cache").getFullPathName().toStdString() },
                     { "XDG_DATA_DIRS", "/usr/local/share:/usr/share" } },
                   folder.getChildFile ("openbox.log"))
    {
    }

    // Waits until it manages the screen; false when it ended or did not come up in time.
    bool waitUntilRunning (const TopLevelWindows& windows, int timeoutMs)
    {
        return waitUntil ([&] { return windows.hasWindowManager() || ! program.isRunning(); }, timeoutMs) && program.isRunning();
    }

    juce::String getLog() const { return program.getLog(); }

private:
    ChildProgram program;

    JUCE_DECLARE_NON_COPYABLE (Openbox)
};

} // namespace
