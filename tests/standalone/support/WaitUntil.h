#pragma once

// Polling another program's progress: it shows in its windows, ports and files, not in
// anything the test could wait on.

#include <juce_core/juce_core.h>

#include <functional>

namespace
{

// Polls the condition until it holds; false when the time is up first. The default time is
// for a change a running program makes; its start may need longer.
inline bool waitUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > giveUpAt)
            return false;
        juce::Thread::sleep (20);
    }
    return true;
}

} // namespace
