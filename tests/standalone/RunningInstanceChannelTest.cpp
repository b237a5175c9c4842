// A second start reaches the running program through the channel: the request is handled on
// the running program's message thread before it is answered, and an asker never waits for
// longer than it said, whether nobody listens or the listener does not get round to it.

#include "MessageLoop.h"
#include "standalone/instance/RunningInstanceChannel.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <chrono>
#include <future>
#include <unistd.h>

namespace
{

using Answer = RunningInstanceChannel::Answer;

class RunningInstanceChannelTest : public ::testing::Test
{
protected:
    // Asks from another thread, as a second program would, while this thread runs its message loop.
    static std::future<Answer> askFromAnotherThread (const juce::String& instanceName, int timeoutMs = 5000)
    {
        return std::async (std::launch::async, [instanceName, timeoutMs] { return RunningInstanceChannel::askToBringToFront (instanceName, timeoutMs); });
    }

    static bool hasAnswered (const std::future<Answer>& answer) { return answer.wait_for (std::chrono::seconds (0)) == std::future_status::ready; }

    // Names are machine-wide: each test process and test its own.
    static juce::String uniqueName (const char* suffix)
    {
        static std::atomic<int> counter { 0 };
        return "ZarnChannelTest-" + juce::String (::getpid()) + "-" + juce::String (++counter) + "-" + suffix;
    }

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
};

TEST_F (RunningInstanceChannelTest, ARequestIsHandledOnTheMessageThreadAndAnsweredAfterwards)
{
    const auto name = uniqueName ("running");
    std::future<Answer> answer;
    int requests = 0;
    bool onMessageThread = false;
    bool answeredBeforeHandled = false;
    const RunningInstanceChannel channel (name, [&]
                                          {
                                              ++requests;
                                              onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
                                              answeredBeforeHandled = hasAnswered (answer);
                                          });
    ASSERT_TRUE (channel.isListening());

    for (int round = 1; round <= 2; ++round)
    {
        answer = askFromAnotherThread (name);
        ASSERT_TRUE (deliverMessagesUntil ([&] { return hasAnswered (answer); }));
        EXPECT_EQ (answer.get(), Answer::broughtToFront);
        EXPECT_EQ (requests, round);
        EXPECT_TRUE (onMessageThread);
        EXPECT_FALSE (answeredBeforeHandled);
    }
}

TEST_F (RunningInstanceChannelTest, WhereNobodyListensTheAnswerComesAtOnceAndTheNameIsFreeAgain)
{
    const auto name = uniqueName ("gone");
    {
        const RunningInstanceChannel channel (name, [] {});
        ASSERT_TRUE (channel.isListening());
        EXPECT_EQ (RunningInstanceChannel::askToBringToFront (uniqueName ("other"), 5000), Answer::unreachable) << "another name";

        const RunningInstanceChannel taken (name, [] {});
        EXPECT_FALSE (taken.isListening()) << "a name is one program's";
    }
    EXPECT_EQ (RunningInstanceChannel::askToBringToFront (name, 5000), Answer::unreachable) << "the listener went";

    int requests = 0;
    const RunningInstanceChannel again (name, [&] { ++requests; });
    ASSERT_TRUE (again.isListening());
    auto answer = askFromAnotherThread (name);
    ASSERT_TRUE (deliverMessagesUntil ([&] { return hasAnswered (answer); }));
    EXPECT_EQ (answer.get(), Answer::broughtToFront);
    EXPECT_EQ (requests, 1);
}

// A program that hangs, or is on its way out, runs no message loop: the asker gives up.
TEST_F (RunningInstanceChannelTest, AListenerThatDoesNotGetRoundToItGivesNoAnswerInTime)
{
    const auto name = uniqueName ("busy");
    int requests = 0;
    const RunningInstanceChannel channel (name, [&] { ++requests; });
    ASSERT_TRUE (channel.isListening());

    EXPECT_EQ (RunningInstanceChannel::askToBringToFront (name, 200), Answer::noAnswer);
    EXPECT_EQ (requests, 0);
}

} // namespace
