/*
 * Provides a fixed-width pack of doubles for the voice code, built on a per-instruction-set
 * register description. DoubleLaneRegister maps each operation onto AVX, SSE2 or scalar code,
 * chosen by the preprocessor, and DoubleLanesOf holds numLanes / size such registers and applies
 * each operation part by part through each. Comparison masks never leave as values: they go
 * straight into select, so they stay in the form the register uses. toFloats packs double
 * registers into float registers, which is why numLanes must fill whole float registers.
 */
#pragma once

// The double-precision companion of FloatLanes.h: a fixed number of doubles that arithmetic
// treats lane by lane, in the vector registers of the including file's instruction set
// (half as many lanes per register as floats), a plain loop elsewhere. Every operation
// rounds each lane exactly as the same operation on one double does, and toFloats rounds
// as a conversion to float does.

#include "engine/voice/FloatLanes.h"

// The inline namespace named by ZARN_VOICE_ISA keeps the types of separately compiled
// instruction-set builds distinct, while callers still name them without qualification.
inline namespace ZARN_VOICE_ISA
{

// The double register of the including file's instruction set, and its operations.
struct DoubleLaneRegister
{
#if ZARN_FLOAT_LANES_SSE && defined(__AVX__)
    using Part = __m256d;
    // AVX build with four doubles per register; load and store use the aligned forms, so addresses
    // must be 32-byte aligned.
    static constexpr int size = 4;
    static Part broadcast (double x) noexcept { return _mm256_set1_pd (x); }
    static Part load (const double* source) noexcept { return _mm256_load_pd (source); }
    static void store (double* destination, Part part) noexcept { _mm256_store_pd (destination, part); }
    static Part add (Part a, Part b) noexcept { return _mm256_add_pd (a, b); }
    static Part subtract (Part a, Part b) noexcept { return _mm256_sub_pd (a, b); }
    static Part multiply (Part a, Part b) noexcept { return _mm256_mul_pd (a, b); }
    // _CMP_LT_OQ is ordered and quiet: a NaN lane compares false without signalling, as the scalar
    // < in the fallback does.
    static Part less (Part a, Part b) noexcept { return _mm256_cmp_pd (a, b, _CMP_LT_OQ); }
    static Part lessOrEqual (Part a, Part b) noexcept { return _mm256_cmp_pd (a, b, _CMP_LE_OQ); }
    static Part equal (Part a, Part b) noexcept { return _mm256_cmp_pd (a, b, _CMP_EQ_OQ); }
    // blendv chooses by each lane's sign bit, which the all-ones compare masks set; its first
    // operand is the one taken where the mask is clear.
    static Part select (Part mask, Part ifSet, Part otherwise) noexcept { return _mm256_blendv_pd (otherwise, ifSet, mask); }
    // The float register of the two double registers' lanes, low first.
    static LaneRegister::Part toFloats (Part low, Part high) noexcept { return _mm256_set_m128 (_mm256_cvtpd_ps (high), _mm256_cvtpd_ps (low)); }
#elif ZARN_FLOAT_LANES_SSE
    using Part = __m128d;
    // SSE2 build with two doubles per register; the aligned loads and stores need 16-byte
    // alignment.
    static constexpr int size = 2;
    static Part broadcast (double x) noexcept { return _mm_set1_pd (x); }
    static Part load (const double* source) noexcept { return _mm_load_pd (source); }
    static void store (double* destination, Part part) noexcept { _mm_store_pd (destination, part); }
    static Part add (Part a, Part b) noexcept { return _mm_add_pd (a, b); }
    static Part subtract (Part a, Part b) noexcept { return _mm_sub_pd (a, b); }
    static Part multiply (Part a, Part b) noexcept { return _mm_mul_pd (a, b); }
    static Part less (Part a, Part b) noexcept { return _mm_cmplt_pd (a, b); }
    static Part lessOrEqual (Part a, Part b) noexcept { return _mm_cmple_pd (a, b); }
    static Part equal (Part a, Part b) noexcept { return _mm_cmpeq_pd (a, b); }
    static Part select (Part mask, Part ifSet, Part otherwise) noexcept
    {
        // SSE2 has no blend instruction, so the mask selects through and/andnot, which relies on
        // each compare lane being all ones or all zeros.
        return _mm_or_pd (_mm_and_pd (mask, ifSet), _mm_andnot_pd (mask, otherwise));
    }
    // _mm_cvtpd_ps fills the two low floats, and movelh places high's pair above low's pair.
    static LaneRegister::Part toFloats (Part low, Part high) noexcept { return _mm_movelh_ps (_mm_cvtpd_ps (low), _mm_cvtpd_ps (high)); }
#else
    using Part = double;
    // Scalar build: masks are 1.0 or 0.0, and select tests them against zero.
    static constexpr int size = 1;
    static Part broadcast (double x) noexcept { return x; }
    static Part load (const double* source) noexcept { return *source; }
    static void store (double* destination, Part part) noexcept { *destination = part; }
    static Part add (Part a, Part b) noexcept { return a + b; }
    static Part subtract (Part a, Part b) noexcept { return a - b; }
    static Part multiply (Part a, Part b) noexcept { return a * b; }
    static Part less (Part a, Part b) noexcept { return a < b ? 1.0 : 0.0; }
    static Part lessOrEqual (Part a, Part b) noexcept { return a <= b ? 1.0 : 0.0; }
    static Part equal (Part a, Part b) noexcept { return a == b ? 1.0 : 0.0; }
    static Part select (Part mask, Part ifSet, Part otherwise) noexcept { return mask != 0.0 ? ifSet : otherwise; }
#endif
};

template <int numLanes>
class DoubleLanesOf
{
    using R = DoubleLaneRegister;
    // Each float register of toFloats must draw on a whole group of double parts, so numLanes has
    // to be a multiple of the float register width.
    static_assert (numLanes % LaneRegister::size == 0, "whole float registers only");

public:
    static constexpr int size = numLanes;
    // 32, 16 or 8 bytes, depending on the build.
    static constexpr int alignment = (int) sizeof (R::Part);

    // Not explicit, so a double operand, as in a + 1.0, is broadcast into every lane before the
    // friend operator runs.
    DoubleLanesOf (double x) noexcept
    {
        for (auto& part : parts)
            part = R::broadcast (x);
    }

    // size doubles, aligned to `alignment`.
    static DoubleLanesOf load (const double* source) noexcept
    {
        // Part p reads R::size doubles starting at source + p * R::size.
        return each ([source] (int p) { return R::load (source + p * R::size); });
    }
    void store (double* destination) const noexcept
    {
        for (int p = 0; p < numParts; ++p)
            R::store (destination + p * R::size, parts[p]);
    }

    friend DoubleLanesOf operator+ (DoubleLanesOf a, DoubleLanesOf b) noexcept { return each ([&] (int p) { return R::add (a.parts[p], b.parts[p]); }); }
    friend DoubleLanesOf operator- (DoubleLanesOf a, DoubleLanesOf b) noexcept { return each ([&] (int p) { return R::subtract (a.parts[p], b.parts[p]); }); }
    friend DoubleLanesOf operator* (DoubleLanesOf a, DoubleLanesOf b) noexcept { return each ([&] (int p) { return R::multiply (a.parts[p], b.parts[p]); }); }

    // a < b ? ifLess : otherwise, and the same for a <= b and a == b.
    friend DoubleLanesOf whereLess (DoubleLanesOf a, DoubleLanesOf b, DoubleLanesOf ifLess, DoubleLanesOf otherwise) noexcept
    {
        // The compare and the select happen per part, so the mask is never stored.
        return each ([&] (int p) { return R::select (R::less (a.parts[p], b.parts[p]), ifLess.parts[p], otherwise.parts[p]); });
    }
    friend DoubleLanesOf whereLessOrEqual (DoubleLanesOf a, DoubleLanesOf b, DoubleLanesOf ifLessOrEqual, DoubleLanesOf otherwise) noexcept
    {
        return each ([&] (int p) { return R::select (R::lessOrEqual (a.parts[p], b.parts[p]), ifLessOrEqual.parts[p], otherwise.parts[p]); });
    }
    friend DoubleLanesOf whereEqual (DoubleLanesOf a, DoubleLanesOf b, DoubleLanesOf ifEqual, DoubleLanesOf otherwise) noexcept
    {
        return each ([&] (int p) { return R::select (R::equal (a.parts[p], b.parts[p]), ifEqual.parts[p], otherwise.parts[p]); });
    }

    // Each lane rounded to float.
    FloatLanesOf<numLanes> toFloats() const noexcept
    {
#if ZARN_FLOAT_LANES_SSE
        // Float register p takes double parts 2p and 2p + 1, which keeps the lane order: with SSE2
        // and 4 lanes, parts 0 and 1 give floats 0..3.
        return FloatLanesOf<numLanes>::fromParts ([this] (int p) { return R::toFloats (parts[2 * p], parts[2 * p + 1]); });
#else
        // Scalar build: each part is one lane and is converted on its own.
        return FloatLanesOf<numLanes>::fromParts ([this] (int p) { return (float) parts[p]; });
#endif
    }

private:
    static constexpr int numParts = numLanes / R::size;

    struct Uninitialised {};
    // The tag constructor leaves the parts unset; each writes every part before it returns, so no
    // broadcast is wasted on values that would be overwritten.
    explicit DoubleLanesOf (Uninitialised) noexcept {}

    template <typename Fn>
    static DoubleLanesOf each (Fn fn) noexcept
    {
        DoubleLanesOf result { Uninitialised {} };
        for (int p = 0; p < numParts; ++p)
            result.parts[p] = fn (p);
        return result;
    }

    // The array has the register type's alignment, so every DoubleLanesOf object is itself aligned
    // for the register loads.
    typename R::Part parts[(size_t) numParts];
};

} // namespace ZARN_VOICE_ISA
