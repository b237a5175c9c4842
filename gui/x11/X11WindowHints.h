#pragma once

// What a window manager reads from a top-level window: its size hints and the window it
// belongs to. Written on JUCE's own connection, so they reach the X server in order with
// JUCE's requests (a map among them). Message thread only; each does nothing without a
// native window.

#include <juce_gui_basics/juce_gui_basics.h>

namespace X11WindowHints
{

// Size limits equal to the window's size, at the place JUCE put it: a window manager neither
// resizes nor maximises it. JUCE 7.0.5 drops them on every move or resize (gui/x11/JuceX11.h).
void writeFixedSize (juce::ComponentPeer& peer);

// For a window about to be mapped: writeFixedSize's limits for bounds (logical pixels), and
// the window moved so that a window manager that puts this frame around it (physical pixels)
// shows its inside at bounds. They hold until JUCE writes its own.
void writePlacement (juce::ComponentPeer& peer, juce::Rectangle<int> bounds, juce::BorderSize<int> frame);

// The window belongs to owner, an X window: a window manager keeps it above its owner.
void setTransientFor (juce::ComponentPeer& peer, unsigned long owner);

} // namespace X11WindowHints
