#pragma once

// Asks the window manager which frame it will put around a window that is not mapped yet
// (_NET_REQUEST_FRAME_EXTENTS). A window is placed by its frame's corner when a window manager
// maps it, and JUCE knows no frame before the first map, so without this a new window's
// inside lands a title bar lower than asked. Message thread only.

#include "gui/x11/X11OwnConnection.h"

#include <optional>

class X11FrameExtentsRequest : private juce::Timer
{
public:
    using Answer = std::function<void (std::optional<juce::BorderSize<int>> frame)>;

    // whenAnswered runs once, never from inside the constructor: with the frame's widths in
    // physical pixels, or with nothing when no window manager tells (none runs, it does not
    // know the request, or it does not answer within half a second). It may delete the request.
    X11FrameExtentsRequest (unsigned long window, Answer whenAnswered);
    ~X11FrameExtentsRequest() override;

private:
    void timerCallback() override;
    void readEvents();
    std::optional<juce::BorderSize<int>> readExtents() const;
    void answer (std::optional<juce::BorderSize<int>> frame);

    const unsigned long window;
    Answer whenAnswered;
    X11OwnConnection connection { [this] { readEvents(); } };
    unsigned long extentsAtom = 0;

    JUCE_DECLARE_NON_COPYABLE (X11FrameExtentsRequest)
};
