// Built for the Atom class's instruction set (fft/CMakeLists.txt): run only behind its column.

#include "fft/classes/LargeCacheDescriptors.h"
#include "fft/sse/vector/SseVectorHelperBodies.h"

namespace Quellmark::Fft
{
namespace
{
using namespace SseVectorHelpers;

// 16 bytes as two 8-byte halves, from any address.
inline __m128 loadHalves (const uint8_t* p)
{
    // Two 8-byte loads fill the low and high halves of a zeroed register, so p needs no alignment.
    const __m128 low = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (p));
    return _mm_loadh_pi (low, reinterpret_cast<const __m64*> (p + 8));
}

// An aligned store: every caller here passes a destination already on a 16-byte boundary.
inline void store16 (uint8_t* p, __m128 v) { _mm_store_ps (reinterpret_cast<float*> (p), v); }

// Below 16 bytes: an 8-byte and a 4-byte piece as the bits of the length say, from the front,
// then the last 1 to 3 bytes from the highest down.
void copySmall (const uint8_t* s, uint8_t* d, int64_t bytes)
{
    // Bits 8 and 4 of the length pick the pieces; e.g. 13 bytes move as 8, then 4, then one single
    // byte.
    for (int64_t piece = 8; piece >= 4; piece /= 2)
        if ((bytes & piece) != 0)
        {
            move (d, s, piece);
            s += piece;
            d += piece;
        }
    // With bytes & 3 equal to 0 the loop starts at -1 and copies nothing.
    for (int64_t i = (bytes & 3) - 1; i >= 0; --i)
        d[i] = s[i];
}

// To a 16-byte boundary, below 128 bytes: pieces of 64, 32 and 16 bytes as the bits of the
// length say, then the small copy.
void copyToBoundary (const uint8_t* s, uint8_t* d, int64_t bytes)
{
    // Runs with fewer than 128 bytes left, so each piece is taken at most once. Each piece is a
    // multiple of 16, which keeps the destination aligned; e.g. 100 bytes go as 64 and 32, then 4
    // by copySmall.
    for (int64_t piece = 64; piece >= 16; piece /= 2)
        if ((bytes & piece) != 0)
        {
            for (int64_t offset = 0; offset < piece; offset += 16)
                store16 (d + offset, loadHalves (s + offset));
            s += piece;
            d += piece;
        }
    copySmall (s, d, bytes & 15);
}

// Advances the caller's pointers and count through the references and leaves fewer than 128 bytes;
// alignedSource chooses the load at compile time.
template <bool alignedSource>
void copyBlocksOf128 (const uint8_t*& s, uint8_t*& d, int64_t& bytes)
{
    for (; bytes >= 128; bytes -= 128, s += 128, d += 128)
        for (int offset = 0; offset < 128; offset += 16)
            store16 (d + offset, alignedSource ? _mm_load_ps (reinterpret_cast<const float*> (s + offset))
                                               : loadHalves (s + offset));
}

void streamingCopy (const uint8_t* s, uint8_t* d, int64_t bytes)
{
    for (; bytes >= 16; bytes -= 16, s += 16, d += 16)
        _mm_stream_ps (reinterpret_cast<float*> (d), loadHalves (s));
    // The fence orders the streamed stores before the plain stores of the tail.
    _mm_sfence();
    copySmall (s, d, bytes);
}
} // namespace

FftStatus zeroFill_Atom (void* p, int32_t bytes) { return zeroFillWith (p, bytes, zeroFillKernel_SSSE3); }

FftStatus zeroFloats_Atom (float* p, int32_t n) { return zeroFloatsWith (p, n, zeroFillKernel_SSSE3); }

void multiplyByConstantKernel_Atom (float c, float* data, int32_t n) { multiply (c, data, n); }

FftStatus multiplyByConstantInPlace_Atom (float c, float* data, int32_t n)
{
    return multiplyByConstantWith (c, data, n, zeroFloats_Atom, multiplyByConstantKernel_Atom);
}

void* copyByteBlockKernelAsking_Atom (const void* source, void* destination, int32_t n, const CpuidSource& processor)
{
    const auto* s = static_cast<const uint8_t*> (source);
    auto* d = static_cast<uint8_t*> (destination);
    int64_t bytes = n;
    if (bytes < 16)
    {
        copySmall (s, d, bytes);
        return destination;
    }
    // Each set bit of the destination address, smallest first, is moved off; the add carries into
    // the higher bits until the address sits on a 16-byte boundary. E.g. 3 past a boundary moves
    // 1, 4 and 8 bytes. At most 15 go, so at least 1 is left.
    for (int64_t piece = 1; piece <= 8; piece *= 2)
        if ((addressOf (d) & uintptr_t (piece)) != 0)
        {
            move (d, s, piece);
            s += piece;
            d += piece;
            bytes -= piece;
        }
    // The cache size is asked for only past the threshold, and the test sees the original
    // destination and n.
    if (bytes > SseVectorHelperPaths::largestCopyNotAsking_Atom
        && SseVectorHelperPaths::copyStreams_Atom (addressOf (destination), n, askLargeCacheBytes (processor)))
    {
        streamingCopy (s, d, bytes);
        return destination;
    }
    if (addressOf (s) % 16u == 0)
        copyBlocksOf128<true> (s, d, bytes);
    else
        copyBlocksOf128<false> (s, d, bytes);
    copyToBoundary (s, d, bytes);
    return destination;
}

void* copyByteBlockKernel_Atom (const void* src, void* dst, int32_t bytes)
{
    return copyByteBlockKernelAsking_Atom (src, dst, bytes, hardwareCpuidSource());
}

FftStatus copyByteBlock_Atom (const void* src, void* dst, int32_t bytes)
{
    return copyByteBlockWith (src, dst, bytes, copyByteBlockKernel_Atom);
}

} // namespace Quellmark::Fft
