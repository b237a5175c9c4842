// Built for the SSSE3 instruction set (fft/CMakeLists.txt): run only behind its column and
// the columns of the classes that lend its routines (SSE4.1, Atom).

#include "fft/classes/LargeCacheDescriptors.h"
#include "fft/sse/vector/SseVectorHelperBodies.h"

#include <tmmintrin.h>

namespace Quellmark::Fft
{
namespace
{
using namespace SseVectorHelpers;

bool isAligned16 (const uint8_t* p) { return addressOf (p) % 16u == 0; }

//==============================================================================
// Zero fill

// Below 16 bytes: two overlapping 8-byte or 4-byte stores, or single bytes.
void zeroSmall (uint8_t* d, int64_t bytes)
{
    // From 4 bytes up, two stores of one width cover the range, the second ending at the last byte
    // and overlapping the first; e.g. 13 bytes zero 0..7 and 5..12. Exactly 8 bytes need only the
    // second store. This holds up to 16 bytes, and every caller passes fewer.
    if (bytes >= 4)
    {
        const int64_t piece = bytes >= 8 ? 8 : 4;
        if (bytes > piece)
            zero (d, piece);
        zero (d + bytes - piece, piece);
        return;
    }
    for (int64_t i = 0; i < bytes; ++i)
        d[i] = 0;
}

// From a 16-byte boundary: 64-byte blocks, 16-byte pieces, then the small stores.
void zeroFromBoundary (uint8_t* d, int64_t bytes)
{
    const __m128 zeros = _mm_setzero_ps();
    for (; bytes >= 64; bytes -= 64, d += 64)
        for (int offset = 0; offset < 64; offset += 16)
            _mm_store_ps (reinterpret_cast<float*> (d + offset), zeros);
    for (; bytes >= 16; bytes -= 16, d += 16)
        _mm_store_ps (reinterpret_cast<float*> (d), zeros);
    zeroSmall (d, bytes);
}

void zeroStreaming (uint8_t* d, int64_t bytes)
{
    for (; bytes >= 16; bytes -= 16, d += 16)
        _mm_stream_ps (reinterpret_cast<float*> (d), _mm_setzero_ps());
    _mm_sfence();
    zeroSmall (d, bytes);
}

//==============================================================================
// Copy

// Below 64 bytes: pieces of 32, 16, 8 and 4 bytes as the bits of the length say, from the
// front, then the last 1 to 3 bytes from the highest down.
void copySmall (const uint8_t* s, uint8_t* d, int64_t bytes)
{
    // E.g. 45 bytes: 32 and 8 go in 8-byte moves, 4 in one 4-byte move, then the last byte.
    for (int64_t piece = 32; piece >= 4; piece /= 2)
        if ((bytes & piece) != 0)
        {
            for (int64_t offset = 0; offset < piece; offset += 8)
                move (d + offset, s + offset, piece == 4 ? 4 : 8);
            s += piece;
            d += piece;
        }
    for (int64_t i = (bytes & 3) - 1; i >= 0; --i)
        d[i] = s[i];
}

inline __m128 load16 (const uint8_t* p) { return _mm_load_ps (reinterpret_cast<const float*> (p)); }
inline __m128 loadu16 (const uint8_t* p) { return _mm_loadu_ps (reinterpret_cast<const float*> (p)); }
inline void store16 (uint8_t* p, __m128 v) { _mm_store_ps (reinterpret_cast<float*> (p), v); }

// Pieces taken off the front or, backwards, off the end; 16 bytes and more move aligned.
void movePiece (uint8_t* d, const uint8_t* s, int64_t bytes)
{
    // Pieces under 16 bytes go through move; larger ones are whole multiples of 16 and need both
    // pointers on a 16-byte boundary.
    if (bytes < 16)
        return move (d, s, bytes);
    for (int64_t offset = 0; offset < bytes; offset += 16)
        store16 (d + offset, load16 (s + offset));
}

// Both on a 16-byte boundary, the direction chosen against 4 KB aliasing.
void alignedCopy (const uint8_t* s, uint8_t* d, int64_t bytes)
{
    if (SseVectorHelperPaths::alignedCopyRunsForward (addressOf (s), addressOf (d)))
    {
        // Forward: whole 64-byte blocks, then the remaining bits from 32 down, so each 32- and
        // 16-byte piece still starts on a boundary.
        for (; bytes >= 64; bytes -= 64, s += 64, d += 64)
            movePiece (d, s, 64);
        for (int64_t piece = 32; piece >= 1; piece /= 2)
            if ((bytes & piece) != 0)
            {
                movePiece (d, s, piece);
                s += piece;
                d += piece;
            }
        return;
    }
    // Backward: the small pieces come off the end first, from 1 byte up. This leaves end on a
    // 16-byte boundary before the 16 and 32 pieces, and then a multiple of 64 past d, so the block
    // loop stops exactly at d.
    const uint8_t* sourceEnd = s + bytes;
    uint8_t* end = d + bytes;
    for (int64_t piece = 1; piece <= 32; piece *= 2)
        if ((bytes & piece) != 0)
        {
            sourceEnd -= piece;
            end -= piece;
            movePiece (end, sourceEnd, piece);
        }
    for (; end > d; end -= 64, sourceEnd -= 64)
        movePiece (end - 64, sourceEnd - 64, 64);
}

// A source 4, 8 or 12 bytes off its boundary: aligned loads joined by the byte shift.
template <int shift>
void copyShifted (const uint8_t*& s, uint8_t*& d, int64_t& bytes)
{
    // base is the 16-byte boundary shift bytes below s, so every load below is aligned; each
    // alignr yields the 16 source bytes that start shift bytes into previous.
    const uint8_t* base = s - shift;
    __m128i previous = _mm_load_si128 (reinterpret_cast<const __m128i*> (base));
    // Requiring 80 rather than 64 keeps the last aligned load, which ends at s + 80 - shift,
    // inside the remaining source; fewer than 80 bytes are left.
    for (; bytes >= 80; bytes -= 64, base += 64, d += 64)
        for (int offset = 16; offset <= 64; offset += 16)
        {
            const __m128i next = _mm_load_si128 (reinterpret_cast<const __m128i*> (base + offset));
            // With shift 4, alignr joins bytes 4 to 15 of previous and 0 to 3 of next, giving the
            // 16 bytes from s + offset - 16.
            _mm_store_si128 (reinterpret_cast<__m128i*> (d + offset - 16), _mm_alignr_epi8 (next, previous, shift));
            previous = next;
        }
    // base moved in step with d; s is put back at the unaligned position that the next copy
    // continues from.
    s = base + shift;
}

// The destination on a 16-byte boundary, the source not.
void shiftedCopy (const uint8_t* s, uint8_t* d, int64_t bytes)
{
    const auto sourceOffset = addressOf (s) % 16u;
    // Offsets that are not a multiple of 4, e.g. 5, take plain unaligned loads in 64-byte blocks.
    if (sourceOffset % 4u != 0)
    {
        for (; bytes >= 64; bytes -= 64, s += 64, d += 64)
            for (int offset = 0; offset < 64; offset += 16)
                store16 (d + offset, loadu16 (s + offset));
        return copySmall (s, d, bytes);
    }
    // The first 16 bytes go by an unaligned load. Afterwards s - shift lies inside them, so
    // copyShifted's first aligned load starts within the source.
    store16 (d, loadu16 (s));
    s += 16;
    d += 16;
    bytes -= 16;
    if (sourceOffset == 4)
        copyShifted<4> (s, d, bytes);
    else if (sourceOffset == 8)
        copyShifted<8> (s, d, bytes);
    else
        copyShifted<12> (s, d, bytes);
    // copyShifted leaves fewer than 80 bytes, and one more 64-byte block brings them below 64 for
    // copySmall. E.g. offset 8 and 200 bytes: 16 bytes first, two rounds of 64 in copyShifted,
    // then 56 bytes for copySmall.
    if (bytes >= 64)
    {
        for (int offset = 0; offset < 64; offset += 16)
            store16 (d + offset, loadu16 (s + offset));
        s += 64;
        d += 64;
        bytes -= 64;
    }
    copySmall (s, d, bytes);
}

// Each 256 KB of the source is touched line by line first, then streamed past the cache.
void touchLines (const uint8_t* s, int64_t bytes)
{
    // volatile keeps the otherwise unused reads, one per 64 bytes.
    const volatile uint8_t* source = s;
    for (int64_t offset = 0; offset < bytes; offset += 64)
        (void) source[offset];
}

void streamingCopy (const uint8_t* s, uint8_t* d, int64_t bytes)
{
    constexpr int64_t chunk = 0x40000;
    const auto streamPieces = [] (const uint8_t* from, uint8_t* to, int64_t pieces) {
        for (int64_t i = 0; i < pieces; ++i)
            _mm_stream_ps (reinterpret_cast<float*> (to + 16 * i), loadu16 (from + 16 * i));
    };
    for (; bytes >= chunk; bytes -= chunk, s += chunk, d += chunk)
    {
        touchLines (s, chunk);
        streamPieces (s, d, chunk / 16);
    }
    if (bytes == 0)
        return _mm_sfence();
    const volatile uint8_t* source = s;
    // The tail is touched from its last line down, and with fewer than 64 bytes nothing is
    // touched. E.g. 300 bytes: offsets 236, 172, 108 and 44 are touched, then 18 pieces are
    // streamed and 12 bytes go by copySmall.
    for (int64_t offset = bytes - 64; offset >= 0; offset -= 64)
        (void) source[offset];
    streamPieces (s, d, bytes / 16);
    _mm_sfence();
    const int64_t done = bytes & ~int64_t (15);
    copySmall (s + done, d + done, bytes - done);
}
} // namespace

void* zeroFillKernelAsking_SSSE3 (void* destination, int32_t n, const CpuidSource& processor)
{
    auto* d = static_cast<uint8_t*> (destination);
    int64_t bytes = n;
    if (bytes < 16)
    {
        zeroSmall (d, bytes);
        return destination;
    }
    // The head's bits are zeroed 1, 2, 4 and 8 bytes at a time. The aligned and streamed stores
    // after this need d on a 16-byte boundary.
    if (const int64_t head = SseVectorHelperPaths::headBytes (addressOf (d)); head != 0)
    {
        for (int64_t piece = 1; piece <= 8; piece *= 2)
            if ((head & piece) != 0)
            {
                zero (d, piece);
                d += piece;
            }
        bytes -= head;
    }
    // The cache size is asked for only past the threshold; the test is given the original
    // destination and n.
    if (bytes > SseVectorHelperPaths::largestZeroFillNotAsking
        && SseVectorHelperPaths::zeroFillStreams (addressOf (destination), n, askLargeCacheBytes (processor)))
        zeroStreaming (d, bytes);
    else
        zeroFromBoundary (d, bytes);
    return destination;
}

void* zeroFillKernel_SSSE3 (void* p, int32_t bytes) { return zeroFillKernelAsking_SSSE3 (p, bytes, hardwareCpuidSource()); }

FftStatus zeroFill_SSSE3 (void* p, int32_t bytes) { return zeroFillWith (p, bytes, zeroFillKernel_SSSE3); }

FftStatus zeroFloats_SSSE3 (float* p, int32_t n) { return zeroFloatsWith (p, n, zeroFillKernel_SSSE3); }

void multiplyByConstantKernel_SSSE3 (float c, float* data, int32_t n) { multiply (c, data, n); }

FftStatus multiplyByConstantInPlace_SSSE3 (float c, float* data, int32_t n)
{
    return multiplyByConstantWith (c, data, n, zeroFloats_SSSE3, multiplyByConstantKernel_SSSE3);
}

void* copyByteBlockKernelAsking_SSSE3 (const void* source, void* destination, int32_t n, const CpuidSource& processor)
{
    const auto* s = static_cast<const uint8_t*> (source);
    auto* d = static_cast<uint8_t*> (destination);
    int64_t bytes = n;
    if (bytes < 64)
    {
        copySmall (s, d, bytes);
        return destination;
    }
    if (const int64_t head = SseVectorHelperPaths::headBytes (addressOf (d)); head != 0)
    {
        // One unaligned 16-byte store covers the head; with at least 64 bytes it never runs past
        // the end.
        _mm_storeu_ps (reinterpret_cast<float*> (d), loadu16 (s)); // the bytes between are copied twice
        s += head;
        d += head;
        bytes -= head;
        if (bytes < 64)
        {
            copySmall (s, d, bytes);
            return destination;
        }
        // A source aligned by the same step goes straight to alignedCopy and skips the streaming
        // test.
        if (isAligned16 (s))
        {
            alignedCopy (s, d, bytes);
            return destination;
        }
    }
    // Reached both when there was no head and when the head left the source unaligned.
    if (bytes >= SseVectorHelperPaths::smallestCopyAsking_SSSE3
        && SseVectorHelperPaths::copyStreams_SSSE3 (addressOf (source), addressOf (destination), n,
                                                    askLargeCacheBytes (processor)))
        streamingCopy (s, d, bytes);
    else if (isAligned16 (s))
        alignedCopy (s, d, bytes);
    else
        shiftedCopy (s, d, bytes);
    return destination;
}

void* copyByteBlockKernel_SSSE3 (const void* src, void* dst, int32_t bytes)
{
    return copyByteBlockKernelAsking_SSSE3 (src, dst, bytes, hardwareCpuidSource());
}

FftStatus copyByteBlock_SSSE3 (const void* src, void* dst, int32_t bytes)
{
    return copyByteBlockWith (src, dst, bytes, copyByteBlockKernel_SSSE3);
}

} // namespace Quellmark::Fft
