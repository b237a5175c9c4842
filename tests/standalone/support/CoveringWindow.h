#pragma once

// A window of another program, as far as a window manager can tell: a plain X window on a
// connection of the test's own, titled, as large as the screen and mapped, so the window
// manager stacks it above the windows that were there and gives it the focus. It goes with
// the object.

#include <juce_core/juce_core.h>

#include <X11/Xlib.h>

namespace
{

class CoveringWindow
{
public:
    explicit CoveringWindow (const char* title)
        : display (XOpenDisplay (nullptr))
    {
        if (display == nullptr)
            return;
        auto* screen = DefaultScreenOfDisplay (display);
        constexpr unsigned long slateBlue = 0x30506a; // a 24-bit TrueColor pixel, as on the tests' Xvfb
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, (unsigned) WidthOfScreen (screen),
                                      (unsigned) HeightOfScreen (screen), 0, slateBlue, slateBlue);
        XStoreName (display, window, title);
        XMapRaised (display, window);
        XFlush (display);
    }

    ~CoveringWindow()
    {
        if (display == nullptr)
            return;
        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }

    Window getWindow() const noexcept { return window; }

private:
    Display* const display;
    Window window {};

    JUCE_DECLARE_NON_COPYABLE (CoveringWindow)
};

} // namespace
