#pragma once

// Hands calls from other threads to the audio thread.
//
// Producers (the message thread with the on-screen keyboard and stop-all requests, host
// threads) queue small calls; the audio thread runs them at the start of its next block,
// strictly in the order they were queued, so a note-off never overtakes its note-on.
//
// The queue is a ring of fixed-size slots allocated once, at construction:
//   - producers take a short lock among themselves; the consumer never takes it;
//   - the consumer (runPendingCalls, one thread at a time, normally the audio thread)
//     neither allocates, frees nor waits;
//   - a full queue refuses the call and says so: addCall returns false. Nothing blocks
//     and nothing is dropped without its producer knowing.
// Only trivially copyable callables fit into a slot, so running or discarding a call
// frees nothing. The consumer thread must not queue calls itself.

#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>
#include <type_traits>
#include <vector>

namespace Quellmark::Misc
{

class FunctionCallPostponer
{
public:
    static constexpr std::size_t maxCallSize = 48;
    static constexpr std::size_t defaultCapacity = 256;

    explicit FunctionCallPostponer (std::size_t capacity = defaultCapacity);

    // Calls still pending are dropped without running.
    ~FunctionCallPostponer();

    // Queues call(). False when the queue is full: the call will not run.
    template <typename Callable>
    [[nodiscard]] bool addCall (const Callable& call);

    // Queues (object.*method) (args...) with copies of the arguments.
    template <typename Object, typename Class, typename... Params>
    [[nodiscard]] bool addMethodCall (Object& object, void (Class::*method) (Params...), std::common_type_t<Params>... args)
    {
        static_assert (std::is_base_of_v<Class, Object>, "the method must belong to the object");
        Class* target = &object;
        return addCall ([target, method, args...] { (target->*method) (args...); });
    }

    // Consumer side: runs every call queued before this run began, oldest first. Calls
    // queued while it runs wait for the next run, so a run always ends.
    void runPendingCalls();

    std::size_t getCapacity() const noexcept { return slots.size(); }

private:
    struct Slot
    {
        alignas (std::max_align_t) unsigned char storage[maxCallSize];
        void (*invoke) (void*) = nullptr;
    };

    std::vector<Slot> slots;
    std::mutex producerLock;
    // Counts of calls ever queued and ever run; their difference is the number pending.
    std::atomic<std::size_t> writeCount { 0 };
    std::atomic<std::size_t> readCount { 0 };

    FunctionCallPostponer (const FunctionCallPostponer&) = delete;
    FunctionCallPostponer& operator= (const FunctionCallPostponer&) = delete;
};

template <typename Callable>
bool FunctionCallPostponer::addCall (const Callable& call)
{
    static_assert (sizeof (Callable) <= maxCallSize, "the call does not fit into a queue slot");
    static_assert (alignof (Callable) <= alignof (std::max_align_t), "the call is over-aligned");
    static_assert (std::is_trivially_copyable_v<Callable> && std::is_trivially_destructible_v<Callable>,
                   "queued calls must free nothing when they are run or dropped");

    const std::lock_guard<std::mutex> lock (producerLock);
    const auto written = writeCount.load (std::memory_order_relaxed);

    // Acquire: the consumer has finished with a slot before it counts it as read.
    if (written - readCount.load (std::memory_order_acquire) >= slots.size())
        return false;

    auto& slot = slots[written % slots.size()];
    new (slot.storage) Callable (call);
    slot.invoke = [] (void* storage) { (*std::launder (static_cast<Callable*> (storage))) (); };

    writeCount.store (written + 1, std::memory_order_release);
    return true;
}

} // namespace Quellmark::Misc
