// The baseline code path's group renders (front end and lane kernel), built for the x86-64
// baseline: one SSE register of four float lanes for up to four voices, two registers (two
// chains of the filter recursion in flight) for up to eight.

#include "engine/voice/Synth404Lanes.h"

const VoiceLaneKernels& getSse2VoiceLaneKernels() noexcept
{
    static constexpr VoiceLaneKernels kernels { 4, Synth404::renderLanes<4, LaneRegister>, 8, Synth404::renderLanes<8, LaneRegister> };
    return kernels;
}
