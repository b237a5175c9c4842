#pragma once

// Follows the top-level window that holds a native window: for a plug-in's editor the host's
// window, found up the X tree from the editor's own window; for the standalone program its
// main window. Tells when the held window is shown or hidden with the windows above it (a
// host hides its plug-in window, a window manager iconifies it) and where it is on the screen.
//
// It asks the X server on a connection of its own (X11OwnConnection), where a request about a
// window gone meanwhile fails quietly. Once the held window is destroyed it asks nothing more.
// Message thread only; without a connection it knows no top-level window and calls the held
// window shown.

#include "gui/x11/X11OwnConnection.h"

class X11TopLevelWatch
{
public:
    // window: an X window (a peer's native handle). onShownChanged runs when the window turns
    // viewable or stops being viewable, never from inside a call of this class.
    X11TopLevelWatch (unsigned long window, std::function<void (bool shown)> onShownChanged);
    ~X11TopLevelWatch();

    // The window a window manager manages (it carries WM_STATE), else the outermost one below
    // the root; 0 without a connection or once the window is gone.
    unsigned long getTopLevel() const noexcept { return topLevel; }
    // The window and every window above it are mapped.
    bool isShown() const noexcept { return shown; }
    // The window's place on the screen, in physical pixels; empty when it is not known.
    juce::Rectangle<int> getScreenBounds();

private:
    void readEvents();
    void followWindowsAbove();
    bool readShown() const;

    const unsigned long window;
    const std::function<void (bool)> onShownChanged;
    X11OwnConnection connection { [this] { readEvents(); } };
    unsigned long topLevel = 0;
    bool shown = true;
    bool destroyed = false;

    JUCE_DECLARE_NON_COPYABLE (X11TopLevelWatch)
};
