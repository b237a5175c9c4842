#pragma once

// The few X11 calls of the editor and the program go through JUCE's own connection to the X
// server and the Xlib it loads at run time (juce::XWindowSystem, juce::X11Symbols), which JUCE
// declares only when its module header is read with JUCE_GUI_BASICS_INCLUDE_XHEADERS. A file
// that includes this one includes it first and is built without the shared precompiled header
// (CMakeLists.txt), and keeps Xlib's macros (None, Status, Bool, ...) to itself.
//
// They lean on what JUCE 7.0.5 does inside its X11 peer (juce_linux_Windowing.cpp,
// juce_linux_XWindowSystem.cpp, juce_TopLevelWindow.cpp); another JUCE version is checked
// against each of these before the version below changes:
// - a peer's native handle is its X window, on the display XWindowSystem::getDisplay() opened,
//   guarded by XWindowSystemUtilities::ScopedXLock; in a plug-in JUCE installs no error handler,
//   so its errors meet the host's, for the whole process: the requests here on JUCE's connection
//   name only windows of Zarn's own that no host can destroy, JUCE's own about vanished windows
//   stop on its connection (X11VanishedWindowErrors), and X11OwnConnection's come back to it;
// - XWindowSystem::setBounds replaces WM_NORMAL_HINTS by position and size alone, dropping the
//   size limits updateConstraints wrote (X11WindowHints, FixedWindowSize);
// - TopLevelWindow::recreateDesktopWindow maps the native window through toFront (true),
//   visible or not, and the peer writes its hints without a window gravity (PreferencesDialog);
// - JUCE reads its connection only when the socket is readable; events Xlib read ahead during
//   a round trip wait in Xlib's queue, and a ClientMessage of a type JUCE does not know, sent
//   to a window JUCE has no peer for, is read and dropped (X11EventQueueWake).
#if defined(JUCE_GUI_BASICS_H_INCLUDED) && ! JUCE_GUI_BASICS_INCLUDE_XHEADERS
 #error "gui/x11/JuceX11.h comes before any JUCE header, in a file built without the precompiled header"
#endif
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

static_assert (JUCE_MAJOR_VERSION == 7 && JUCE_MINOR_VERSION == 0 && JUCE_BUILDNUMBER == 5,
               "the X11 calls in gui/x11 lean on JUCE 7.0.5's insides: check them (gui/x11/JuceX11.h) first");
