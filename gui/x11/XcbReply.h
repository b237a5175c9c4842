#pragma once

// A reply or an event XCB handed over, freed as XCB wants (free) when it goes.

#include <cstdlib>
#include <memory>

struct XcbFree
{
    void operator() (void* replyOrEvent) const noexcept { std::free (replyOrEvent); }
};

template <typename Reply>
using XcbReply = std::unique_ptr<Reply, XcbFree>;
