// The AVX2 code path's lane kernels, built with -mavx2 (and without FMA, so every lane
// rounds as the baseline path does): one AVX register of eight lanes for up to eight
// voices, two registers (two chains of the filter recursion in flight) for up to sixteen.

#include "engine/voice/FloatLanes.h"
#include "engine/voice/VoiceLaneKernel.h"

const VoiceLaneKernels& getAvx2VoiceLaneKernels() noexcept
{
    static constexpr VoiceLaneKernels kernels { 8, runVoiceLanes<FloatLanesOf<8>>, 16, runVoiceLanes<FloatLanesOf<16>> };
    return kernels;
}
