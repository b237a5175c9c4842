#include "common/FunctionCallPostponer.h"

namespace Quellmark::Misc
{

FunctionCallPostponer::FunctionCallPostponer (std::size_t capacity)
    : slots (capacity > 0 ? capacity : 1)
{
}

FunctionCallPostponer::~FunctionCallPostponer() = default;

void FunctionCallPostponer::runPendingCalls()
{
    auto read = readCount.load (std::memory_order_relaxed);
    const auto end = writeCount.load (std::memory_order_acquire);

    for (; read != end; ++read)
    {
        auto& slot = slots[read % slots.size()];
        slot.invoke (slot.storage);
        // Release: the slot may be reused only after its call has returned.
        readCount.store (read + 1, std::memory_order_release);
    }
}

} // namespace Quellmark::Misc
