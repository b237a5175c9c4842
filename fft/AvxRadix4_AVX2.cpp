// Built for the AVX2 instruction set (fft/CMakeLists.txt): run only behind its column.

#include "AvxRadix4.h"
#include "AvxRadix4Passes.h"

namespace Quellmark::Fft
{

void cfftRadix4Forward_AVX2 (const float* src, float* dst, int n, const float* twiddles, const int32_t* bitReversalTable,
                       float* work)
{
    AvxRadix4::transform<true, false> (src, dst, n, twiddles, bitReversalTable, work);
}

void cfftRadix4Inverse_AVX2 (const float* src, float* dst, int n, const float* twiddles, const int32_t* bitReversalTable,
                       float* work)
{
    AvxRadix4::transform<true, true> (src, dst, n, twiddles, bitReversalTable, work);
}

} // namespace Quellmark::Fft
