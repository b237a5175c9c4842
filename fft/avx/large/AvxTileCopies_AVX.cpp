// Built for the AVX instruction set (fft/CMakeLists.txt): run only behind the AVX and AVX2
// columns.

#include "fft/avx/large/AvxLargeFft.h"

#include "fft/avx/AvxRadix4Passes.h"

#include <immintrin.h>

namespace Quellmark::Fft
{
namespace
{
    // Row offsets in floats reach 2^29 and more at the largest orders.
    inline int64_t rowFloats (int row, int stride) { return 2 * int64_t (row) * stride; }

    // Copies a contiguous tile of rows × 2·cols floats out to rows 2·stride floats apart. Each
    // step moves 16 floats, one octet of eight complex values, so cols must be a multiple of 8.
    // interleave picks storeInterleaved over a plain storeOctet.
    template <bool interleave>
    void scatter (float* dst, const float* tile, int stride, int rows, int cols)
    {
        for (int r = 0; r < rows; ++r, tile += 2 * cols)
        {
            // The offset is formed in 64 bits before the add, so row × stride never wraps in int.
            float* out = dst + rowFloats (r, stride);
            for (int i = 0; i < 2 * cols; i += 16)
            {
                const AvxRadix4::Octet octet = AvxRadix4::loadOctet (tile + i);
                if constexpr (interleave)
                    AvxRadix4::storeInterleaved (out + i, octet);
                else
                    AvxRadix4::storeOctet (out + i, octet);
            }
        }
    }
} // namespace

// The reverse copy: row r of 2·cols floats at src + 2·r·stride goes to the tile's row r, packed
// with no gap. Each step moves 32 floats, 16 complex values, so cols must be a multiple of 16;
// with cols 64 that is four steps a row. Loads and stores are unaligned, so neither side needs
// alignment.
void gatherTile_AVX (const float* src, float* tile, int stride, int rows, int cols)
{
    for (int r = 0; r < rows; ++r, tile += 2 * cols)
    {
        const float* in = src + rowFloats (r, stride);
        for (int i = 0; i < 2 * cols; i += 32)
        {
            const __m256 a = _mm256_loadu_ps (in + i), b = _mm256_loadu_ps (in + i + 8);
            const __m256 c = _mm256_loadu_ps (in + i + 16), d = _mm256_loadu_ps (in + i + 24);
            _mm256_storeu_ps (tile + i, a);
            _mm256_storeu_ps (tile + i + 8, b);
            _mm256_storeu_ps (tile + i + 16, c);
            _mm256_storeu_ps (tile + i + 24, d);
        }
    }
}

// Only mode 1 interleaves; every other value keeps the tile's own order.
void scatterTile_AVX (float* dst, const float* tile, int stride, int rows, int cols, int mode)
{
    if (mode == 1)
        scatter<true> (dst, tile, stride, rows, cols);
    else
        scatter<false> (dst, tile, stride, rows, cols);
}

} // namespace Quellmark::Fft
