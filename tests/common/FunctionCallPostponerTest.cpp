/*
 * Tests the postponer's queue. Calls queued with addMethodCall run only when runPendingCalls is
 * called, in queue order and once each. A full queue refuses a call and takes calls again after a
 * run, and pending calls are dropped when the postponer goes. A replaced global operator new
 * counts allocations per thread, so the threaded test can show that neither producers nor the
 * consumer allocated after construction.
 */
#include "common/FunctionCallPostponer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

// Counts allocations per thread, so a test can show that a thread allocated nothing.
namespace
{
// Each thread sees only its own counter, so the difference before and after a thread's loop counts
// that thread alone.
thread_local long allocationsOnThisThread = 0;
}

void* operator new (std::size_t size)
{
    ++allocationsOnThisThread;

    // malloc(0) may return null, so a zero-size request asks for one byte; a null result throws as
    // operator new must.
    if (void* memory = std::malloc (size > 0 ? size : 1))
        return memory;

    throw std::bad_alloc();
}

void operator delete (void* memory) noexcept
{
    std::free (memory);
}

// The sized form is replaced too, so sized deallocations also reach free rather than the library's
// allocator.
void operator delete (void* memory, std::size_t) noexcept
{
    std::free (memory);
}

namespace
{

using Quellmark::Misc::FunctionCallPostponer;

// Stands in for a voice manager and the engine: logs what was called.
struct FakeVoiceManager
{
    std::string log;

    // Velocity is logged in hundredths: 0.5f logs as 50, 1.0f as 100.
    void noteOn (int note, float velocity) { log += "on " + std::to_string (note) + " " + std::to_string ((int) (velocity * 100)) + ";"; }
    void noteOff (int note) { log += "off " + std::to_string (note) + ";"; }
};

struct FakeEngine : FakeVoiceManager
{
    void stopAllVoices() { log += "stop;"; }
};

TEST (FunctionCallPostponer, RunsQueuedCallsInTheOrderTheyWereQueued)
{
    FunctionCallPostponer postponer;
    FakeEngine engine;

    postponer.runPendingCalls();
    EXPECT_EQ (engine.log, "") << "an empty run does nothing";

    ASSERT_TRUE (postponer.addMethodCall (engine, &FakeVoiceManager::noteOn, 60, 0.5f));
    ASSERT_TRUE (postponer.addMethodCall (engine, &FakeVoiceManager::noteOff, 60));
    // A FakeEngine method queued on the same object as FakeVoiceManager methods: base-class member
    // pointers work on the derived object.
    ASSERT_TRUE (postponer.addMethodCall (engine, &FakeEngine::stopAllVoices));
    ASSERT_TRUE (postponer.addMethodCall (engine, &FakeVoiceManager::noteOn, 62, 1.0f));
    EXPECT_EQ (engine.log, "") << "nothing runs before the audio thread asks";

    postponer.runPendingCalls();
    EXPECT_EQ (engine.log, "on 60 50;off 60;stop;on 62 100;");

    postponer.runPendingCalls();
    EXPECT_EQ (engine.log, "on 60 50;off 60;stop;on 62 100;") << "each call runs once";
}

TEST (FunctionCallPostponer, AFullQueueRefusesAndSaysSoThenTakesCallsAgain)
{
    // Capacity 3: three calls fit, and the fourth is refused until runPendingCalls empties the
    // queue.
    FunctionCallPostponer postponer (3);
    FakeVoiceManager manager;

    // Several rounds, so the ring wraps around.
    for (int round = 0; round < 4; ++round)
    {
        manager.log.clear();
        EXPECT_TRUE (postponer.addMethodCall (manager, &FakeVoiceManager::noteOff, 1));
        EXPECT_TRUE (postponer.addMethodCall (manager, &FakeVoiceManager::noteOff, 2));
        EXPECT_TRUE (postponer.addMethodCall (manager, &FakeVoiceManager::noteOff, 3));
        EXPECT_FALSE (postponer.addMethodCall (manager, &FakeVoiceManager::noteOff, 4)) << "round " << round;

        postponer.runPendingCalls();
        EXPECT_EQ (manager.log, "off 1;off 2;off 3;") << "the refused call never runs";
    }
}

TEST (FunctionCallPostponer, DestroyingItDropsPendingCalls)
{
    FakeVoiceManager manager;
    {
        FunctionCallPostponer postponer;
        ASSERT_TRUE (postponer.addMethodCall (manager, &FakeVoiceManager::noteOff, 1));
    }
    // The postponer went without a run, so its queued call never ran.
    EXPECT_EQ (manager.log, "");
}

// Several producers queue numbered calls while one consumer runs them: every call runs
// exactly once and each producer's calls run in the order it queued them. The queue is
// small, so producers meet a full queue and retry.
TEST (FunctionCallPostponer, KeepsEachProducersOrderAcrossThreadsAndAllocatesNothingAfterConstruction)
{
    constexpr int producers = 4;
    constexpr int callsPerProducer = 20000;

    struct Recorder
    {
        std::vector<int> nextExpected = std::vector<int> (producers, 0);
        int outOfOrder = 0;
        int total = 0;

        void record (int producer, int sequence)
        {
            // A sequence that is not one past the producer's last one counts as out of order. For
            // example, 5 after 3 counts once, and the expectation then moves to 6.
            if (sequence != nextExpected[(size_t) producer])
                ++outOfOrder;

            nextExpected[(size_t) producer] = sequence + 1;
            ++total;
        }
    };

    // The counter must see allocations, or the checks below would pass for nothing.
    const auto probe = allocationsOnThisThread;
    ::operator delete (::operator new (16));
    ASSERT_EQ (allocationsOnThisThread, probe + 1);

    FunctionCallPostponer postponer (64);
    Recorder recorder;
    std::atomic<long> producerAllocations { 0 };
    std::atomic<int> finishedProducers { 0 };
    long consumerAllocations = -1;

    std::thread consumer ([&]
    {
        const auto before = allocationsOnThisThread;

        // The loop goes on while any producer is still running or fewer than 4 × 20000 = 80000
        // calls have been recorded.
        while (finishedProducers.load() < producers || recorder.total < producers * callsPerProducer)
        {
            postponer.runPendingCalls();
            std::this_thread::yield();
        }

        consumerAllocations = allocationsOnThisThread - before;
    });

    std::vector<std::thread> threads;
    for (int producer = 0; producer < producers; ++producer)
        threads.emplace_back ([&, producer]
        {
            const auto before = allocationsOnThisThread;

            for (int sequence = 0; sequence < callsPerProducer; ++sequence)
                while (! postponer.addMethodCall (recorder, &Recorder::record, producer, sequence))
                    std::this_thread::yield();

            // Atomic because all four producers add to it.
            producerAllocations += allocationsOnThisThread - before;
            ++finishedProducers;
        });

    for (auto& thread : threads)
        thread.join();
    consumer.join();

    EXPECT_EQ (recorder.total, producers * callsPerProducer);
    EXPECT_EQ (recorder.outOfOrder, 0);
    for (int producer = 0; producer < producers; ++producer)
        EXPECT_EQ (recorder.nextExpected[(size_t) producer], callsPerProducer) << "producer " << producer;

    EXPECT_EQ (consumerAllocations, 0);
    EXPECT_EQ (producerAllocations.load(), 0);
}

} // namespace
