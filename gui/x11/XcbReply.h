#pragma once

// A reply or an event XCB handed over, freed as XCB wants (free) when it goes; and the atom
// of a name, asked for on such a connection.

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

struct XcbFree
{
    void operator() (void* replyOrEvent) const noexcept { std::free (replyOrEvent); }
};

template <typename Reply>
using XcbReply = std::unique_ptr<Reply, XcbFree>;

// XCB_ATOM_NONE when the server has no such atom and onlyIfExists is set, or the request failed.
inline xcb_atom_t internAtom (xcb_connection_t* connection, const char* name, bool onlyIfExists)
{
    const XcbReply<xcb_intern_atom_reply_t> reply {
        xcb_intern_atom_reply (connection, xcb_intern_atom (connection, onlyIfExists ? 1 : 0, (uint16_t) std::strlen (name), name), nullptr)
    };
    return reply != nullptr ? reply->atom : (xcb_atom_t) XCB_ATOM_NONE;
}
