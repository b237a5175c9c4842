// SIGHUP and SIGTERM become a quit request on the message thread instead of ending the
// process on the spot; the handlers that were there before come back afterwards.

#include "MessageLoop.h"
#include "NamedRows.h"
#include "standalone/QuitSignals.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <csignal>

namespace
{

// One row per signal: the name becomes part of the test's name through rowName, and the signal is
// the one raised.
struct SignalRow
{
    const char* name;
    int signal;
};

// Counts the calls of the handler that was installed before QuitSignals. It is atomic because it
// is written from inside a signal handler.
std::atomic<int> earlierHandlerCalls { 0 };
extern "C" void countEarlierHandler (int) { ++earlierHandlerCalls; }

class QuitSignalsTest : public ::testing::TestWithParam<SignalRow>
{
protected:
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
};

TEST_P (QuitSignalsTest, ASignalIsOneQuitRequestOnTheMessageThreadAndTheEarlierHandlerReturns)
{
    const auto signal = GetParam().signal;
    // Installing the counting handler first lets the test see whether QuitSignals leaves it alone
    // while watching and puts it back afterwards. The handler that was there before is kept so the
    // end of the test can restore it.
    const auto earlier = std::signal (signal, countEarlierHandler);
    earlierHandlerCalls = 0;
    {
        int requests = 0;
        bool onMessageThread = false;
        const QuitSignals quitSignals ([&]
                                       {
                                           ++requests;
                                           onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
                                       });
        ASSERT_TRUE (quitSignals.isWatching());

        // The count is still 0 straight after the raise, so the handler itself only passes the
        // request on.
        ASSERT_EQ (std::raise (signal), 0);
        EXPECT_EQ (requests, 0) << "nothing runs inside the handler";
        EXPECT_TRUE (deliverMessagesUntil ([&] { return requests > 0; }));
        // Any further pending messages are delivered as well, so a signal turned into more than
        // one request would show up as a count above 1.
        deliverPendingMessages();
        EXPECT_EQ (requests, 1);
        EXPECT_TRUE (onMessageThread);
        EXPECT_EQ (earlierHandlerCalls, 0);
    }

    // QuitSignals is gone at this point, so the same signal must reach countEarlierHandler, and
    // reach it exactly once.
    ASSERT_EQ (std::raise (signal), 0);
    EXPECT_EQ (earlierHandlerCalls, 1);
    std::signal (signal, earlier);
}

const SignalRow signalRows[] {
    { "Hangup", SIGHUP },
    { "Terminate", SIGTERM },
};
INSTANTIATE_TEST_SUITE_P (Rows, QuitSignalsTest, ::testing::ValuesIn (signalRows), rowName);

} // namespace
