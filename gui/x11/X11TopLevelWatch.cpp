#include "gui/x11/X11TopLevelWatch.h"

#include "gui/x11/XcbReply.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

// Every request here may name a window a host destroyed meanwhile: its error comes back with
// the reply (null then), or, for a request without one, as an event the reader drops.
namespace
{

bool hasProperty (xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    if (property == XCB_ATOM_NONE)
        return false;
    const XcbReply<xcb_get_property_reply_t> reply {
        xcb_get_property_reply (connection, xcb_get_property (connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr)
    };
    return reply != nullptr && reply->type != XCB_ATOM_NONE;
}

// 0 when the window is gone.
xcb_window_t parentOf (xcb_connection_t* connection, xcb_window_t window)
{
    const XcbReply<xcb_query_tree_reply_t> reply { xcb_query_tree_reply (connection, xcb_query_tree (connection, window), nullptr) };
    return reply != nullptr ? reply->parent : 0;
}

} // namespace

X11TopLevelWatch::X11TopLevelWatch (unsigned long windowToWatch, std::function<void (bool)> onShownChangedToCall)
    : window (windowToWatch),
      onShownChanged (std::move (onShownChangedToCall))
{
    if (connection.get() == nullptr || window == 0)
        return;

    followWindowsAbove();
    shown = readShown();
    connection.readEventsLeftBehind();
}

X11TopLevelWatch::~X11TopLevelWatch() = default;

juce::Rectangle<int> X11TopLevelWatch::getScreenBounds()
{
    auto* own = connection.get();
    if (own == nullptr || window == 0 || destroyed)
        return {};

    const auto held = (xcb_window_t) window;
    const auto geometryAsked = xcb_get_geometry (own, held);
    const auto placeAsked = xcb_translate_coordinates (own, held, connection.getRoot(), 0, 0);
    const XcbReply<xcb_get_geometry_reply_t> geometry { xcb_get_geometry_reply (own, geometryAsked, nullptr) };
    const XcbReply<xcb_translate_coordinates_reply_t> place { xcb_translate_coordinates_reply (own, placeAsked, nullptr) };
    connection.readEventsLeftBehind();
    if (geometry == nullptr || place == nullptr)
        return {};
    return { place->dst_x, place->dst_y, geometry->width, geometry->height };
}

void X11TopLevelWatch::readEvents()
{
    auto* own = connection.get();
    auto treeChanged = false, mapChanged = false;
    while (auto* event = xcb_poll_for_event (own))
    {
        // Type 0: the error of a request without a reply, about a window gone.
        const auto type = event->response_type & 0x7f;
        treeChanged = treeChanged || type == XCB_REPARENT_NOTIFY || type == XCB_DESTROY_NOTIFY;
        mapChanged = mapChanged || type == XCB_MAP_NOTIFY || type == XCB_UNMAP_NOTIFY;
        if (type == XCB_DESTROY_NOTIFY && reinterpret_cast<xcb_destroy_notify_event_t*> (event)->window == (xcb_window_t) window)
            destroyed = true;
        std::free (event);
    }

    if (! treeChanged && ! mapChanged)
        return;

    // A window that is gone has no place, no parents and is shown nowhere: nothing to ask.
    if (destroyed)
        topLevel = 0;
    else if (treeChanged)
        followWindowsAbove();

    const auto nowShown = ! destroyed && readShown();
    connection.readEventsLeftBehind();
    if (nowShown == shown)
        return;

    shown = nowShown;
    if (onShownChanged != nullptr)
        onShownChanged (shown);
}

// Every window from the held one up to the root reports being mapped, unmapped, moved to
// another parent or destroyed.
void X11TopLevelWatch::followWindowsAbove()
{
    auto* own = connection.get();
    const auto wmState = internAtom (own, "WM_STATE", true);
    const uint32_t structureEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    topLevel = 0;
    xcb_window_t outermost = 0;
    for (auto each = (xcb_window_t) window; each != 0 && each != connection.getRoot(); each = parentOf (own, each))
    {
        xcb_change_window_attributes (own, each, XCB_CW_EVENT_MASK, &structureEvents);
        if (topLevel == 0 && hasProperty (own, each, wmState))
            topLevel = each;
        outermost = each;
    }
    if (topLevel == 0)
        topLevel = outermost;
}

bool X11TopLevelWatch::readShown() const
{
    auto* own = connection.get();
    const XcbReply<xcb_get_window_attributes_reply_t> attributes {
        xcb_get_window_attributes_reply (own, xcb_get_window_attributes (own, (xcb_window_t) window), nullptr)
    };
    return attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}
