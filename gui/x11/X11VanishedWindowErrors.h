#pragma once

// Keeps the errors JUCE's X connection meets about windows that are gone from the process's
// Xlib error handler.
//
// JUCE 7.0.5 asks the X server about windows a host may destroy at any moment: on a
// ConfigureNotify of a window it has no peer for, it walks up from each of its peers' windows
// with QueryTree, and an editor's window goes with the host's window it sits in. In a
// plug-in JUCE installs no error handler of its own (only a standalone program does), so such
// an error reaches the handler the host set for the whole process; GDK's ends Ardour. Xlib
// lets each display decide, error code by error code, whether an error goes on to that
// handler at all (XESetWireToError): on JUCE's connection BadWindow and BadDrawable stop
// there, so no handler is swapped, and no other connection's errors change their way.
//
// Message thread only (JUCE's connection is opened and read there).
class X11VanishedWindowErrors
{
public:
    static void keepFromProcessHandler();
};
