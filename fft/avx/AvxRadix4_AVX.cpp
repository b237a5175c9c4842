// Built for the AVX instruction set (fft/CMakeLists.txt): run only behind its column.

#include "fft/avx/AvxRadix4.h"
#include "fft/avx/AvxRadix4Passes.h"

namespace Quellmark::Fft
{

void cfftRadix4Forward_AVX (const float* src, float* dst, int n, const float* twiddles, const int32_t* bitReversalTable,
                       float* work)
{
    // The first template flag false selects the unfused forms, where each product with a twiddle
    // is rounded before its addition; the second, false, turns by -i.
    AvxRadix4::transform<false, false> (src, dst, n, twiddles, bitReversalTable, work);
}

void cfftRadix4Inverse_AVX (const float* src, float* dst, int n, const float* twiddles, const int32_t* bitReversalTable,
                       float* work)
{
    // Here the twiddles are conjugated and the turns go by +i; the output is not scaled, so a
    // forward then inverse pass returns n times the input.
    AvxRadix4::transform<false, true> (src, dst, n, twiddles, bitReversalTable, work);
}

void bitReverseDft4Forward_AVX (const float* src, float* target, const int32_t* bitReversalTable, int n)
{
    // Only the inverse flag applies, because the 4-point DFTs multiply only by exact quarter
    // turns.
    AvxRadix4::bitReverseDft4<false> (src, target, bitReversalTable, n);
}

void bitReverseDft4Inverse_AVX (const float* src, float* target, const int32_t* bitReversalTable, int n)
{
    AvxRadix4::bitReverseDft4<true> (src, target, bitReversalTable, n);
}

void bitReverseDft8Forward_AVX (const float* src, float* target, const int32_t* bitReversalTable, int n)
{
    // The products with the constant c4 are rounded separately here.
    AvxRadix4::bitReverseDft8<false, false> (src, target, bitReversalTable, n);
}

void bitReverseDft8Inverse_AVX (const float* src, float* target, const int32_t* bitReversalTable, int n)
{
    AvxRadix4::bitReverseDft8<false, true> (src, target, bitReversalTable, n);
}

} // namespace Quellmark::Fft
