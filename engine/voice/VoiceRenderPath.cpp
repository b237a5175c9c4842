#include "engine/voice/VoiceRenderPath.h"

#include "fft/classes/ProcessorDetection.h"

namespace VoiceRenderPaths
{
namespace
{
VoiceRenderPath fastestAvailable() noexcept
{
    return isAvailable (VoiceRenderPath::avx2) ? VoiceRenderPath::avx2 : VoiceRenderPath::sse2;
}

constexpr int notChosen = -1;
// Constant-initialised, so a path forced before this file's initialisers ran stays forced.
std::atomic<int> activePath { notChosen };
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
    int path = activePath.load (std::memory_order_relaxed);
    if (path == notChosen)
    {
        // Reads cached processor features: no lock, no allocation.
        const int fastest = (int) fastestAvailable();
        path = activePath.compare_exchange_strong (path, fastest, std::memory_order_relaxed) ? fastest : path;
    }
    return (VoiceRenderPath) path;
}

bool force (VoiceRenderPath path) noexcept
{
    if (! isAvailable (path))
        return false;
    activePath.store ((int) path, std::memory_order_relaxed);
    return true;
}

namespace
{
// The choice is made while the program or plug-in loads, before any render call.
[[maybe_unused]] const VoiceRenderPath chosenAtLoad = getActive();
} // namespace

const VoiceLaneKernels& getActiveKernels() noexcept
{
    return getActive() == VoiceRenderPath::avx2 ? getAvx2VoiceLaneKernels() : getSse2VoiceLaneKernels();
}
} // namespace VoiceRenderPaths
