#pragma once

// Steps of JUCE's message loop for tests that are their own message thread. The product
// keeps modal loops off, so runDispatchLoopUntil is not there; JUCE's own single step is.

#include <juce_events/juce_events.h>

namespace juce
{
// Dispatches one pending message; false when nothing was pending.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{

// Runs what is pending now (async updates, button clicks, hand-overs).
inline void deliverPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

// Runs the message loop for a while, so real input (X events among the messages) is handled.
inline void settleFor (int milliseconds)
{
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < until)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
}

// Runs the message loop until the condition holds, or gives up after a generous while.
template <typename Condition>
bool deliverMessagesUntil (Condition condition)
{
    const auto giveUpAt = juce::Time::getMillisecondCounter() + 5000;
    while (! condition() && juce::Time::getMillisecondCounter() < giveUpAt)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    return condition();
}

} // namespace
