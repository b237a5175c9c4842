#include "common/DisplayRefreshPoll.h"

#include "MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
using Quellmark::Misc::DisplayRefreshPoll;

constexpr int interval = 30;

struct DisplayRefreshPollTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    int polls = 0;
    DisplayRefreshPoll poll { interval, [this] { ++polls; } };

    // Polls counted over a while of the message loop.
    int pollsDuring (int milliseconds)
    {
        polls = 0;
        settleFor (milliseconds);
        return polls;
    }
};

// Without a window the poll has its timer: detached, attached to a component that no window
// shows, and after that component went.
TEST_F (DisplayRefreshPollTest, WithoutAWindowItsTimerPolls)
{
    EXPECT_FALSE (poll.isDrivenByDisplay());
    EXPECT_GE (pollsDuring (10 * interval), 3) << "detached";

    auto component = std::make_unique<juce::Component>();
    poll.attachTo (component.get());
    EXPECT_FALSE (poll.isDrivenByDisplay());
    EXPECT_GE (pollsDuring (10 * interval), 3) << "attached, no window";

    component.reset();
    EXPECT_FALSE (poll.isDrivenByDisplay());
    EXPECT_GE (pollsDuring (10 * interval), 3) << "the component went";
}

// In a window its timer stops and the window's display refresh polls, at the same rate, also
// after the window was taken off the screen and put back (a new native window); out of the
// window, the timer takes over again.
TEST_F (DisplayRefreshPollTest, InAWindowTheDisplayRefreshPollsInsteadOfItsTimer)
{
    if (juce::SystemStats::getEnvironmentVariable ("ZARN_SCREENSHOT_DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "only on the private X server of tools/xvfb-run.sh";

    juce::Component window;
    juce::Component child;
    window.setSize (100, 100);
    child.setBounds (10, 10, 20, 20);
    window.addAndMakeVisible (child);
    poll.attachTo (&child);

    for (const auto* when : { "first shown", "shown again" })
    {
        window.addToDesktop (0);
        window.setVisible (true);
        ASSERT_TRUE (deliverMessagesUntil ([&] { return window.getPeer() != nullptr; })) << when;
        EXPECT_TRUE (poll.isDrivenByDisplay()) << when;
        const auto onRefresh = pollsDuring (20 * interval);
        EXPECT_GE (onRefresh, 10) << when << ": every " << interval << " ms, on the display refresh";
        EXPECT_LE (onRefresh, 22) << when << ": not on every refresh";
        window.removeFromDesktop();
    }

    window.removeChildComponent (&child);
    EXPECT_FALSE (poll.isDrivenByDisplay());
    EXPECT_GE (pollsDuring (10 * interval), 3) << "out of the window, the timer again";
}

} // namespace
