#include "gui/x11/JuceX11.h"

#include "gui/x11/X11EventQueueWake.h"

X11EventQueueWake::X11EventQueueWake (juce::Component& componentInAWindow)
    : component (componentInAWindow),
      refresh (&componentInAWindow, [this] { wakeReaderIfEventsWait(); })
{
}

// After JUCE closed its display the window went with it; nothing opens it again from here.
X11EventQueueWake::~X11EventQueueWake()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    if (wakeWindow == 0 || display == nullptr)
        return;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    juce::X11Symbols::getInstance()->xDestroyWindow (display, wakeWindow);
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

    // A type JUCE does not know, to a window it has no peer for: its reader drops the event
    // after reading what waits before it. Sent with no event mask, it goes to the window's
    // maker, JUCE's connection.
    if (wakeType == 0)
        wakeType = x11.xInternAtom (display, "_ZARN_EVENT_QUEUE_WAKE", False);
    if (wakeWindow == 0)
    {
        XSetWindowAttributes attributes {};
        attributes.event_mask = NoEventMask;
        const auto screen = x11.xDefaultScreen (display);
        wakeWindow = x11.xCreateWindow (display, x11.xRootWindow (display, screen), 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
                                        x11.xDefaultVisual (display, screen), CWEventMask, &attributes);
    }

    XEvent wake {};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = wakeWindow;
    wake.xclient.message_type = wakeType;
    wake.xclient.format = 32;
    x11.xSendEvent (display, wake.xclient.window, False, NoEventMask, &wake);
    x11.xFlush (display);
}
