#pragma once

// What the standalone program's core needs from the editor panel it shows: the two CPU
// load displays with their on/off flag, and the dialogs that the program's commands open.
// The editor panel implements it; the core never owns it. The editor knows nothing of the
// standalone program beyond this.

class StandalonePanel
{
public:
    virtual ~StandalonePanel() = default;

    // The user's choice whether the CPU load displays are used at all.
    virtual bool isCpuWarningEnabled() const = 0;
    virtual void setCpuOverloadDisplayVisible (bool shouldBeVisible) = 0;
    virtual void setCpuWarningDisplayVisible (bool shouldBeVisible) = 0;

    virtual void openPreferences() = 0;
    virtual void showAbout() = 0;
};
