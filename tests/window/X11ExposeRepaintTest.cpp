// What the X server says is to be painted again in a component's window (an Expose, as when a
// window above it goes) is repainted although JUCE's own reader never sees the event: JUCE's
// reader is taken off its connection here, as it missed it in the editor that kept Options'
// picture. Run under tools/xvfb-run.sh.

// Xlib's macros (None, Bool, ...) come after the test framework's names.
#include <gtest/gtest.h>

#include "gui/x11/JuceX11.h"

#include "gui/x11/X11ExposeRepaint.h"

#include "HostWindow.h"
#include "MessageLoop.h"
#include "TopLevelWindows.h"

namespace
{

struct PaintedArea : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        painted = painted.getUnion (g.getClipBounds());
        g.fillAll (juce::Colours::darkgrey);
    }
    juce::Rectangle<int> painted;
};

TEST (X11ExposeRepaint, RepaintsAnExposedPartWithoutJucesReader)
{
    ASSERT_TRUE (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()) << "run me under tools/xvfb-run.sh";
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const TopLevelWindows screen;
    const HostWindow host;
    ASSERT_TRUE (host.isOpen());

    PaintedArea window;
    const auto nativeWindow = host.hold (window);
    const X11ExposeRepaint exposeRepaint { window };
    ASSERT_TRUE (deliverMessagesUntil ([&] { return screen.isMapped (nativeWindow); }));
    settleFor (300);

    juce::LinuxEventLoop::unregisterFdCallback (XConnectionNumber (juce::XWindowSystem::getInstance()->getDisplay()));
    window.painted = {};
    // The server tells each client that asked for it of a part to paint again, as when a
    // window above goes.
    XClearArea (host.display, nativeWindow, 50, 50, 100, 80, True);
    XSync (host.display, False);

    EXPECT_TRUE (deliverMessagesUntil ([&] { return window.painted.contains (juce::Rectangle<int> (50, 50, 100, 80)); }))
        << "painted " << window.painted.toString();
}

} // namespace
