#pragma once

// A connection of its own to the X server JUCE shows its windows on, read on the message
// thread: for questions whose answers must not come over JUCE's connection, where a round
// trip outside JUCE's reader leaves JUCE's events waiting (gui/x11/X11EventQueueWake.h), and
// about windows of a host's, which may be gone by the time a request reaches the server.
//
// It is an XCB connection, not an Xlib one: an error comes back to the request that raised
// it (with the reply, or as an event onEvents drops), never to Xlib's error handler, which is
// one for the whole process, the host's or JUCE's, and ends Ardour. Nothing here installs a
// handler either, so none is swapped while another thread may swap it. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>

struct xcb_connection_t;

class X11OwnConnection : private juce::AsyncUpdater
{
public:
    // onEvents runs when events may be waiting; it reads all there are (xcb_poll_for_event).
    explicit X11OwnConnection (std::function<void()> onEvents);
    ~X11OwnConnection() override;

    // Null without a connection (or before JUCE has one).
    xcb_connection_t* get() const noexcept { return connection; }
    // The root window of the default screen; 0 without a connection.
    std::uint32_t getRoot() const noexcept { return root; }

    // After a round trip outside onEvents: XCB keeps the events it read meanwhile in its own
    // queue, where the socket no longer shows them, so onEvents runs soon regardless.
    void readEventsLeftBehind();

private:
    void handleAsyncUpdate() override;
    void readEvents();
    void stopReading();

    const std::function<void()> onEvents;
    const std::shared_ptr<X11OwnConnection*> self = std::make_shared<X11OwnConnection*> (this);
    xcb_connection_t* connection = nullptr;
    std::uint32_t root = 0;
    bool reading = false;

    JUCE_DECLARE_NON_COPYABLE (X11OwnConnection)
};
