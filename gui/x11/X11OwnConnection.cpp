#include "gui/x11/JuceX11.h"

#include "gui/x11/X11OwnConnection.h"

#include <xcb/xcb.h>

X11OwnConnection::X11OwnConnection (std::function<void()> onEventsToCall)
    : onEvents (std::move (onEventsToCall))
{
    if (juce::XWindowSystem::getInstance()->getDisplay() == nullptr)
        return;

    // The server JUCE connects to.
    auto name = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
    if (name.isEmpty())
        name = ":0.0";
    int screenNumber = 0;
    connection = xcb_connect (name.toRawUTF8(), &screenNumber);
    if (xcb_connection_has_error (connection) != 0)
    {
        xcb_disconnect (connection);
        connection = nullptr;
        return;
    }

    auto screens = xcb_setup_roots_iterator (xcb_get_setup (connection));
    for (; screens.rem > 0 && screenNumber > 0; --screenNumber)
        xcb_screen_next (&screens);
    root = screens.rem > 0 ? screens.data->root : 0;

    // JUCE calls every callback of a wake-up in turn, this one maybe after an earlier one
    // deleted the connection.
    juce::LinuxEventLoop::registerFdCallback (xcb_get_file_descriptor (connection), [alive = self] (int)
    {
        if (auto* own = *alive)
            own->readEvents();
    });
    reading = true;
}

X11OwnConnection::~X11OwnConnection()
{
    *self = nullptr;
    if (connection == nullptr)
        return;

    cancelPendingUpdate();
    stopReading();
    xcb_disconnect (connection);
}

void X11OwnConnection::readEventsLeftBehind()
{
    if (connection != nullptr)
        triggerAsyncUpdate();
}

void X11OwnConnection::handleAsyncUpdate()
{
    readEvents();
}

void X11OwnConnection::readEvents()
{
    // A connection the server closed stays readable for ever and yields nothing.
    if (xcb_connection_has_error (connection) != 0)
    {
        stopReading();
        return;
    }
    onEvents(); // may delete the connection
}

void X11OwnConnection::stopReading()
{
    if (std::exchange (reading, false))
        juce::LinuxEventLoop::unregisterFdCallback (xcb_get_file_descriptor (connection));
}
