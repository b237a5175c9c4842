#pragma once

// Keeps X events from waiting unread in JUCE's connection.
//
// JUCE 7.0.5 reads its X connection when the connection's socket has bytes. Events that Xlib
// read ahead during a round trip outside that reader (JUCE's own XSync when a window goes, its
// look for finished shared-memory paints on every display refresh, ...) wait in Xlib's queue,
// which the socket no longer shows, until the next byte comes: an editor uncovered by a
// closing window stayed unpainted until the pointer crossed it. On each display refresh of
// the component's window this looks for waiting events and, when there are some, sends the
// connection an event of its own, which wakes JUCE's reader; it reads them all.
//
// The event goes to a window of this object's own, never mapped, not to the component's: a
// host may have destroyed that one with its own window before JUCE hears of it, and an error
// on JUCE's connection reaches whichever handler the process has, a host's that ends it.
//
// Message thread only; does nothing while the component is in no window.

#include <juce_gui_basics/juce_gui_basics.h>

class X11EventQueueWake
{
public:
    explicit X11EventQueueWake (juce::Component& componentInAWindow);
    ~X11EventQueueWake();

private:
    void wakeReaderIfEventsWait();

    juce::Component& component;
    unsigned long wakeType = 0;
    unsigned long wakeWindow = 0;
    juce::VBlankAttachment refresh;

    JUCE_DECLARE_NON_COPYABLE (X11EventQueueWake)
};
