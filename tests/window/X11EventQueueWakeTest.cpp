// Events that a round trip on JUCE's X connection read ahead reach the window although nothing
// more arrives on the connection (run under tools/xvfb-run.sh: no window manager, so nothing
// else talks to the window). The event here is the window's move by another client: the
// server keeps a covered window's pixels, so an uncovering shows nothing to wait for.

#include "gui/x11/X11EventQueueWake.h"

#include "HostWindow.h"
#include "MessageLoop.h"
#include "TopLevelWindows.h"

#include <gtest/gtest.h>

#include <X11/Xproto.h>

namespace
{

TEST (X11EventQueueWake, AnEventReadDuringARoundTripOfJucesReachesTheWindow)
{
    ASSERT_TRUE (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()) << "run me under tools/xvfb-run.sh";
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const TopLevelWindows screen;
    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);

    juce::Component window;
    window.setBounds (100, 100, 400, 300);
    window.addToDesktop (0);
    window.setVisible (true);
    const X11EventQueueWake wake { window };
    const auto nativeWindow = (Window) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();
    ASSERT_TRUE (deliverMessagesUntil ([&] { return screen.isMapped (nativeWindow); }));
    settleFor (200);

    XMoveWindow (display, nativeWindow, 300, 250);
    XSync (display, False);
    // JUCE asks where the pointer is: Xlib reads the news of the move along with the answer.
    juce::ignoreUnused (juce::Desktop::getMousePosition());

    EXPECT_TRUE (deliverMessagesUntil ([&] { return window.getScreenPosition() == juce::Point<int> (300, 250); }))
        << "at " << window.getScreenPosition().toString();
    XCloseDisplay (display);
}

// The errors of SendEvent requests about one window, whatever the connection: the handler is
// one for the whole process, as a host's would be.
struct SendEventErrors
{
    explicit SendEventErrors (Window aboutWindow)
    {
        window = aboutWindow;
        count = 0;
        previous = XSetErrorHandler ([] (Display*, XErrorEvent* error)
        {
            count += error->request_code == X_SendEvent && error->resourceid == window ? 1 : 0;
            return 0;
        });
    }
    ~SendEventErrors() { XSetErrorHandler (previous); }

    static inline Window window = 0;
    static inline int count = 0;
    XErrorHandler previous;
};

// A plug-in host destroys its window, and the editor's with it, before JUCE hears of it: the
// wake, with the news waiting in Xlib's queue, must not name the editor's window.
TEST (X11EventQueueWake, WakesWithoutNamingAWindowAHostDestroyed)
{
    ASSERT_TRUE (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()) << "run me under tools/xvfb-run.sh";
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const TopLevelWindows screen;
    const HostWindow host;
    ASSERT_TRUE (host.isOpen());

    juce::Component editor;
    const auto editorWindow = host.hold (editor);
    const X11EventQueueWake wake { editor };
    ASSERT_TRUE (deliverMessagesUntil ([&] { return screen.isMapped (editorWindow); }));
    settleFor (200);

    const SendEventErrors errors { editorWindow };
    host.destroy();
    // JUCE asks where the pointer is: Xlib reads the news of the destruction along with the answer.
    juce::ignoreUnused (juce::Desktop::getMousePosition());
    settleFor (300);
    juce::ignoreUnused (juce::Desktop::getMousePosition()); // brings in the errors of what went before

    EXPECT_EQ (SendEventErrors::count, 0);
    editor.removeFromDesktop();
}

} // namespace
