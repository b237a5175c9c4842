// Built for the AVX2 instruction set (fft/CMakeLists.txt): run only behind its column.

#include "fft/avx/AvxRealSplit.h"
#include "fft/avx/AvxRealSplitSteps.h"

namespace Quellmark::Fft
{

void realSplitForward_AVX2 (float* data, int n, int, const float* table) { AvxRealSplit::forward<true> (data, n, table); }

} // namespace Quellmark::Fft
