#include "gui/x11/X11ExposeRepaint.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace
{

unsigned long nativeWindowOf (juce::ComponentPeer* peer)
{
    return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}

} // namespace

X11ExposeRepaint::X11ExposeRepaint (juce::Component& componentInAWindow)
    : component (componentInAWindow),
      refresh (&componentInAWindow, [this] { followWindow(); })
{
}

// Selecting on a window a host destroyed meanwhile fails quietly: the error comes back as an
// event that readEvents drops.
void X11ExposeRepaint::followWindow()
{
    const auto now = nativeWindowOf (component.getPeer());
    auto* own = connection.get();
    if (now == window || own == nullptr)
        return;

    window = now;
    if (window == 0)
        return;
    const uint32_t exposure = XCB_EVENT_MASK_EXPOSURE;
    xcb_change_window_attributes (own, (xcb_window_t) window, XCB_CW_EVENT_MASK, &exposure);
    xcb_flush (own);
}

void X11ExposeRepaint::readEvents()
{
    auto* peer = component.getPeer();
    const auto shownIn = nativeWindowOf (peer);
    while (auto* event = xcb_poll_for_event (connection.get()))
    {
        if ((event->response_type & 0x7f) == XCB_EXPOSE)
        {
            const auto& expose = *reinterpret_cast<xcb_expose_event_t*> (event);
            // In the window's own pixels, as JUCE takes them from its own Expose events.
            if (expose.window == shownIn && shownIn != 0)
                peer->repaint (juce::Rectangle<int> (expose.x, expose.y, expose.width, expose.height) / peer->getPlatformScaleFactor());
        }
        std::free (event);
    }
}
