// Built for the AVX instruction set (fft/CMakeLists.txt): run only behind its column.

#include "fft/avx/AvxRealSplit.h"
#include "fft/avx/AvxRealSplitSteps.h"

namespace Quellmark::Fft
{

void realSplitForward_AVX (float* data, int n, int, const float* table) { AvxRealSplit::forward<false> (data, n, table); }

void realSplitInverse_AVX (const float* src, float* dst, int n, int, const float* table)
{
    AvxRealSplit::inverse (src, dst, n, table);
}

} // namespace Quellmark::Fft
