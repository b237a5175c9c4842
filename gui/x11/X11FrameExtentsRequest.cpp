/*
 * Asks the window manager, on a connection of its own, for a window's frame widths and calls
 * whenAnswered once, with the widths or with nothing. The constructor checks that
 * _NET_REQUEST_FRAME_EXTENTS is supported, watches the window's property changes and sends the
 * request. readEvents waits for _NET_FRAME_EXTENTS to be written and reads it. The timer answers
 * empty after 500 ms, or after 1 ms when nothing could be asked.
 */
#include "gui/x11/X11FrameExtentsRequest.h"

#include "gui/x11/XcbReply.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{

constexpr int answerTimeoutMs = 500;

// The running window manager lists the request among what it supports.
bool windowManagerAnswers (xcb_connection_t* connection, xcb_window_t root, xcb_atom_t request)
{
    const auto supported = internAtom (connection, "_NET_SUPPORTED", true);
    if (supported == XCB_ATOM_NONE || request == XCB_ATOM_NONE)
        return false;

    // Up to 1024 atoms (the length counts 32-bit units) from the root's supported list; a reply in
    // another format is not an atom list.
    const XcbReply<xcb_get_property_reply_t> reply {
        xcb_get_property_reply (connection, xcb_get_property (connection, 0, root, supported, XCB_ATOM_ATOM, 0, 1024), nullptr)
    };
    if (reply == nullptr || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*> (xcb_get_property_value (reply.get()));
    const auto count = xcb_get_property_value_length (reply.get()) / (int) sizeof (xcb_atom_t);
    return std::find (atoms, atoms + count, request) != atoms + count;
}

} // namespace

// Options' own window, but the connection asks without an error handler all the same
// (gui/x11/X11OwnConnection.h).
X11FrameExtentsRequest::X11FrameExtentsRequest (unsigned long windowToFrame, Answer whenAnsweredToCall)
    : window (windowToFrame),
      whenAnswered (std::move (whenAnsweredToCall))
{
    auto* own = connection.get();
    const auto request = own != nullptr ? internAtom (own, "_NET_REQUEST_FRAME_EXTENTS", true) : (xcb_atom_t) XCB_ATOM_NONE;
    if (own == nullptr || window == 0 || ! windowManagerAnswers (own, connection.getRoot(), request))
    {
        startTimer (1); // answers nothing, but not from in here
        return;
    }

    extentsAtom = internAtom (own, "_NET_FRAME_EXTENTS", false);
    const uint32_t propertyEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Sets this connection's event mask on the window to property changes, so the write of the
    // frame extents reaches readEvents.
    xcb_change_window_attributes (own, (xcb_window_t) window, XCB_CW_EVENT_MASK, &propertyEvents);

    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = (xcb_window_t) window;
    message.type = request;
    // A client message meant for the window manager goes to the root with the substructure masks,
    // and the window manager takes it there.
    xcb_send_event (own, 0, connection.getRoot(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                    reinterpret_cast<const char*> (&message));
    xcb_flush (own);
    connection.readEventsLeftBehind();
    startTimer (answerTimeoutMs);
}

X11FrameExtentsRequest::~X11FrameExtentsRequest() = default;

void X11FrameExtentsRequest::timerCallback()
{
    answer (std::nullopt);
}

void X11FrameExtentsRequest::readEvents()
{
    auto extentsWritten = false;
    while (auto* event = xcb_poll_for_event (connection.get()))
    {
        // Type 0: the error of a request without a reply.
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
        {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*> (event);
            // The 0x7f mask drops the sent-event bit. Only a new value of the extents property
            // counts; a deletion does not.
            extentsWritten = extentsWritten || (change->atom == extentsAtom && change->state == XCB_PROPERTY_NEW_VALUE);
        }
        std::free (event);
    }

    if (! extentsWritten)
        return;

    // Read once after draining, however many changes came. An unreadable value goes on waiting
    // until the timeout.
    const auto extents = readExtents();
    connection.readEventsLeftBehind();
    if (extents.has_value())
        answer (extents);
}

std::optional<juce::BorderSize<int>> X11FrameExtentsRequest::readExtents() const
{
    auto* own = connection.get();
    const XcbReply<xcb_get_property_reply_t> reply {
        xcb_get_property_reply (own, xcb_get_property (own, 0, (xcb_window_t) window, (xcb_atom_t) extentsAtom, XCB_ATOM_CARDINAL, 0, 4), nullptr)
    };
    // Exactly four CARDINALs, 16 bytes, or no answer.
    if (reply == nullptr || reply->format != 32 || xcb_get_property_value_length (reply.get()) != 4 * (int) sizeof (uint32_t))
        return std::nullopt;

    // left, right, top, bottom
    const auto* widths = static_cast<const uint32_t*> (xcb_get_property_value (reply.get()));
    // BorderSize takes top, left, bottom, right, so extents {2, 2, 24, 2} give top 24 and 2 on
    // each other side.
    return juce::BorderSize<int> ((int) widths[2], (int) widths[0], (int) widths[3], (int) widths[1]);
}

// Last in every call of this class: the answer may delete it.
void X11FrameExtentsRequest::answer (std::optional<juce::BorderSize<int>> frame)
{
    // Stopped first, while this still exists. The exchange empties the callback, so a later timer
    // or event answers nothing.
    stopTimer();
    if (auto callback = std::exchange (whenAnswered, nullptr))
        callback (frame);
}
