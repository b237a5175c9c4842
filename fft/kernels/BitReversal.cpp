#include "fft/kernels/BitReversal.h"

#include "fft/Align.h"

#include <emmintrin.h>

#include <cstring>

namespace Quellmark::Fft
{
namespace
{
    // Two neighbouring elements in one register.
    struct AlignedPairs
    {
        static __m128d load (const float* p) { return _mm_castps_pd (_mm_load_ps (p)); }
        static void store (float* p, __m128d v) { _mm_store_ps (p, _mm_castpd_ps (v)); }
    };

    struct UnalignedPairs
    {
        static __m128d load (const float* p) { return _mm_castps_pd (_mm_loadu_ps (p)); }
        static void store (float* p, __m128d v) { _mm_storeu_ps (p, _mm_castpd_ps (v)); }
    };

    void swapElements (float* data, int a, int b)
    {
        uint64_t x, y;
        std::memcpy (&x, data + 2 * a, 8);
        std::memcpy (&y, data + 2 * b, 8);
        std::memcpy (data + 2 * a, &y, 8);
        std::memcpy (data + 2 * b, &x, 8);
    }

    // The 16 elements of one chunk: four elements of each quarter, as two pairs per quarter.
    struct Chunk
    {
        __m128d pair[4][2];
    };

    // Element (quarter q, lane l) moves to (quarter r2(l), lane r2(q)), r2 swapping the two
    // bits of a 2-bit index: a 4 x 4 transpose with rows and columns in the order 0, 2, 1, 3.
    inline Chunk transposed (const Chunk& c)
    {
        Chunk t;
        for (int half = 0; half < 2; ++half)
        {
            // Source lane 2 half goes to quarter half, lane 2 half + 1 to quarter half + 2; in
            // each, the lanes take the elements of quarters 0, 2, 1, 3.
            const int low = half, high = half + 2;
            t.pair[low][0] = _mm_unpacklo_pd (c.pair[0][half], c.pair[2][half]);
            t.pair[low][1] = _mm_unpacklo_pd (c.pair[1][half], c.pair[3][half]);
            t.pair[high][0] = _mm_unpackhi_pd (c.pair[0][half], c.pair[2][half]);
            t.pair[high][1] = _mm_unpackhi_pd (c.pair[1][half], c.pair[3][half]);
        }
        return t;
    }

    template <class Access>
    inline Chunk loadChunk (const float* data, int64_t quarterFloats, int64_t chunk)
    {
        Chunk c;
        for (int q = 0; q < 4; ++q)
        {
            const float* p = data + q * quarterFloats + 8 * chunk;
            c.pair[q][0] = Access::load (p);
            c.pair[q][1] = Access::load (p + 4);
        }
        return c;
    }

    template <class Access>
    inline void storeChunk (float* data, int64_t quarterFloats, int64_t chunk, const Chunk& c)
    {
        for (int q = 0; q < 4; ++q)
        {
            float* p = data + q * quarterFloats + 8 * chunk;
            Access::store (p, c.pair[q][0]);
            Access::store (p + 4, c.pair[q][1]);
        }
    }

    // Chunk c of the quarters goes, transposed, to chunk rev(c) = table[c] / 8.
    template <class Access>
    void reverseInPlace (float* data, int n, const int32_t* table)
    {
        const int64_t quarterFloats = n / 2;
        for (int64_t c = n / 16 - 1; c >= 0; --c)
        {
            const int64_t p = table[c] / 8;
            if (p < c)
                continue; // exchanged when p came up
            const Chunk mine = loadChunk<Access> (data, quarterFloats, c);
            if (p > c)
            {
                const Chunk partner = loadChunk<Access> (data, quarterFloats, p);
                storeChunk<Access> (data, quarterFloats, c, transposed (partner));
            }
            storeChunk<Access> (data, quarterFloats, p, transposed (mine));
        }
    }

    template <class Access>
    void reverseCopy (const float* src, float* dst, int n, const int32_t* table)
    {
        const int64_t quarterFloats = n / 2;
        // Sequential reads while the whole array fits the cache, sequential writes above.
        if (n <= 32768)
            for (int64_t c = n / 16 - 1; c >= 0; --c)
                storeChunk<Access> (dst, quarterFloats, table[c] / 8, transposed (loadChunk<Access> (src, quarterFloats, c)));
        else
            for (int64_t c = 0; c < n / 16; ++c)
                storeChunk<Access> (dst, quarterFloats, c, transposed (loadChunk<Access> (src, quarterFloats, table[c] / 8)));
    }

    // Positions 2i, 2i + 1 (pair a) and n/2 + 2i, n/2 + 2i + 1 (pair b) become
    // (old 2i, old n/2 + 2i) and (old 2i + 1, old n/2 + 2i + 1).
    inline void splitPairs (__m128d a, __m128d b, __m128d& low, __m128d& high)
    {
        low = _mm_unpacklo_pd (a, b);
        high = _mm_unpackhi_pd (a, b);
    }

    template <class Access>
    void reverseTile (float* tile, int n, const int32_t* table)
    {
        const int64_t halfFloats = n; // n/2 elements
        const int32_t* entry = table;
        for (; entry[0] > 0; entry += 2)
        {
            float* p = tile + entry[0];
            float* q = tile + entry[1];
            const __m128d p0 = Access::load (p), p1 = Access::load (p + halfFloats);
            const __m128d q0 = Access::load (q), q1 = Access::load (q + halfFloats);
            __m128d low, high;
            splitPairs (q0, q1, low, high);
            Access::store (p, low);
            Access::store (p + halfFloats, high);
            splitPairs (p0, p1, low, high);
            Access::store (q, low);
            Access::store (q + halfFloats, high);
        }
        // The 0 that ended the pairs is the first self-reversed group; the list ends at the next 0.
        do
        {
            float* p = tile + *entry;
            __m128d low, high;
            splitPairs (Access::load (p), Access::load (p + halfFloats), low, high);
            Access::store (p, low);
            Access::store (p + halfFloats, high);
        } while (*++entry != 0);
    }
} // namespace

void bitReverseInPlace_SSE2 (float* data, int n, const int32_t* table)
{
    if (n == 8)
    {
        swapElements (data, 1, 4);
        swapElements (data, 3, 6);
        return;
    }
    if (isAligned16 (data))
        reverseInPlace<AlignedPairs> (data, n, table);
    else
        reverseInPlace<UnalignedPairs> (data, n, table);
}

void bitReverseCopy_SSE2 (const float* src, float* dst, int n, const int32_t* table)
{
    if (n == 8)
    {
        static constexpr int reversed3[8] = { 0, 4, 2, 6, 1, 5, 3, 7 };
        for (int i = 0; i < 8; ++i)
            std::memcpy (dst + 2 * i, src + 2 * reversed3[i], 8);
        return;
    }
    if (isAligned16 (src) && isAligned16 (dst))
        reverseCopy<AlignedPairs> (src, dst, n, table);
    else
        reverseCopy<UnalignedPairs> (src, dst, n, table);
}

void bitReverseBlock_SSE2 (float* tile, int n, const int32_t* inTileTable)
{
    if (n < 4)
        return;
    if (isAligned16 (tile))
        reverseTile<AlignedPairs> (tile, n, inTileTable);
    else
        reverseTile<UnalignedPairs> (tile, n, inTileTable);
}

} // namespace Quellmark::Fft
