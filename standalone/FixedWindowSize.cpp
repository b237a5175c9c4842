// JUCE's Xlib wrappers (the X11 library it loads at run time, its display and lock) are
// declared only when the module header is read with this switch, so this file is built
// without the shared precompiled header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "standalone/FixedWindowSize.h"

namespace
{
// Shorter than JUCE's idle time before it remakes the back buffer, so no such paint is missed.
constexpr juce::uint32 idleBeforeHintsAreResentMs = 1000;
} // namespace

void FixedWindowSize::windowPainted (juce::Component& window)
{
    const auto now = juce::Time::getMillisecondCounter();
    if (! lastPaintMs.has_value() || now - *lastPaintMs > idleBeforeHintsAreResentMs)
        writeLimits (window);
    lastPaintMs = now;
}

void FixedWindowSize::writeLimits (juce::Component& window)
{
#if JUCE_LINUX || JUCE_BSD
    auto* peer = window.getPeer();
    if (peer == nullptr || peer->getNativeHandle() == nullptr)
        return;

    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr)
        return;

    // JUCE's own hints keep the position it placed the window at.
    const auto bounds = juce::Desktop::getInstance().getDisplays().logicalToPhysical (peer->getBounds());
    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    if (auto* hints = x11->xAllocSizeHints())
    {
        hints->flags = USPosition | USSize | PMinSize | PMaxSize;
        hints->x = bounds.getX();
        hints->y = bounds.getY();
        hints->width = hints->min_width = hints->max_width = bounds.getWidth();
        hints->height = hints->min_height = hints->max_height = bounds.getHeight();
        x11->xSetWMNormalHints (display, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(), hints);
        x11->xFree (hints);
    }
#else
    juce::ignoreUnused (window);
#endif
}
