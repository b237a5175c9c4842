#pragma once

// What another program's top-level windows tell the X server (run on the private Xvfb of
// tools/xvfb-run.sh, where no window manager adds frames unless a test starts one): the
// mapped windows by title, their place on the screen and in the stack, and the hints a window
// manager would read to draw the title bar's buttons and to allow resizing.

#include <juce_graphics/juce_graphics.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{

class TopLevelWindows
{
public:
    // The functions and decorations a window asks a (Motif-compatible) window manager for.
    struct MotifHints
    {
        enum Functions : unsigned long { resizeFunction = 2, moveFunction = 4, minimiseFunction = 8, maximiseFunction = 16, closeFunction = 32 };
        enum Decorations : unsigned long { resizeHandles = 4, title = 8, minimiseButton = 32, maximiseButton = 64 };

        unsigned long flags = 0, functions = 0, decorations = 0;
    };

    // Windows of the other program come and go between two requests about them: the error
    // a request about a window that has just gone raises makes it fail, not end the test.
    TopLevelWindows()
        : display (XOpenDisplay (nullptr)),
          previousErrorHandler (XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; }))
    {
    }

    ~TopLevelWindows()
    {
        if (display != nullptr)
            XCloseDisplay (display);
        XSetErrorHandler (previousErrorHandler);
    }

    bool isConnected() const noexcept { return display != nullptr; }

    // The first mapped top-level window with exactly this title.
    std::optional<Window> findMapped (const std::string& title) const
    {
        for (auto window : topLevel())
            if (isMapped (window) && titleOf (window) == title)
                return window;
        return std::nullopt;
    }

    // The titles of the mapped top-level windows that have one.
    std::vector<std::string> mappedTitles() const
    {
        std::vector<std::string> titles;
        for (auto window : topLevel())
            if (isMapped (window))
                if (auto title = titleOf (window); ! title.empty())
                    titles.push_back (std::move (title));
        return titles;
    }

    std::string titleOf (Window window) const
    {
        XTextProperty text {};
        std::string title;
        if (XGetWMName (display, window, &text) != 0 && text.value != nullptr)
        {
            title.assign (reinterpret_cast<const char*> (text.value), text.nitems);
            XFree (text.value);
        }
        return title;
    }

    // Where the window's client area is on the screen.
    juce::Rectangle<int> boundsOf (Window window) const
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes (display, window, &attributes) == 0)
            return {};
        int x = 0, y = 0;
        Window child {};
        XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
        return { x, y, attributes.width, attributes.height };
    }

    juce::Rectangle<int> screenBounds() const
    {
        auto* screen = DefaultScreenOfDisplay (display);
        return { 0, 0, WidthOfScreen (screen), HeightOfScreen (screen) };
    }

    // The colour of a screen pixel, as 0xRRGGBB.
    unsigned long pixelAt (juce::Point<int> screen) const
    {
        auto* image = XGetImage (display, DefaultRootWindow (display), screen.x, screen.y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr)
            return 0;
        const auto pixel = XGetPixel (image, 0, 0);
        XDestroyImage (image);
        return pixel & 0xffffff;
    }

    // A digest of the screen pixels in an area: it changes when what is shown there changes.
    std::uint64_t digestOf (juce::Rectangle<int> area) const
    {
        auto* image = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                 (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap);
        if (image == nullptr)
            return 0;
        std::uint64_t digest = 1469598103934665603ull;
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
                digest = (digest ^ (XGetPixel (image, x, y) & 0xffffff)) * 1099511628211ull;
        XDestroyImage (image);
        return digest;
    }

    // What a window manager sends when its close button is clicked: WM_DELETE_WINDOW.
    bool requestClose (Window window) const
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
        event.xclient.data.l[1] = CurrentTime;
        const auto sent = XSendEvent (display, window, False, NoEventMask, &event) != 0;
        XFlush (display);
        return sent;
    }

    std::optional<MotifHints> motifHintsOf (Window window) const
    {
        const auto values = cardinalsOf (window, "_MOTIF_WM_HINTS");
        if (values.size() < 3)
            return std::nullopt;
        return MotifHints { values[0], values[1], values[2] };
    }

    // The window and every window above it are mapped.
    bool isMapped (Window window) const
    {
        XWindowAttributes attributes {};
        return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    // The window it belongs to (WM_TRANSIENT_FOR), or 0.
    Window transientForOf (Window window) const
    {
        const auto owner = cardinalsOf (window, "WM_TRANSIENT_FOR");
        return owner.empty() ? 0 : (Window) owner.front();
    }

    // A window manager that follows the EWMH announces itself on the root window.
    bool hasWindowManager() const { return ! cardinalsOf (DefaultRootWindow (display), "_NET_SUPPORTING_WM_CHECK").empty(); }

    // Whether the window (its frame, under a window manager) is stacked above the other's.
    bool isAbove (Window window, Window other) const
    {
        const auto stack = childrenOf (DefaultRootWindow (display));
        const auto placeOf = [&stack] (Window top) { return std::find (stack.begin(), stack.end(), top) - stack.begin(); };
        const auto top = topLevelAncestorOf (window), otherTop = topLevelAncestorOf (other);
        return top != 0 && otherTop != 0 && placeOf (top) > placeOf (otherTop);
    }

    // A window manager has framed the window (and tells the frame's size).
    bool isFramed (Window window) const { return cardinalsOf (window, "_NET_FRAME_EXTENTS").size() == 4; }

    // The names in _NET_WM_ALLOWED_ACTIONS.
    std::vector<std::string> allowedActionsOf (Window window) const
    {
        std::vector<std::string> names;
        for (auto atom : cardinalsOf (window, "_NET_WM_ALLOWED_ACTIONS"))
            if (auto* name = XGetAtomName (display, (Atom) atom))
            {
                names.emplace_back (name);
                XFree (name);
            }
        return names;
    }

private:
    // The root's children and, for a window manager's frames, theirs (the managed windows).
    std::vector<Window> topLevel() const
    {
        auto result = childrenOf (DefaultRootWindow (display));
        const auto count = result.size();
        for (size_t index = 0; index < count; ++index)
            for (auto framed : childrenOf (result[index]))
                result.push_back (framed);
        return result;
    }

    // The root's child that holds the window: the window manager's frame, or the window itself.
    Window topLevelAncestorOf (Window window) const
    {
        for (;;)
        {
            Window root {}, parent {};
            Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
                return 0;
            if (children != nullptr)
                XFree (children);
            if (parent == root)
                return window;
            window = parent;
        }
    }

    std::vector<Window> childrenOf (Window window) const
    {
        std::vector<Window> result;
        Window root {}, parent {};
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, window, &root, &parent, &children, &count) != 0 && children != nullptr)
        {
            result.assign (children, children + count);
            XFree (children);
        }
        return result;
    }

    // A property of 32-bit items, which Xlib hands over as longs.
    std::vector<unsigned long> cardinalsOf (Window window, const char* propertyName) const
    {
        std::vector<unsigned long> values;
        const auto property = XInternAtom (display, propertyName, True);
        if (property == None)
            return values;
        Atom type {};
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty (display, window, property, 0, 64, False, AnyPropertyType, &type, &format, &count, &remaining, &data) == Success
            && data != nullptr)
        {
            if (format == 32)
                values.assign (reinterpret_cast<unsigned long*> (data), reinterpret_cast<unsigned long*> (data) + count);
            XFree (data);
        }
        return values;
    }

    Display* const display;
    const XErrorHandler previousErrorHandler;

    JUCE_DECLARE_NON_COPYABLE (TopLevelWindows)
};

} // namespace
