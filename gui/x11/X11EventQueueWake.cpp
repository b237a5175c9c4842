#include "gui/x11/JuceX11.h"

#include "gui/x11/X11EventQueueWake.h"

X11EventQueueWake::X11EventQueueWake (juce::Component& componentInAWindow)
    : component (componentInAWindow),
      refresh (&componentInAWindow, [this] { wakeReaderIfEventsWait(); })
{
}

void X11EventQueueWake::wakeReaderIfEventsWait()
{
    auto* peer = component.getPeer();
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (peer == nullptr || display == nullptr)
        return;

    auto& x11 = *juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // Xlib on XCB keeps what came with a reply in XCB's queue, which QueuedAlready does not count.
    if (x11.xEventsQueued (display, QueuedAfterReading) == 0)
        return;

    // A type JUCE does not know: its reader drops the event after reading what waits before it.
    if (wakeType == 0)
        wakeType = x11.xInternAtom (display, "_ZARN_EVENT_QUEUE_WAKE", False);

    XEvent wake {};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    wake.xclient.message_type = wakeType;
    wake.xclient.format = 32;
    x11.xSendEvent (display, wake.xclient.window, False, NoEventMask, &wake);
    x11.xFlush (display);
}
