#pragma once

// A fixed number of floats that arithmetic treats lane by lane: vector registers where the
// target has them (AVX registers in files built for AVX, SSE registers otherwise), a plain
// loop elsewhere. Every operation rounds each lane exactly as the same operation on one
// float does, so code written once for an arithmetic type T gives bit-identical results
// for float and for any lane count. Lanes let independent voices share one pass of a
// serial recursion without changing a sample; several registers rather than one keep
// several independent chains of the recursion in flight.
//
// The helpers absolute, minimum, squareRoot, negatedWhereNegative, whereLess,
// whereLessOrEqual, whereEqual, anyLess, anyLessOrEqual and anyNotEqual exist for float
// and for lanes with the same meaning, for such generic code.

#include "engine/voice/VoiceInstructionSet.h"

#include <algorithm>
#include <cmath>

#if ZARN_FLOAT_LANES_SSE
 #include <immintrin.h>
#endif

inline namespace ZARN_VOICE_ISA
{

inline float absolute (float x) noexcept { return std::abs (x); }
// As std::min: b when b < a, else a.
inline float minimum (float a, float b) noexcept { return std::min (a, b); }
inline float squareRoot (float x) noexcept { return std::sqrt (x); }
inline float negatedWhereNegative (float value, float sign) noexcept { return sign < 0.0f ? -value : value; }
// a < b ? ifLess : otherwise.
inline float whereLess (float a, float b, float ifLess, float otherwise) noexcept { return a < b ? ifLess : otherwise; }
// a <= b ? ifLessOrEqual : otherwise.
inline float whereLessOrEqual (float a, float b, float ifLessOrEqual, float otherwise) noexcept { return a <= b ? ifLessOrEqual : otherwise; }
// a == b ? ifEqual : otherwise.
inline float whereEqual (float a, float b, float ifEqual, float otherwise) noexcept { return a == b ? ifEqual : otherwise; }
// Whether a < b, a <= b or a != b holds in any lane (NaN compares as the operators do).
inline bool anyLess (float a, float b) noexcept { return a < b; }
inline bool anyLessOrEqual (float a, float b) noexcept { return a <= b; }
inline bool anyNotEqual (float a, float b) noexcept { return a != b; }

// The vector register of the including file's instruction set, and its operations.
struct LaneRegister
{
#if ZARN_FLOAT_LANES_SSE && defined(__AVX__)
    using Part = __m256;
    static constexpr int size = 8;
    static Part broadcast (float x) noexcept { return _mm256_set1_ps (x); }
    template <typename Fn>
    static Part gather (Fn f, int i) noexcept { return _mm256_setr_ps (f (i), f (i + 1), f (i + 2), f (i + 3), f (i + 4), f (i + 5), f (i + 6), f (i + 7)); }
    static Part load (const float* source) noexcept { return _mm256_load_ps (source); }
    static void store (float* destination, Part part) noexcept { _mm256_store_ps (destination, part); }
    static Part add (Part a, Part b) noexcept { return _mm256_add_ps (a, b); }
    static Part subtract (Part a, Part b) noexcept { return _mm256_sub_ps (a, b); }
    static Part multiply (Part a, Part b) noexcept { return _mm256_mul_ps (a, b); }
    static Part divide (Part a, Part b) noexcept { return _mm256_div_ps (a, b); }
    // Clears the sign bit, as std::abs does.
    static Part absolute (Part x) noexcept { return _mm256_andnot_ps (_mm256_set1_ps (-0.0f), x); }
    // minps (x, y) is x < y ? x : y, so the operands swap to match std::min (a, b).
    static Part minimum (Part a, Part b) noexcept { return _mm256_min_ps (b, a); }
    static Part squareRoot (Part x) noexcept { return _mm256_sqrt_ps (x); }
    static Part less (Part a, Part b) noexcept { return _mm256_cmp_ps (a, b, _CMP_LT_OQ); }
    static Part lessOrEqual (Part a, Part b) noexcept { return _mm256_cmp_ps (a, b, _CMP_LE_OQ); }
    static Part equal (Part a, Part b) noexcept { return _mm256_cmp_ps (a, b, _CMP_EQ_OQ); }
    static Part notEqual (Part a, Part b) noexcept { return _mm256_cmp_ps (a, b, _CMP_NEQ_UQ); }
    static Part either (Part a, Part b) noexcept { return _mm256_or_ps (a, b); }
    static bool anySet (Part mask) noexcept { return _mm256_movemask_ps (mask) != 0; }
    static Part select (Part mask, Part ifSet, Part otherwise) noexcept { return _mm256_blendv_ps (otherwise, ifSet, mask); }
    static Part flipSign (Part x) noexcept { return _mm256_xor_ps (x, _mm256_set1_ps (-0.0f)); }
    static Part zero() noexcept { return _mm256_setzero_ps(); }
#elif ZARN_FLOAT_LANES_SSE
    using Part = __m128;
    static constexpr int size = 4;
    static Part broadcast (float x) noexcept { return _mm_set1_ps (x); }
    // Lanes f (i) .. f (i + size - 1).
    template <typename Fn>
    static Part gather (Fn f, int i) noexcept { return _mm_setr_ps (f (i), f (i + 1), f (i + 2), f (i + 3)); }
    static Part load (const float* source) noexcept { return _mm_load_ps (source); }
    static void store (float* destination, Part part) noexcept { _mm_store_ps (destination, part); }
    static Part add (Part a, Part b) noexcept { return _mm_add_ps (a, b); }
    static Part subtract (Part a, Part b) noexcept { return _mm_sub_ps (a, b); }
    static Part multiply (Part a, Part b) noexcept { return _mm_mul_ps (a, b); }
    static Part divide (Part a, Part b) noexcept { return _mm_div_ps (a, b); }
    static Part absolute (Part x) noexcept { return _mm_andnot_ps (_mm_set1_ps (-0.0f), x); }
    static Part minimum (Part a, Part b) noexcept { return _mm_min_ps (b, a); }
    static Part squareRoot (Part x) noexcept { return _mm_sqrt_ps (x); }
    static Part less (Part a, Part b) noexcept { return _mm_cmplt_ps (a, b); }
    static Part lessOrEqual (Part a, Part b) noexcept { return _mm_cmple_ps (a, b); }
    static Part equal (Part a, Part b) noexcept { return _mm_cmpeq_ps (a, b); }
    static Part notEqual (Part a, Part b) noexcept { return _mm_cmpneq_ps (a, b); }
    static Part either (Part a, Part b) noexcept { return _mm_or_ps (a, b); }
    static bool anySet (Part mask) noexcept { return _mm_movemask_ps (mask) != 0; }
    static Part select (Part mask, Part ifSet, Part otherwise) noexcept
    {
        return _mm_or_ps (_mm_and_ps (mask, ifSet), _mm_andnot_ps (mask, otherwise));
    }
    static Part flipSign (Part x) noexcept { return _mm_xor_ps (x, _mm_set1_ps (-0.0f)); }
    static Part zero() noexcept { return _mm_setzero_ps(); }
#else
    using Part = float;
    static constexpr int size = 1;
    static Part broadcast (float x) noexcept { return x; }
    template <typename Fn>
    static Part gather (Fn f, int i) noexcept { return f (i); }
    static Part load (const float* source) noexcept { return *source; }
    static void store (float* destination, Part part) noexcept { *destination = part; }
    static Part add (Part a, Part b) noexcept { return a + b; }
    static Part subtract (Part a, Part b) noexcept { return a - b; }
    static Part multiply (Part a, Part b) noexcept { return a * b; }
    static Part divide (Part a, Part b) noexcept { return a / b; }
    static Part absolute (Part x) noexcept { return ZARN_VOICE_ISA::absolute (x); }
    static Part minimum (Part a, Part b) noexcept { return ZARN_VOICE_ISA::minimum (a, b); }
    static Part squareRoot (Part x) noexcept { return ZARN_VOICE_ISA::squareRoot (x); }
    static Part less (Part a, Part b) noexcept { return a < b ? 1.0f : 0.0f; }
    static Part lessOrEqual (Part a, Part b) noexcept { return a <= b ? 1.0f : 0.0f; }
    static Part equal (Part a, Part b) noexcept { return a == b ? 1.0f : 0.0f; }
    static Part notEqual (Part a, Part b) noexcept { return a != b ? 1.0f : 0.0f; }
    static Part either (Part a, Part b) noexcept { return a != 0.0f || b != 0.0f ? 1.0f : 0.0f; }
    static bool anySet (Part mask) noexcept { return mask != 0.0f; }
    static Part select (Part mask, Part ifSet, Part otherwise) noexcept { return mask != 0.0f ? ifSet : otherwise; }
    static Part flipSign (Part x) noexcept { return -x; }
    static Part zero() noexcept { return 0.0f; }
#endif
};

template <int numLanes>
class FloatLanesOf
{
    using R = LaneRegister;
    static_assert (numLanes % R::size == 0, "whole registers only");

public:
    static constexpr int size = numLanes;
    // The alignment that load and store need.
    static constexpr int alignment = (int) sizeof (R::Part);

    FloatLanesOf() noexcept : FloatLanesOf (0.0f) {}
    FloatLanesOf (float x) noexcept
    {
        for (auto& part : parts)
            part = R::broadcast (x);
    }

    // The lanes that laneValue (lane) gives, lane by lane (a gather of scattered values).
    template <typename Fn>
    static FloatLanesOf fromEach (Fn laneValue) noexcept
    {
        return each ([&] (int p) { return R::gather (laneValue, p * R::size); });
    }
    // The lanes whose register p is partValue (p): for lane types built on the same registers.
    template <typename Fn>
    static FloatLanesOf fromParts (Fn partValue) noexcept { return each (partValue); }

    // size floats, aligned to `alignment`.
    static FloatLanesOf load (const float* source) noexcept
    {
        return each ([source] (int p) { return R::load (source + p * R::size); });
    }
    void store (float* destination) const noexcept
    {
        for (int p = 0; p < numParts; ++p)
            R::store (destination + p * R::size, parts[p]);
    }

    friend FloatLanesOf operator+ (FloatLanesOf a, FloatLanesOf b) noexcept { return each ([&] (int p) { return R::add (a.parts[p], b.parts[p]); }); }
    friend FloatLanesOf operator- (FloatLanesOf a, FloatLanesOf b) noexcept { return each ([&] (int p) { return R::subtract (a.parts[p], b.parts[p]); }); }
    friend FloatLanesOf operator* (FloatLanesOf a, FloatLanesOf b) noexcept { return each ([&] (int p) { return R::multiply (a.parts[p], b.parts[p]); }); }
    friend FloatLanesOf operator/ (FloatLanesOf a, FloatLanesOf b) noexcept { return each ([&] (int p) { return R::divide (a.parts[p], b.parts[p]); }); }

    friend FloatLanesOf absolute (FloatLanesOf x) noexcept { return each ([&] (int p) { return R::absolute (x.parts[p]); }); }
    friend FloatLanesOf minimum (FloatLanesOf a, FloatLanesOf b) noexcept { return each ([&] (int p) { return R::minimum (a.parts[p], b.parts[p]); }); }
    friend FloatLanesOf squareRoot (FloatLanesOf x) noexcept { return each ([&] (int p) { return R::squareRoot (x.parts[p]); }); }
    // Flips the sign bit where sign < 0, as unary minus does.
    friend FloatLanesOf negatedWhereNegative (FloatLanesOf value, FloatLanesOf sign) noexcept
    {
        return each ([&] (int p)
        {
            return R::select (R::less (sign.parts[p], R::zero()), R::flipSign (value.parts[p]), value.parts[p]);
        });
    }
    friend FloatLanesOf whereLess (FloatLanesOf a, FloatLanesOf b, FloatLanesOf ifLess, FloatLanesOf otherwise) noexcept
    {
        return each ([&] (int p) { return R::select (R::less (a.parts[p], b.parts[p]), ifLess.parts[p], otherwise.parts[p]); });
    }
    friend FloatLanesOf whereLessOrEqual (FloatLanesOf a, FloatLanesOf b, FloatLanesOf ifLessOrEqual, FloatLanesOf otherwise) noexcept
    {
        return each ([&] (int p) { return R::select (R::lessOrEqual (a.parts[p], b.parts[p]), ifLessOrEqual.parts[p], otherwise.parts[p]); });
    }
    friend FloatLanesOf whereEqual (FloatLanesOf a, FloatLanesOf b, FloatLanesOf ifEqual, FloatLanesOf otherwise) noexcept
    {
        return each ([&] (int p) { return R::select (R::equal (a.parts[p], b.parts[p]), ifEqual.parts[p], otherwise.parts[p]); });
    }
    friend bool anyLess (FloatLanesOf a, FloatLanesOf b) noexcept { return any ([&] (int p) { return R::less (a.parts[p], b.parts[p]); }); }
    friend bool anyLessOrEqual (FloatLanesOf a, FloatLanesOf b) noexcept { return any ([&] (int p) { return R::lessOrEqual (a.parts[p], b.parts[p]); }); }
    friend bool anyNotEqual (FloatLanesOf a, FloatLanesOf b) noexcept { return any ([&] (int p) { return R::notEqual (a.parts[p], b.parts[p]); }); }

private:
    static constexpr int numParts = numLanes / R::size;

    struct Uninitialised {};
    explicit FloatLanesOf (Uninitialised) noexcept {}

    // Whether the mask that fn (p) gives for part p is set in any lane of any part.
    template <typename Fn>
    static bool any (Fn fn) noexcept
    {
        auto mask = fn (0);
        for (int p = 1; p < numParts; ++p)
            mask = R::either (mask, fn (p));
        return R::anySet (mask);
    }

    template <typename Fn>
    static FloatLanesOf each (Fn fn) noexcept
    {
        FloatLanesOf result { Uninitialised {} };
        for (int p = 0; p < numParts; ++p)
            result.parts[p] = fn (p);
        return result;
    }

    typename R::Part parts[(size_t) numParts];
};

// Eight lanes: two SSE registers in baseline files.
using FloatLanes = FloatLanesOf<8>;

} // namespace ZARN_VOICE_ISA
