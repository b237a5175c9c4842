#pragma once

// Calls a poll function about every intervalMs on the message thread, at as little cost as
// it can: while the component it is attached to is shown in a window, on that window's
// display refresh (JUCE wakes every window for it anyway, so the poll adds no wake-up of its
// own); otherwise, detached or without a window, from a timer of its own. The poll runs on
// the first refresh at least intervalMs - refreshSlackMs after the last one, so a 50 ms poll
// runs every 50 ms at 60 Hz and at 100 Hz alike.
//
// A window taken off the screen (removeFromDesktop) tells its children nothing: the poll then
// rests, as nothing of it is shown, until the component is in a window again or out of it.
//
// Message thread only. The component may go first: the poll then falls back to the timer.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Quellmark::Misc
{

class DisplayRefreshPoll : private juce::Timer,
                           private juce::ComponentListener
{
public:
    // Refresh ticks jitter by a few milliseconds.
    static constexpr int refreshSlackMs = 5;

    DisplayRefreshPoll (int intervalMs, std::function<void()> poll);
    ~DisplayRefreshPoll() override;

    // Polls on the refresh of the window that shows this component; null detaches.
    void attachTo (juce::Component* component);

    // True while a window's display refresh drives the poll and no timer of its own runs.
    bool isDrivenByDisplay() const noexcept { return ! isTimerRunning(); }
    int getInterval() const noexcept { return interval; }

private:
    void timerCallback() override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;
    void onRefresh();
    void chooseDriver();

    const int interval;
    const std::function<void()> poll;
    juce::Component* attached = nullptr;
    std::unique_ptr<juce::VBlankAttachment> refresh;
    juce::uint32 lastPollMs = 0;

    JUCE_DECLARE_NON_COPYABLE (DisplayRefreshPoll)
};

} // namespace Quellmark::Misc
