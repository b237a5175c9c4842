#include "standalone/window/FixedWindowSize.h"

#include "gui/x11/X11WindowHints.h"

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
    if (auto* peer = window.getPeer())
        X11WindowHints::writeFixedSize (*peer);
}
