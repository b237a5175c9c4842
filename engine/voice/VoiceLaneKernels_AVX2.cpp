// The AVX2 code path's group renders (front end and lane kernel), built with -mavx2 (and
// without FMA, so every lane rounds as the baseline path does): one AVX register of eight
// float lanes for up to eight voices, two registers (two chains of the filter recursion in
// flight) for up to sixteen.

#include "engine/voice/Synth404Lanes.h"

const VoiceLaneKernels& getAvx2VoiceLaneKernels() noexcept
{
    static constexpr VoiceLaneKernels kernels { 8, Synth404::renderLanes<8, LaneRegister>, 16, Synth404::renderLanes<16, LaneRegister> };
    return kernels;
}
