#pragma once

// Eight floats that arithmetic treats lane by lane: two SSE registers where the target
// has SSE, a plain loop elsewhere. Every operation rounds each lane exactly as the same
// operation on one float does, so code written once for an arithmetic type T gives
// bit-identical results for float and for FloatLanes. Lanes let independent voices share
// one pass of a serial recursion without changing a sample; two registers rather than
// one keep two independent chains of the recursion in flight.
//
// The helpers absolute, minimum, squareRoot and negatedWhereNegative exist for float and
// for FloatLanes with the same meaning, for such generic code.

#include <algorithm>
#include <cmath>

// Defining ZARN_FLOAT_LANES_SSE as 0 selects the plain loop (to check it on x86).
#ifndef ZARN_FLOAT_LANES_SSE
 #if defined(__SSE2__) || defined(_M_X64)
  #define ZARN_FLOAT_LANES_SSE 1
 #else
  #define ZARN_FLOAT_LANES_SSE 0
 #endif
#endif

#if ZARN_FLOAT_LANES_SSE
 #include <emmintrin.h>
#endif

inline float absolute (float x) noexcept { return std::abs (x); }
// As std::min: b when b < a, else a.
inline float minimum (float a, float b) noexcept { return std::min (a, b); }
inline float squareRoot (float x) noexcept { return std::sqrt (x); }
inline float negatedWhereNegative (float value, float sign) noexcept { return sign < 0.0f ? -value : value; }

class FloatLanes
{
public:
    static constexpr int size = 8;

    FloatLanes() noexcept : FloatLanes (0.0f) {}
    FloatLanes (float x) noexcept
    {
        for (auto& part : parts)
            part = broadcast (x);
    }

    // size floats, 16-byte aligned.
    static FloatLanes load (const float* source) noexcept
    {
        return each ([source] (int p) { return loadPart (source + p * partSize); });
    }
    void store (float* destination) const noexcept
    {
        for (int p = 0; p < numParts; ++p)
            storePart (destination + p * partSize, parts[p]);
    }

#if ZARN_FLOAT_LANES_SSE
    friend FloatLanes operator+ (FloatLanes a, FloatLanes b) noexcept { return each ([&] (int p) { return _mm_add_ps (a.parts[p], b.parts[p]); }); }
    friend FloatLanes operator- (FloatLanes a, FloatLanes b) noexcept { return each ([&] (int p) { return _mm_sub_ps (a.parts[p], b.parts[p]); }); }
    friend FloatLanes operator* (FloatLanes a, FloatLanes b) noexcept { return each ([&] (int p) { return _mm_mul_ps (a.parts[p], b.parts[p]); }); }
    friend FloatLanes operator/ (FloatLanes a, FloatLanes b) noexcept { return each ([&] (int p) { return _mm_div_ps (a.parts[p], b.parts[p]); }); }

    // Clears the sign bit, as std::abs does.
    friend FloatLanes absolute (FloatLanes x) noexcept
    {
        return each ([&] (int p) { return _mm_andnot_ps (_mm_set1_ps (-0.0f), x.parts[p]); });
    }
    // _mm_min_ps (x, y) is x < y ? x : y, so the operands swap to match std::min (a, b).
    friend FloatLanes minimum (FloatLanes a, FloatLanes b) noexcept
    {
        return each ([&] (int p) { return _mm_min_ps (b.parts[p], a.parts[p]); });
    }
    friend FloatLanes squareRoot (FloatLanes x) noexcept { return each ([&] (int p) { return _mm_sqrt_ps (x.parts[p]); }); }
    // Flips the sign bit where sign < 0, as unary minus does.
    friend FloatLanes negatedWhereNegative (FloatLanes value, FloatLanes sign) noexcept
    {
        return each ([&] (int p)
        {
            const __m128 negative = _mm_cmplt_ps (sign.parts[p], _mm_setzero_ps());
            const __m128 flipped = _mm_xor_ps (value.parts[p], _mm_set1_ps (-0.0f));
            return _mm_or_ps (_mm_and_ps (negative, flipped), _mm_andnot_ps (negative, value.parts[p]));
        });
    }
#else
    friend FloatLanes operator+ (FloatLanes a, FloatLanes b) noexcept { return each ([&] (int p) { return a.parts[p] + b.parts[p]; }); }
    friend FloatLanes operator- (FloatLanes a, FloatLanes b) noexcept { return each ([&] (int p) { return a.parts[p] - b.parts[p]; }); }
    friend FloatLanes operator* (FloatLanes a, FloatLanes b) noexcept { return each ([&] (int p) { return a.parts[p] * b.parts[p]; }); }
    friend FloatLanes operator/ (FloatLanes a, FloatLanes b) noexcept { return each ([&] (int p) { return a.parts[p] / b.parts[p]; }); }
    friend FloatLanes absolute (FloatLanes x) noexcept { return each ([&] (int p) { return absolute (x.parts[p]); }); }
    friend FloatLanes minimum (FloatLanes a, FloatLanes b) noexcept { return each ([&] (int p) { return minimum (a.parts[p], b.parts[p]); }); }
    friend FloatLanes squareRoot (FloatLanes x) noexcept { return each ([&] (int p) { return squareRoot (x.parts[p]); }); }
    friend FloatLanes negatedWhereNegative (FloatLanes value, FloatLanes sign) noexcept
    {
        return each ([&] (int p) { return negatedWhereNegative (value.parts[p], sign.parts[p]); });
    }
#endif

private:
#if ZARN_FLOAT_LANES_SSE
    using Part = __m128;
    static constexpr int partSize = 4;
    static Part broadcast (float x) noexcept { return _mm_set1_ps (x); }
    static Part loadPart (const float* source) noexcept { return _mm_load_ps (source); }
    static void storePart (float* destination, Part part) noexcept { _mm_store_ps (destination, part); }
#else
    using Part = float;
    static constexpr int partSize = 1;
    static Part broadcast (float x) noexcept { return x; }
    static Part loadPart (const float* source) noexcept { return *source; }
    static void storePart (float* destination, Part part) noexcept { *destination = part; }
#endif
    static constexpr int numParts = size / partSize;

    struct Uninitialised {};
    explicit FloatLanes (Uninitialised) noexcept {}

    template <typename Fn>
    static FloatLanes each (Fn fn) noexcept
    {
        FloatLanes result { Uninitialised {} };
        for (int p = 0; p < numParts; ++p)
            result.parts[p] = fn (p);
        return result;
    }

    Part parts[numParts];
};
