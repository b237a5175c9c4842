// The baseline code path's lane kernels: one SSE register of four lanes for up to four
// voices, two registers (two chains of the filter recursion in flight) for up to eight.

#include "engine/voice/FloatLanes.h"
#include "engine/voice/VoiceLaneKernel.h"

const VoiceLaneKernels& getSse2VoiceLaneKernels() noexcept
{
    static constexpr VoiceLaneKernels kernels { 4, runVoiceLanes<FloatLanesOf<4>>, 8, runVoiceLanes<FloatLanesOf<8>> };
    return kernels;
}
