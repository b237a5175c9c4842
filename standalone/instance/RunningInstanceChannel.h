#pragma once

// How a second start of the program reaches the program that runs already on the same
// settings folder, to have its window brought to the front.
//
// The running program listens on a Unix stream socket in the abstract namespace under the
// instance name (one per user and settings folder): no file to create or leave behind, and
// the name goes with the process, also when it crashes. A connection is the request; the
// running program calls its callback on the message thread and then answers with one byte.
// Either side hangs up on a peer of another user, so no other user can raise the window or
// pose as the running program.

#include <juce_core/juce_core.h>

#include <functional>

class RunningInstanceChannel
{
public:
    // Listens under the name until destroyed; each request calls onRequest on the message
    // thread. Made and destroyed on the message thread.
    RunningInstanceChannel (const juce::String& instanceName, std::function<void()> onRequest);
    ~RunningInstanceChannel();

    // False when no socket could be made or the name is taken: second starts are not heard.
    bool isListening() const noexcept { return listener >= 0; }

    enum class Answer
    {
        broughtToFront,
        // Heard, but no answer came in time (a program that hangs or is on its way out).
        noAnswer,
        // No program of this user listens under the name (on this machine).
        unreachable
    };

    // The second start's side: asks the program listening under the name and waits up to
    // timeoutMs for its answer. Any thread; it must not be the listener's message thread.
    static Answer askToBringToFront (const juce::String& instanceName, int timeoutMs);

private:
    void handleRequests();

    std::function<void()> onRequest;
    int listener = -1;

    JUCE_DECLARE_NON_COPYABLE (RunningInstanceChannel)
};
