#include "gui/x11/JuceX11.h"

#include "gui/x11/X11OwnConnection.h"

X11OwnConnection::X11OwnConnection (std::function<void()> onEventsToCall)
    : onEvents (std::move (onEventsToCall))
{
    if (juce::XWindowSystem::getInstance()->getDisplay() == nullptr)
        return;

    // The server JUCE connects to.
    auto name = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
    if (name.isEmpty())
        name = ":0.0";
    auto& x11 = *juce::X11Symbols::getInstance();
    display = x11.xOpenDisplay (name.toRawUTF8());
    // JUCE calls every callback of a wake-up in turn, this one maybe after an earlier one
    // deleted the connection.
    if (display != nullptr)
        juce::LinuxEventLoop::registerFdCallback (x11.xConnectionNumber (display), [alive = self] (int)
        {
            if (auto* connection = *alive)
                connection->readEvents();
        });
}

X11OwnConnection::~X11OwnConnection()
{
    *self = nullptr;
    if (display == nullptr)
        return;

    cancelPendingUpdate();
    auto& x11 = *juce::X11Symbols::getInstance();
    juce::LinuxEventLoop::unregisterFdCallback (x11.xConnectionNumber (display));
    x11.xCloseDisplay (display);
}

// Xlib keeps what a round trip read ahead in its queue, where the socket no longer shows it.
void X11OwnConnection::readEventsLeftBehind()
{
    if (display != nullptr && juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready) > 0)
        triggerAsyncUpdate();
}

void X11OwnConnection::handleAsyncUpdate()
{
    readEvents();
}

void X11OwnConnection::readEvents()
{
    const IgnoredErrors ignored { *this };
    onEvents(); // may delete the connection
}

namespace
{
using ErrorHandler = int (*) (::Display*, XErrorEvent*);

int ignoreError (::Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

X11OwnConnection::IgnoredErrors::IgnoredErrors (const X11OwnConnection& connection)
    : alive (connection.self),
      previousHandler (reinterpret_cast<void*> (juce::X11Symbols::getInstance()->xSetErrorHandler (ignoreError)))
{
}

// Errors come with the answer to a later request: the round trip brings them in while ignored.
X11OwnConnection::IgnoredErrors::~IgnoredErrors()
{
    auto& x11 = *juce::X11Symbols::getInstance();
    if (auto* connection = *alive; connection != nullptr && connection->display != nullptr)
    {
        x11.xSync (connection->display, False);
        connection->readEventsLeftBehind();
    }
    x11.xSetErrorHandler (reinterpret_cast<ErrorHandler> (previousHandler));
}
