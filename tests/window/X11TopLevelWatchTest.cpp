// The watch of an editor's top-level window, with a test host's windows on a private X server
// (run under tools/xvfb-run.sh, no window manager): it hears of a hide even when the news came
// in during a question of its own, and once the host destroyed the window it knows no
// top-level window and calls the editor hidden.

#include "gui/x11/X11TopLevelWatch.h"

#include "MessageLoop.h"
#include "TopLevelWindows.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{

class X11TopLevelWatchOverAHostWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()) << "run me under tools/xvfb-run.sh";
        ASSERT_NE (display, nullptr);
        hostWindow = XCreateSimpleWindow (display, DefaultRootWindow (display), 100, 100, 500, 400, 0, 0, 0);
        XMapWindow (display, hostWindow);
        XSync (display, False);
        editor.setBounds (0, 0, 400, 300);
        editor.addToDesktop (0, reinterpret_cast<void*> (hostWindow));
        editor.setVisible (true);
        editorWindow = (Window) (juce::pointer_sized_uint) editor.getPeer()->getNativeHandle();
        ASSERT_TRUE (deliverMessagesUntil ([this] { return screen.isMapped (editorWindow); }));
        watch.emplace (editorWindow, [this] (bool shown) { lastShown = shown; });
    }

    void TearDown() override
    {
        watch.reset();
        editor.removeFromDesktop();
        if (display != nullptr)
            XCloseDisplay (display);
    }

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const TopLevelWindows screen;
    Display* const display = XOpenDisplay (nullptr);
    Window hostWindow = 0, editorWindow = 0;
    juce::Component editor;
    std::optional<X11TopLevelWatch> watch;
    std::optional<bool> lastShown;
};

TEST_F (X11TopLevelWatchOverAHostWindow, HearsOfAHideThatCameInDuringAQuestionOfItsOwn)
{
    EXPECT_EQ (watch->getTopLevel(), hostWindow);
    ASSERT_TRUE (watch->isShown());

    XUnmapWindow (display, hostWindow);
    XSync (display, False);
    // The answer comes after the news of the unmap, which is read along with it.
    EXPECT_FALSE (watch->getScreenBounds().isEmpty());

    EXPECT_TRUE (deliverMessagesUntil ([this] { return lastShown == false; }));
    EXPECT_FALSE (watch->isShown());
}

TEST_F (X11TopLevelWatchOverAHostWindow, KnowsNoTopLevelOnceTheHostDestroyedIt)
{
    XDestroyWindow (display, hostWindow);
    XSync (display, False);

    EXPECT_TRUE (deliverMessagesUntil ([this] { return lastShown == false; }));
    EXPECT_EQ (watch->getTopLevel(), 0u);
    EXPECT_TRUE (watch->getScreenBounds().isEmpty());
}

} // namespace
