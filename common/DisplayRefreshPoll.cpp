/*
 * Runs the poll from its own timer or from the display refresh of the window showing the attached
 * component. chooseDriver picks between them after each attach and each window change. Both paths
 * stamp lastPollMs, which throttles refresh-driven polls.
 */
#include "common/DisplayRefreshPoll.h"

namespace Quellmark::Misc
{

DisplayRefreshPoll::DisplayRefreshPoll (int intervalMs, std::function<void()> pollToCall)
    : interval (intervalMs),
      poll (std::move (pollToCall))
{
    startTimer (interval);
}

DisplayRefreshPoll::~DisplayRefreshPoll()
{
    attachTo (nullptr);
    stopTimer();
}

void DisplayRefreshPoll::attachTo (juce::Component* component)
{
    if (component == attached)
        return;

    // The old refresh attachment goes first, so no refresh of the old component calls onRefresh
    // after detaching.
    refresh.reset();
    if (attached != nullptr)
        attached->removeComponentListener (this);

    attached = component;
    if (attached != nullptr)
    {
        attached->addComponentListener (this);
        refresh = std::make_unique<juce::VBlankAttachment> (attached, [this] { onRefresh(); });
    }
    chooseDriver();
}

void DisplayRefreshPoll::timerCallback()
{
    lastPollMs = juce::Time::getMillisecondCounter();
    poll();
}

void DisplayRefreshPoll::onRefresh()
{
    const auto now = juce::Time::getMillisecondCounter();
    // Unsigned arithmetic survives counter wrap-around. With interval 50: a refresh 46 ms after
    // the last poll gives 46 + 5 = 51, so it polls; one at 44 ms gives 49, so it skips.
    if (now - lastPollMs + (juce::uint32) refreshSlackMs < (juce::uint32) interval)
        return;

    lastPollMs = now;
    poll();
}

// The component or one of its parents went into or out of a window.
void DisplayRefreshPoll::componentParentHierarchyChanged (juce::Component&)
{
    chooseDriver();
}

void DisplayRefreshPoll::componentBeingDeleted (juce::Component&)
{
    attachTo (nullptr);
}

void DisplayRefreshPoll::chooseDriver()
{
    // A peer means the component is in a window, whose refresh then drives the poll. Otherwise the
    // timer is started only if idle, so a running countdown is not reset.
    if (attached != nullptr && attached->getPeer() != nullptr)
        stopTimer();
    else if (! isTimerRunning())
        startTimer (interval);
}

} // namespace Quellmark::Misc
