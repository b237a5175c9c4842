/*
 * Reads screen pixels and fakes left-button mouse input on the X server named by DISPLAY, so tests
 * can see and operate windows from outside the process. All three entry points share one
 * connection that getDisplay opens on first use and keeps for the run. Reading pixels needs only
 * the connection, while clicks and drags also need the XTest extension.
 */
#include "ScreenArea.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>

namespace
{

// One connection for the whole run, opened when first needed.
Display* getDisplay()
{
    // The static local is initialised once. If opening fails it stays null, and every later call
    // reports no server.
    static Display* const display = XOpenDisplay (nullptr);
    return display;
}

bool hasXTest (Display* display)
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return display != nullptr && XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor);
}

} // namespace

bool readScreenArea (int x, int y, int& width, int& height, std::vector<std::uint32_t>& pixels)
{
    auto* display = getDisplay();

    if (display == nullptr)
        return false;

    const auto screen = DefaultScreen (display);
    const auto left = std::max (0, x), top = std::max (0, y);
    // x = -10 and width = 100 on a 1920-wide screen give left 0 and width 90.
    width = std::min (x + width, DisplayWidth (display, screen)) - left;
    height = std::min (y + height, DisplayHeight (display, screen)) - top;

    if (width <= 0 || height <= 0)
        return false;

    auto* image = XGetImage (display, RootWindow (display, screen), left, top, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);

    if (image == nullptr)
        return false;

    pixels.resize ((size_t) width * (size_t) height);

    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels[(size_t) row * (size_t) width + (size_t) column] = 0xff000000u | ((std::uint32_t) XGetPixel (image, column, row) & 0xffffffu);

    XDestroyImage (image);
    return true;
}

bool clickScreenAt (int x, int y)
{
    auto* display = getDisplay();

    if (! hasXTest (display))
        return false;

    XTestFakeMotionEvent (display, DefaultScreen (display), x, y, CurrentTime);
    // Button 1 is pressed and released at once, with no delay.
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    // The events are flushed to the server before returning, without waiting for them to be
    // handled.
    XFlush (display);
    return true;
}

bool dragScreenAt (int x, int y, int dy)
{
    auto* display = getDisplay();

    if (! hasXTest (display))
        return false;

    const auto screen = DefaultScreen (display);
    XTestFakeMotionEvent (display, screen, x, y, CurrentTime);
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    constexpr int steps = 10;

    // A delay between the moves, so that each arrives as a motion of its own.
    for (int step = 1; step <= steps; ++step)
        XTestFakeMotionEvent (display, screen, x, y + dy * step / steps, 20);

    XTestFakeButtonEvent (display, 1, False, 20);
    XFlush (display);
    return true;
}
