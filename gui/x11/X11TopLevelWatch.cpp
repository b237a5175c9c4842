#include "gui/x11/JuceX11.h"

#include "gui/x11/X11TopLevelWatch.h"

namespace
{

auto& x11()
{
    return *juce::X11Symbols::getInstance();
}

bool hasProperty (::Display* display, ::Window window, const char* name)
{
    const auto property = x11().xInternAtom (display, name, True);
    if (property == None)
        return false;

    Atom type = None;
    int format = 0;
    unsigned long items = 0, bytesLeft = 0;
    unsigned char* data = nullptr;
    const auto read = x11().xGetWindowProperty (display, window, property, 0, 0, False, AnyPropertyType,
                                                &type, &format, &items, &bytesLeft, &data);
    if (data != nullptr)
        x11().xFree (data);
    return read == Success && type != None;
}

::Window parentOf (::Display* display, ::Window window)
{
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (x11().xQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return 0;
    if (children != nullptr)
        x11().xFree (children);
    return parent;
}

} // namespace

X11TopLevelWatch::X11TopLevelWatch (unsigned long windowToWatch, std::function<void (bool)> onShownChangedToCall)
    : window (windowToWatch),
      onShownChanged (std::move (onShownChangedToCall))
{
    if (connection.getDisplay() == nullptr || window == 0)
        return;

    const X11OwnConnection::IgnoredErrors ignored { connection };
    followWindowsAbove();
    shown = readShown();
    connection.readEventsLeftBehind();
}

X11TopLevelWatch::~X11TopLevelWatch() = default;

juce::Rectangle<int> X11TopLevelWatch::getScreenBounds()
{
    auto* display = connection.getDisplay();
    if (display == nullptr || window == 0)
        return {};

    const X11OwnConnection::IgnoredErrors ignored { connection };
    ::Window root = 0, child = 0;
    int x = 0, y = 0, screenX = 0, screenY = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    const auto known = x11().xGetGeometry (display, window, &root, &x, &y, &width, &height, &border, &depth) != 0
                    && x11().xTranslateCoordinates (display, window, root, 0, 0, &screenX, &screenY, &child) != 0;
    connection.readEventsLeftBehind();
    return known ? juce::Rectangle<int> (screenX, screenY, (int) width, (int) height) : juce::Rectangle<int>();
}

void X11TopLevelWatch::readEvents()
{
    auto* display = connection.getDisplay();
    auto treeChanged = false, mapChanged = false;
    while (x11().xPending (display) > 0)
    {
        XEvent event;
        x11().xNextEvent (display, &event);
        treeChanged = treeChanged || event.type == ReparentNotify || event.type == DestroyNotify;
        mapChanged = mapChanged || event.type == MapNotify || event.type == UnmapNotify;
    }

    if (! treeChanged && ! mapChanged)
        return;

    if (treeChanged)
        followWindowsAbove();

    const auto nowShown = readShown();
    connection.readEventsLeftBehind();
    if (nowShown == shown)
        return;

    shown = nowShown;
    if (onShownChanged != nullptr)
        onShownChanged (shown);
}

// Every window from the held one up to the root reports being mapped, unmapped, moved to
// another parent or destroyed.
void X11TopLevelWatch::followWindowsAbove()
{
    auto* display = connection.getDisplay();
    const auto root = x11().xDefaultRootWindow (display);
    topLevel = 0;
    ::Window outermost = 0;
    for (auto each = (::Window) window; each != 0 && each != root; each = parentOf (display, each))
    {
        x11().xSelectInput (display, each, StructureNotifyMask);
        if (topLevel == 0 && hasProperty (display, each, "WM_STATE"))
            topLevel = each;
        outermost = each;
    }
    if (topLevel == 0)
        topLevel = outermost;
}

bool X11TopLevelWatch::readShown() const
{
    XWindowAttributes attributes;
    return x11().xGetWindowAttributes (connection.getDisplay(), window, &attributes) != 0
        && attributes.map_state == IsViewable;
}
