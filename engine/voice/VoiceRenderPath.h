#pragma once

// The voices' code path: the baseline (SSE2) lane kernels, the reference, or kernels built
// for AVX2, which give the same samples. The path is chosen once per process from the
// processor's features (the real FFT's detection), the fastest the processor has; tests
// and benchmarks may force another one that it has.

#include "engine/voice/VoiceGroupPass.h"

#include <atomic>

enum class VoiceRenderPath : int
{
    sse2 = 0,
    avx2 = 1,
};

namespace VoiceRenderPaths
{
constexpr VoiceRenderPath all[] = { VoiceRenderPath::sse2, VoiceRenderPath::avx2 };

// "sse2" or "avx2".
const char* getName (VoiceRenderPath path) noexcept;
// Whether this processor (and its operating system) can run the path.
bool isAvailable (VoiceRenderPath path) noexcept;
// The path the voices render with: chosen on first use, or as forced.
VoiceRenderPath getActive() noexcept;
// Makes the voices render with the path from their next render call, when the processor
// has it; returns whether it does. Any thread.
bool force (VoiceRenderPath path) noexcept;
// The kernels of the active path; audio thread.
const VoiceLaneKernels& getActiveKernels() noexcept;
} // namespace VoiceRenderPaths
