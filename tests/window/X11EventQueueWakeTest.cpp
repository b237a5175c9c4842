// Events that a round trip on JUCE's X connection read ahead reach the window although nothing
// more arrives on the connection (run under tools/xvfb-run.sh: no window manager, so nothing
// else talks to the window). The event here is the window's move by another client: the
// server keeps a covered window's pixels, so an uncovering shows nothing to wait for.

#include "gui/x11/X11EventQueueWake.h"

#include "MessageLoop.h"
#include "TopLevelWindows.h"

#include <gtest/gtest.h>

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

} // namespace
