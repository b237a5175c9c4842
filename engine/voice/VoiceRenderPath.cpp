#include "engine/voice/VoiceRenderPath.h"

#include "fft/ProcessorDetection.h"

namespace VoiceRenderPaths
{
namespace
{
VoiceRenderPath fastestAvailable() noexcept
{
    return isAvailable (VoiceRenderPath::avx2) ? VoiceRenderPath::avx2 : VoiceRenderPath::sse2;
}

// Chosen while the program or plug-in loads, so no render call ever waits for the choice.
std::atomic<VoiceRenderPath> activePath { fastestAvailable() };
} // namespace

const char* getName (VoiceRenderPath path) noexcept
{
    return path == VoiceRenderPath::avx2 ? "avx2" : "sse2";
}

bool isAvailable (VoiceRenderPath path) noexcept
{
    if (path == VoiceRenderPath::sse2)
        return true;

    using namespace Quellmark::Fft;
    std::uint64_t mask = 0;
    constexpr std::uint64_t needed = CpuFeatureAVX | CpuFeatureOsAvx | CpuFeatureAVX2;
    return queryCpuFeatureMask (&mask) != 0 && (mask & needed) == needed;
}

VoiceRenderPath getActive() noexcept
{
    return activePath.load (std::memory_order_relaxed);
}

bool force (VoiceRenderPath path) noexcept
{
    if (! isAvailable (path))
        return false;
    activePath.store (path, std::memory_order_relaxed);
    return true;
}

const VoiceLaneKernels& getActiveKernels() noexcept
{
    return getActive() == VoiceRenderPath::avx2 ? getAvx2VoiceLaneKernels() : getSse2VoiceLaneKernels();
}
} // namespace VoiceRenderPaths
