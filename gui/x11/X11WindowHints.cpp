/*
 * Each function looks up JUCE's display, returns early when there is no display or the peer has no
 * native window, and writes to the window on that display. Writes happen while holding JUCE's X
 * lock and go through JUCE's loaded Xlib symbols. Bounds are converted from logical to physical
 * pixels with the display scale, because the X server and the window manager count physical
 * pixels.
 */
#include "gui/x11/JuceX11.h"

#include "gui/x11/X11WindowHints.h"

namespace
{

::Window windowOf (juce::ComponentPeer& peer)
{
    // The peer's native handle is the X window id; it is 0 when no window exists, and each caller
    // checks for that.
    return (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();
}

// Physical pixels, as the X server counts them.
void writeSizeHints (::Display* display, ::Window window, juce::Rectangle<int> bounds, long extraFlags, int gravity)
{
    auto* x11 = juce::X11Symbols::getInstance();
    // When the allocation fails, no hints are written and the window keeps whatever hints it had.
    if (auto* hints = x11->xAllocSizeHints())
    {
        // A place the user chose: a window manager keeps the window there.
        hints->flags = USPosition | USSize | PMinSize | PMaxSize | extraFlags;
        hints->x = bounds.getX();
        hints->y = bounds.getY();
        // Making the minimum and maximum equal to the size is what stops a window manager from
        // resizing or maximising the window.
        hints->width = hints->min_width = hints->max_width = bounds.getWidth();
        hints->height = hints->min_height = hints->max_height = bounds.getHeight();
        hints->win_gravity = gravity;
        x11->xSetWMNormalHints (display, window, hints);
        x11->xFree (hints);
    }
}

} // namespace

namespace X11WindowHints
{

void writeFixedSize (juce::ComponentPeer& peer)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr || windowOf (peer) == 0)
        return;

    // The peer's current bounds are used, so this writes the place and size JUCE already gave the
    // window.
    const auto bounds = juce::Desktop::getInstance().getDisplays().logicalToPhysical (peer.getBounds());
    juce::XWindowSystemUtilities::ScopedXLock lock;
    writeSizeHints (display, windowOf (peer), bounds, 0, NorthWestGravity);
}

void writePlacement (juce::ComponentPeer& peer, juce::Rectangle<int> logicalBounds, juce::BorderSize<int> frame)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr || windowOf (peer) == 0)
        return;

    // With the default gravity a window manager puts the frame's corner at the window's place.
    const auto bounds = juce::Desktop::getInstance().getDisplays().logicalToPhysical (logicalBounds)
                            .translated (-frame.getLeft(), -frame.getTop());
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // Example: logical bounds at (100, 100) on a display with scale 1 and a frame with left 2 and
    // top 30 give a window at (98, 70). The frame's corner lands at (98, 70) and the inside lands
    // at (100, 100).
    writeSizeHints (display, windowOf (peer), bounds, PWinGravity, NorthWestGravity);
    // The window is moved as well as hinted, so that its own position already matches the hinted
    // one when it is mapped.
    juce::X11Symbols::getInstance()->xMoveResizeWindow (display, windowOf (peer), bounds.getX(), bounds.getY(),
                                                        (unsigned int) bounds.getWidth(), (unsigned int) bounds.getHeight());
}

void setTransientFor (juce::ComponentPeer& peer, unsigned long owner)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr || windowOf (peer) == 0)
        return;

    auto ownerWindow = (::Window) owner;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // For owner 0, the property is written with zero elements instead of a window id, which leaves
    // the window without an owner.
    juce::X11Symbols::getInstance()->xChangeProperty (display, windowOf (peer), XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace,
                                                      reinterpret_cast<unsigned char*> (&ownerWindow), owner != 0 ? 1 : 0);
}

} // namespace X11WindowHints
