// Built for the AVX instruction set (fft/CMakeLists.txt): run only behind its column.

#include "fft/avx/vector/AvxVectorHelperBodies.h"

namespace Quellmark::Fft
{
namespace
{
using namespace AvxVectorHelpers;
namespace Paths = AvxVectorHelperPaths;

void store32Zero (uint8_t* p) { _mm256_storeu_ps (reinterpret_cast<float*> (p), _mm256_setzero_ps()); }

// Pieces of 128, 64, 32, 16, 8, 4, 2 and 1 bytes from the front, as the bits of bytes (< 256) say.
void zeroByPieces (uint8_t* p, int64_t bytes)
{
    // Each set bit of bytes from 128 down to 32 becomes that many bytes of 32-byte stores: for 200
    // = 128 + 64 + 8 that is four stores, then two, and the last 8 bytes go to zeroSmallPieces.
    for (int64_t piece = 128; piece >= 32; piece /= 2)
        if ((bytes & piece) != 0)
        {
            for (int64_t offset = 0; offset < piece; offset += 32)
                store32Zero (p + offset);
            p += piece;
        }
    if ((bytes & 16) != 0)
    {
        _mm_storeu_ps (reinterpret_cast<float*> (p), _mm_setzero_ps());
        p += 16;
    }
    zeroSmallPieces (p, bytes & 15);
}

// From the end: the last 64 bytes unaligned when the length is no multiple of 64, then
// aligned 64-byte blocks down to the (32-byte aligned) start.
void zeroFromTheEnd (uint8_t* p, int64_t bytes)
{
    // Needs bytes >= 64 and p on a 16-byte boundary; the unaligned last 64 bytes may overlap the
    // aligned blocks, and the overlap only rewrites zeros. For 40010 bytes, offsets 39946 to 40009
    // are cleared first, then 625 blocks from offset 39936 down to 0.
    if ((bytes & 63) != 0)
    {
        store32Zero (p + bytes - 64);
        store32Zero (p + bytes - 32);
        bytes &= ~int64_t (63);
    }
    const __m128 zero = _mm_setzero_ps();
    for (int64_t block = bytes - 64; block >= 0; block -= 64)
        for (int offset = 0; offset < 64; offset += 16)
            _mm_store_ps (reinterpret_cast<float*> (p + block + offset), zero);
}

void zeroHeadBy16 (uint8_t* p)
{
    for (int offset = 0; offset < 64; offset += 16)
        _mm_storeu_ps (reinterpret_cast<float*> (p + offset), _mm_setzero_ps());
}

// Single floats up to the first 32-byte boundary, 16-float blocks, then single floats for the
// rest. At an address 8 past a boundary with n = 100 that is 6 floats, 5 blocks and 14 floats;
// addresses off a 4-byte boundary, or runs too short for one block after the head, go float by
// float.
void multiplyAligned (float c, float* data, int32_t n)
{
    const auto address = addressOf (data);
    if (Paths::scaleForm_AVX (address, n) == Paths::ScaleForm::FloatByFloat)
        return scaleFloatByFloat (c, reinterpret_cast<uint8_t*> (data), n);
    const int64_t head = Paths::headFloats (address);
    const int64_t blocks = (n - head) / 16;
    scaleFloatByFloat (c, reinterpret_cast<uint8_t*> (data), head);
    scaleBlocksOf16 (_mm256_set1_ps (c), data + head, blocks);
    scaleFloatByFloat (c, reinterpret_cast<uint8_t*> (data + head + 16 * blocks), n - head - 16 * blocks);
}

// Sets the string moves' direction flag to forward for the call, and back as it was.
class ForwardStringMoves
{
public:
    // Bit 10 of RFLAGS is the direction flag; while it is set, rep movs runs backwards, so it is
    // cleared for this object's lifetime and set again by the destructor.
    ForwardStringMoves() : wasBackward ((__builtin_ia32_readeflags_u64() & (1u << 10)) != 0)
    {
        if (wasBackward)
            __asm__ volatile ("cld");
    }
    ~ForwardStringMoves()
    {
        if (wasBackward)
            __asm__ volatile ("std");
    }
    ForwardStringMoves (const ForwardStringMoves&) = delete;
    ForwardStringMoves& operator= (const ForwardStringMoves&) = delete;

private:
    bool wasBackward;
};

void moveBytes (const uint8_t*& s, uint8_t*& d, int64_t count)
{
    // The constraints place s, d and count in RSI, RDI and RCX and write back the advanced
    // pointers, so the next move continues where this one ended.
    __asm__ volatile ("rep movsb" : "+S"(s), "+D"(d), "+c"(count) : : "memory");
}

void moveWords (const uint8_t*& s, uint8_t*& d, int64_t count)
{
    __asm__ volatile ("rep movsw" : "+S"(s), "+D"(d), "+c"(count) : : "memory");
}

void moveDoubleWords (const uint8_t*& s, uint8_t*& d, int64_t count)
{
    __asm__ volatile ("rep movsl" : "+S"(s), "+D"(d), "+c"(count) : : "memory");
}
} // namespace

// Below 256 bytes only pieces are written. Otherwise one unaligned 32-byte store covers the bytes
// up to the first 32-byte boundary (25 of them at an address 7 past one), and the rest is zeroed
// from that boundary with aligned stores.
void* zeroFillKernel_AVX (void* destination, int32_t n)
{
    auto* p = static_cast<uint8_t*> (destination);
    int64_t bytes = n;
    if (bytes < 256)
    {
        zeroByPieces (p, bytes);
        return destination;
    }
    if (const int64_t head = distanceToBoundary (p, 32); head != 0)
    {
        store32Zero (p);
        p += head;
        bytes -= head;
    }
    // From 32 KB of aligned length on, the fill runs backwards from the end with 16-byte stores;
    // below that, 256-byte rounds of aligned 32-byte stores, then pieces.
    if (bytes >= 0x8000)
    {
        zeroFromTheEnd (p, bytes);
        return destination;
    }
    const __m256 zero = _mm256_setzero_ps();
    for (; bytes >= 256; bytes -= 256, p += 256)
        for (int offset = 0; offset < 256; offset += 32)
            _mm256_store_ps (reinterpret_cast<float*> (p + offset), zero);
    zeroByPieces (p, bytes);
    return destination;
}

void zeroFillStreaming_AVX (void* p, int64_t bytes) { streamZero (p, bytes, zeroHeadBy16); }

void* zeroFillLargeKernel_AVX (void* p, int32_t bytes) { return zeroLargeBlock (p, bytes, zeroFillStreaming_AVX); }

FftStatus zeroFill_AVX (void* p, int32_t bytes) { return zeroFillWith (p, bytes, zeroFillLargeKernel_AVX); }

// n <= 0 becomes 0 bytes, which zeroFillWith rejects with FftStatusBadLength; the float count is
// multiplied in 64 bits.
FftStatus zeroFloats_AVX (float* p, int32_t n) { return zeroFillWith (p, n <= 0 ? 0 : 4 * int64_t (n), zeroFillLargeKernel_AVX); }

FftStatus multiplyByConstantInPlace_AVX (float c, float* data, int32_t n)
{
    return multiplyByConstantWith (c, data, n, zeroFloats_AVX, multiplyAligned);
}

void* copyByteBlockKernel_AVX (const void* src, void* dst, int32_t n)
{
    auto* s = static_cast<const uint8_t*> (src);
    auto* d = static_cast<uint8_t*> (dst);
    int64_t bytes = n;
    for (; bytes >= 64; bytes -= 64, s += 64, d += 64)
        for (int offset = 0; offset < 64; offset += 16)
            _mm_storeu_ps (reinterpret_cast<float*> (d + offset), _mm_loadu_ps (reinterpret_cast<const float*> (s + offset)));
    for (int64_t piece = 32; piece >= 16; piece /= 2)
        if ((bytes & piece) != 0)
        {
            for (int64_t offset = 0; offset < piece; offset += 16)
                _mm_storeu_ps (reinterpret_cast<float*> (d + offset), _mm_loadu_ps (reinterpret_cast<const float*> (s + offset)));
            s += piece;
            d += piece;
        }
    copySmallPieces (s, d, bytes & 15);
    return dst;
}

void copyByteBlockLargeKernel_AVX (const void* src, void* dst, int32_t n)
{
    const ForwardStringMoves forward;
    auto* s = static_cast<const uint8_t*> (src);
    auto* d = static_cast<uint8_t*> (dst);
    int64_t bytes = n;
    // Example: src 0x1001 and dst 0x1003 differ only in bit 1, so the width is 2; head is 1, one
    // byte brings both to even addresses, and the rest moves as 16-bit words with a possible last
    // byte.
    const int width = AvxVectorHelperPaths::stringMoveWidth (addressOf (s), addressOf (d));
    if (width == 1)
        return moveBytes (s, d, bytes);

    // Same address parity: single bytes, then 16-bit words, up to the element's boundary.
    const int64_t head = distanceToBoundary (d, uintptr_t (width));
    if ((head & 1) != 0)
        moveBytes (s, d, 1);
    if ((head & 2) != 0)
        moveWords (s, d, 1);
    bytes -= head;
    if (width == 2)
        moveWords (s, d, bytes / 2);
    else
        moveDoubleWords (s, d, bytes / 4);
    const int64_t rest = bytes % width;
    if ((rest & 2) != 0)
        moveWords (s, d, 1);
    if ((rest & 1) != 0)
        moveBytes (s, d, 1);
}

FftStatus copyByteBlock_AVX (const void* src, void* dst, int32_t bytes)
{
    return copyByteBlockWith (src, dst, bytes, copyByteBlockKernel_AVX);
}

} // namespace Quellmark::Fft
