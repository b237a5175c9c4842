#pragma once

// Holds a top-level window at its current size under an X11 window manager, by size limits
// equal to the window's size.
//
// JUCE 7.0.5 writes a fixed-size window's limits and then, in the same call, replaces them by
// position and size alone; so a window manager offers a maximise button and takes resize
// requests. It does so on every move or resize, and again on the first paint of a native
// window and on the first paint after some three seconds without one (it then remakes its
// back buffer and sends the bounds once more). The window reports these moments here, and
// the limits are written again after JUCE's.
// Message thread only; does nothing without a native window or on other platforms.

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class FixedWindowSize
{
public:
    void windowMovedOrResized (juce::Component& window) { writeLimits (window); }
    // A new native window: its first paint rewrites JUCE's hints.
    void nativeWindowChanged() noexcept { lastPaintMs.reset(); }
    void windowPainted (juce::Component& window);

private:
    static void writeLimits (juce::Component& window);

    std::optional<juce::uint32> lastPaintMs;
};
