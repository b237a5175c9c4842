#pragma once

// Repaints what the X server says was uncovered in a component's window, read on a connection
// of its own (X11OwnConnection).
//
// JUCE repaints its window for the Expose events it reads on its own connection. In Ardour's
// LV2 editor, about two closes of Options in a hundred left Options' picture on the editor for
// half a minute and more, while the editor went on painting its LEDs through it: the server
// had sent the Expose at once (another client selecting it on the editor's window got it),
// but nothing repainted that part. Here the same events come over a second connection and ask
// the window's peer for the repaint JUCE makes of them; a part JUCE repainted already is only
// painted again.
//
// Message thread only; follows the component to another window at the next display refresh.

#include "gui/x11/X11OwnConnection.h"

class X11ExposeRepaint
{
public:
    explicit X11ExposeRepaint (juce::Component& componentInAWindow);

private:
    void followWindow();
    void readEvents();

    juce::Component& component;
    unsigned long window = 0;
    X11OwnConnection connection { [this] { readEvents(); } };
    juce::VBlankAttachment refresh;

    JUCE_DECLARE_NON_COPYABLE (X11ExposeRepaint)
};
