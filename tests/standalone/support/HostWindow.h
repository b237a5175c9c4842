#pragma once

// A plug-in host's window, made on a connection of the host's own, that holds a component as
// a host holds an editor: the component's window is a child of the host's. Run under
// tools/xvfb-run.sh.

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

namespace
{

class HostWindow
{
public:
    HostWindow() : display (XOpenDisplay (nullptr))
    {
        if (display == nullptr)
            return;
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 100, 100, 500, 400, 0, 0, 0);
        XMapWindow (display, window);
        XSync (display, False);
    }

    ~HostWindow()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool isOpen() const noexcept { return display != nullptr; }

    // Puts the component at the window's top left, 400 by 300, and gives the component's window.
    Window hold (juce::Component& component) const
    {
        component.setBounds (0, 0, 400, 300);
        component.addToDesktop (0, reinterpret_cast<void*> (window));
        component.setVisible (true);
        return (Window) (juce::pointer_sized_uint) component.getPeer()->getNativeHandle();
    }

    // As a host closes its plug-in window: the component's window goes with it.
    void destroy() const
    {
        XDestroyWindow (display, window);
        XSync (display, False);
    }

    Display* const display;
    Window window = 0;

    JUCE_DECLARE_NON_COPYABLE (HostWindow)
};

} // namespace
