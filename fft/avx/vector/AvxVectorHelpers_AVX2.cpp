// Built for the AVX2 instruction set (fft/CMakeLists.txt): run only behind its column.

#include "fft/avx/vector/AvxVectorHelperBodies.h"

namespace Quellmark::Fft
{
namespace
{
using namespace AvxVectorHelpers;
namespace Paths = AvxVectorHelperPaths;

// The head for streamZero: 64 zero bytes written by two unaligned 32-byte stores.
void zeroHeadBy32 (uint8_t* p)
{
    _mm256_storeu_ps (reinterpret_cast<float*> (p), _mm256_setzero_ps());
    _mm256_storeu_ps (reinterpret_cast<float*> (p + 32), _mm256_setzero_ps());
}

// Eight floats at a time, then one by one.
void scaleRest (float c, float* data, int64_t count)
{
    const __m256 factor = _mm256_set1_ps (c);
    for (; count >= 8; count -= 8, data += 8)
        _mm256_storeu_ps (data, _mm256_mul_ps (_mm256_loadu_ps (data), factor));
    scaleFloatByFloat (c, reinterpret_cast<uint8_t*> (data), count);
}

// At n = 24 the blocks start at the front with no head: one 16-float block, then one 8-float
// vector in scaleRest. At n = 100 on an address 8 past a 32-byte boundary: 6 single floats, 5
// blocks, then one vector and 6 single floats.
void multiplyInBlocks (float c, float* data, int32_t n)
{
    const auto address = addressOf (data);
    const auto form = Paths::scaleForm_AVX2 (address, n);
    if (form == Paths::ScaleForm::FloatByFloat)
        return scaleFloatByFloat (c, reinterpret_cast<uint8_t*> (data), n);
    const int64_t head = form == Paths::ScaleForm::AlignedBlocks ? Paths::headFloats (address) : 0;
    const int64_t blocks = (n - head) / 16;
    scaleFloatByFloat (c, reinterpret_cast<uint8_t*> (data), head);
    scaleBlocksOf16 (_mm256_set1_ps (c), data + head, blocks);
    scaleRest (c, data + head + 16 * blocks, n - head - 16 * blocks);
}

void copy32 (const uint8_t* s, uint8_t* d)
{
    _mm256_storeu_ps (reinterpret_cast<float*> (d), _mm256_loadu_ps (reinterpret_cast<const float*> (s)));
}

// 64-byte blocks over the length rounded down to 64; then 16-byte pieces and single bytes.
void copyInBlocks (const uint8_t* s, uint8_t* d, int64_t bytes)
{
    // All loads and stores are unaligned, so no alignment is needed; the byte loop at the end
    // takes the last 0 to 15 bytes.
    for (; bytes >= 64; bytes -= 64, s += 64, d += 64)
    {
        copy32 (s, d);
        copy32 (s + 32, d + 32);
    }
    for (; bytes >= 16; bytes -= 16, s += 16, d += 16)
        _mm_storeu_ps (reinterpret_cast<float*> (d), _mm_loadu_ps (reinterpret_cast<const float*> (s)));
    for (; bytes > 0; --bytes)
        *d++ = *s++;
}

// Pieces of 64, 32, 16, 8, 4, 2 and 1 bytes from the front, as the bits of bytes (< 128) say.
void copyByPieces (const uint8_t* s, uint8_t* d, int64_t bytes)
{
    // For 100 = 64 + 32 + 4 bytes: two 32-byte copies, one more, then 4 bytes through
    // copySmallPieces.
    for (int64_t piece = 64; piece >= 32; piece /= 2)
        if ((bytes & piece) != 0)
        {
            for (int64_t offset = 0; offset < piece; offset += 32)
                copy32 (s + offset, d + offset);
            s += piece;
            d += piece;
        }
    if ((bytes & 16) != 0)
    {
        _mm_storeu_ps (reinterpret_cast<float*> (d), _mm_loadu_ps (reinterpret_cast<const float*> (s)));
        s += 16;
        d += 16;
    }
    copySmallPieces (s, d, bytes & 15);
}
} // namespace

void zeroFillStreaming_AVX2 (void* p, int64_t bytes) { streamZero (p, bytes, zeroHeadBy32); }

void* zeroFillLargeKernel_AVX2 (void* p, int32_t bytes) { return zeroLargeBlock (p, bytes, zeroFillStreaming_AVX2); }

FftStatus zeroFill_AVX2 (void* p, int32_t bytes) { return zeroFillWith (p, bytes, zeroFillLargeKernel_AVX2); }

// As in the AVX version, n <= 0 becomes a length of 0 that zeroFillWith rejects, and the byte
// count is taken in 64 bits.
FftStatus zeroFloats_AVX2 (float* p, int32_t n) { return zeroFillWith (p, n <= 0 ? 0 : 4 * int64_t (n), zeroFillLargeKernel_AVX2); }

FftStatus multiplyByConstantInPlace_AVX2 (float c, float* data, int32_t n)
{
    // Constants 1 and 0 never reach multiplyInBlocks; 0 zeroes the floats through zeroFloats_AVX2.
    return multiplyByConstantWith (c, data, n, zeroFloats_AVX2, multiplyInBlocks);
}

// Below 128 bytes copyByPieces, up to 224 copyInBlocks from the front, and above that single bytes
// first bring the destination to a 32-byte boundary. For 300 bytes to an address 20 past one: 12
// bytes one by one, then four 64-byte blocks and two 16-byte pieces.
void copyByteBlockKernel_AVX2 (const void* src, void* dst, int32_t n)
{
    auto* s = static_cast<const uint8_t*> (src);
    auto* d = static_cast<uint8_t*> (dst);
    int64_t bytes = n;
    switch (Paths::smallCopyForm_AVX2 (bytes))
    {
        case Paths::SmallCopyForm::Pieces: copyByPieces (s, d, bytes); return;
        case Paths::SmallCopyForm::Blocks: copyInBlocks (s, d, bytes); return;
        case Paths::SmallCopyForm::AlignedBlocks: break;
    }
    // Single bytes up to a 32-byte boundary of the destination.
    for (int64_t head = distanceToBoundary (d, 32); head > 0; --head, --bytes)
        *d++ = *s++;
    copyInBlocks (s, d, bytes);
}

FftStatus copyByteBlock_AVX2 (const void* src, void* dst, int32_t bytes)
{
    return copyByteBlockWith (src, dst, bytes, copyByteBlockKernel_AVX2);
}

} // namespace Quellmark::Fft
