/*
 * Copies row blocks between a large complex array and a packed tile in the work area with SSE
 * loads and stores. The large array's side uses aligned or unaligned access, picked once from its
 * base address, while the tile side is always accessed aligned. Gather copies as stored; scatter
 * copies as stored or, in mode 1, interleaves each quad-split group.
 */
#include "fft/large/TileCopies.h"

#include "fft/Align.h"

#include <emmintrin.h>

namespace Quellmark::Fft
{
namespace
{
    // Access policies for the large array's side, passed as template arguments so the aligned or
    // unaligned choice is made once per call rather than at each load.
    struct AlignedAccess
    {
        static __m128 load (const float* p) { return _mm_load_ps (p); }
        static void store (float* p, __m128 v) { _mm_store_ps (p, v); }
    };

    struct UnalignedAccess
    {
        static __m128 load (const float* p) { return _mm_loadu_ps (p); }
        static void store (float* p, __m128 v) { _mm_storeu_ps (p, v); }
    };

    // Row offsets in floats reach 2^29 and more at the largest orders.
    inline int64_t rowFloats (int row, int stride) { return 2 * int64_t (row) * stride; }

    template <class Access>
    void gather (const float* src, float* tile, int stride, int rows, int cols)
    {
        // The tile pointer moves 2 * cols floats per row, so the tile's rows lie back to back
        // whatever the stride.
        for (int r = 0; r < rows; ++r, tile += 2 * cols)
        {
            const float* in = src + rowFloats (r, stride);
            // Each step moves 16 floats, 8 elements; with cols a multiple of 8 the steps end
            // exactly at the row's end, e.g. cols 64 gives 8 steps per row.
            for (int i = 0; i < 2 * cols; i += 16)
            {
                const __m128 a = Access::load (in + i), b = Access::load (in + i + 4);
                const __m128 c = Access::load (in + i + 8), d = Access::load (in + i + 12);
                _mm_store_ps (tile + i, a);
                _mm_store_ps (tile + i + 4, b);
                _mm_store_ps (tile + i + 8, c);
                _mm_store_ps (tile + i + 12, d);
            }
        }
    }

    template <class Access, bool interleave>
    void scatter (float* dst, const float* tile, int stride, int rows, int cols)
    {
        for (int r = 0; r < rows; ++r, tile += 2 * cols)
        {
            float* out = dst + rowFloats (r, stride);
            for (int i = 0; i < 2 * cols; i += 8)
            {
                const __m128 re = _mm_load_ps (tile + i), im = _mm_load_ps (tile + i + 4);
                if constexpr (interleave)
                {
                    // Real parts r0..r3 and imaginary parts i0..i3 become r0 i0 r1 i1 here and r2
                    // i2 r3 i3 in the next store.
                    Access::store (out + i, _mm_unpacklo_ps (re, im));
                    Access::store (out + i + 4, _mm_unpackhi_ps (re, im));
                }
                else
                {
                    Access::store (out + i, re);
                    Access::store (out + i + 4, im);
                }
            }
        }
    }

    template <class Access>
    void scatterMode (float* dst, const float* tile, int stride, int rows, int cols, int mode)
    {
        if (mode == 1)
            scatter<Access, true> (dst, tile, stride, rows, cols);
        else
            scatter<Access, false> (dst, tile, stride, rows, cols);
    }
} // namespace

void gatherTile_SSE2 (const float* src, float* tile, int stride, int rows, int cols)
{
    if (isAligned16 (src))
        gather<AlignedAccess> (src, tile, stride, rows, cols);
    else
        gather<UnalignedAccess> (src, tile, stride, rows, cols);
}

void scatterTile_SSE2 (float* dst, const float* tile, int stride, int rows, int cols, int mode)
{
    if (isAligned16 (dst))
        scatterMode<AlignedAccess> (dst, tile, stride, rows, cols, mode);
    else
        scatterMode<UnalignedAccess> (dst, tile, stride, rows, cols, mode);
}

} // namespace Quellmark::Fft
