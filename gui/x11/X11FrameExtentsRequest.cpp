#include "gui/x11/JuceX11.h"

#include "gui/x11/X11FrameExtentsRequest.h"

namespace
{

constexpr int answerTimeoutMs = 500;

auto& x11()
{
    return *juce::X11Symbols::getInstance();
}

// The running window manager lists the request among what it supports.
bool windowManagerAnswers (::Display* display, Atom request)
{
    const auto supported = x11().xInternAtom (display, "_NET_SUPPORTED", True);
    if (supported == None || request == None)
        return false;

    Atom type = None;
    int format = 0;
    unsigned long count = 0, bytesLeft = 0;
    unsigned char* data = nullptr;
    auto found = false;
    if (x11().xGetWindowProperty (display, x11().xDefaultRootWindow (display), supported, 0, 1024, False, XA_ATOM,
                                  &type, &format, &count, &bytesLeft, &data) == Success
        && data != nullptr)
    {
        const auto* atoms = reinterpret_cast<const Atom*> (data);
        found = format == 32 && std::find (atoms, atoms + count, request) != atoms + count;
    }
    if (data != nullptr)
        x11().xFree (data);
    return found;
}

} // namespace

X11FrameExtentsRequest::X11FrameExtentsRequest (unsigned long windowToFrame, Answer whenAnsweredToCall)
    : window (windowToFrame),
      whenAnswered (std::move (whenAnsweredToCall))
{
    auto* display = connection.getDisplay();
    const auto request = display != nullptr ? x11().xInternAtom (display, "_NET_REQUEST_FRAME_EXTENTS", True) : None;
    if (display == nullptr || window == 0 || ! windowManagerAnswers (display, request))
    {
        startTimer (1); // answers nothing, but not from in here
        return;
    }

    const X11OwnConnection::IgnoredErrors ignored { connection };
    extentsAtom = x11().xInternAtom (display, "_NET_FRAME_EXTENTS", False);
    x11().xSelectInput (display, window, PropertyChangeMask);

    XEvent message {};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = request;
    message.xclient.format = 32;
    x11().xSendEvent (display, x11().xDefaultRootWindow (display), False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
    x11().xFlush (display);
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
    auto* display = connection.getDisplay();
    auto extentsWritten = false;
    while (x11().xPending (display) > 0)
    {
        XEvent event;
        x11().xNextEvent (display, &event);
        extentsWritten = extentsWritten || (event.type == PropertyNotify && event.xproperty.atom == extentsAtom
                                            && event.xproperty.state == PropertyNewValue);
    }

    if (! extentsWritten)
        return;

    const auto extents = readExtents();
    connection.readEventsLeftBehind();
    if (extents.has_value())
        answer (extents);
}

std::optional<juce::BorderSize<int>> X11FrameExtentsRequest::readExtents() const
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, bytesLeft = 0;
    unsigned char* data = nullptr;
    std::optional<juce::BorderSize<int>> extents;
    if (x11().xGetWindowProperty (connection.getDisplay(), window, extentsAtom, 0, 4, False, XA_CARDINAL,
                                  &type, &format, &count, &bytesLeft, &data) == Success
        && data != nullptr && format == 32 && count == 4)
    {
        // left, right, top, bottom
        const auto* widths = reinterpret_cast<const long*> (data);
        extents = juce::BorderSize<int> ((int) widths[2], (int) widths[0], (int) widths[3], (int) widths[1]);
    }
    if (data != nullptr)
        x11().xFree (data);
    return extents;
}

// Last in every call of this class: the answer may delete it.
void X11FrameExtentsRequest::answer (std::optional<juce::BorderSize<int>> frame)
{
    stopTimer();
    if (auto callback = std::exchange (whenAnswered, nullptr))
        callback (frame);
}
