/*
 * Builds the set-up record for the baseline and SSE2 columns with this column's own table
 * builders. After the argument checks, it zeroes and fills the header and rejects orders above
 * highestBuiltOrder. It then writes an optional radix-4 band and the split twiddles behind the
 * header, storing every table position as a byte offset from the record. No tiled band is built
 * here, so every order above sse2LastDirectOrder takes the radix-4 path.
 */
#include "RealFftMembers.h"
#include "Align.h"
#include "Radix4Tables.h"
#include "SineTables.h"
#include "SplitTables.h"
#include "VectorPrimitives.h"

#include <cmath>

namespace Quellmark::Fft
{
namespace
{
    struct Scaling
    {
        int32_t forward, inverse;
        float scale;
    };

    // Order is already limited to 0..30 when this runs, so the 64-bit shift cannot overflow;
    // FftScaleNone clears both flags and leaves scale at 0.0.
    bool scalingOf (int32_t flag, int32_t order, Scaling& scaling)
    {
        const int64_t n = int64_t (1) << order;
        switch (flag)
        {
            case FftScaleNone: scaling = { 0, 0, 0.0f }; return true;
            case FftScaleSymmetric: scaling = { 1, 1, (float) (1.0 / std::sqrt ((double) n)) }; return true;
            case FftScaleForward: scaling = { 1, 0, 1.0f / (float) n }; return true;
            case FftScaleInverse: scaling = { 0, 1, 1.0f / (float) n }; return true;
            default: return false;
        }
    }

    // The bit-reversal table straight after the header, the radix-4 twiddles at the
    // next 64-byte boundary; returns where the split tables start.
    float* buildRadix4Band (RealFftSpec& spec, int h, const float* sine, int sineOrder, int32_t* headerEnd)
    {
        // The twiddles start where the bit-reversal table ends; for h = 10 the work buffer is
        // roundUp64(8 * 1024) = 8192 bytes.
        auto* twiddles = reinterpret_cast<float*> (buildBitReversalTable (h, headerEnd));
        spec.bitReversalTableOffset = spec.offsetOf (headerEnd);
        spec.twiddlesOffset = spec.offsetOf (twiddles);
        spec.workBufferBytes = int32_t (roundUp64 (8 * (int64_t (1) << h)));
        return buildRadix4Twiddles (h, sine, sineOrder, twiddles);
    }

    // Writes the tables behind the header; FftStatusNullPointer when the sine table
    // of a large order has no init buffer to go in.
    FftStatus buildTables (RealFftSpec& spec, int32_t order, uint8_t* initBuffer)
    {
        spec.workBufferBytes = 0;
        if (order <= 4)
            return FftStatusOk;

        const float* sine = quarterWaveSineTable;
        int sineOrder = quarterWaveSineOrder;
        // Order 10 is the same limit at which realFftGetSize_SSE2 starts asking for init bytes,
        // roundUp64(n + 4) + 64.
        if (order > 10)
        {
            if (initBuffer == nullptr)
                return FftStatusNullPointer;
            sine = alignUp64 (reinterpret_cast<float*> (initBuffer));
            // The const_cast is needed only because sine is declared const to hold the static
            // table as well.
            buildSineTable (order, const_cast<float*> (sine));
            sineOrder = order;
        }

        auto* headerEnd = reinterpret_cast<uint8_t*> (&spec) + realFftSpecHeaderBytes;
        float* splitStart = reinterpret_cast<float*> (alignUp64 (headerEnd));
        // Orders up to sse2LastDirectOrder keep the split tables at offset 128, the first 64-byte
        // boundary after the header.
        if (order > sse2LastDirectOrder)
            splitStart = buildRadix4Band (spec, order - 1, sine, sineOrder, reinterpret_cast<int32_t*> (headerEnd));

        float* inverseStart = buildSplitTwiddlesForward (order, sine, sineOrder, splitStart);
        buildSplitTwiddlesInverse (order, sine, sineOrder, inverseStart);
        spec.splitTwiddlesForwardOffset = spec.offsetOf (splitStart);
        spec.splitTwiddlesInverseOffset = spec.offsetOf (inverseStart);
        return FftStatusOk;
    }
} // namespace

FftStatus realFftInit_SSE2 (RealFftSpec** specOut, int32_t order, int32_t flag, int32_t hint, uint8_t* specMemory, uint8_t* initBuffer)
{
    if (specOut == nullptr)
        return FftStatusNullPointer;
    if (uint32_t (order) > 30 || order > maxOrder)
        return FftStatusBadOrder;
    if (specMemory == nullptr)
        return FftStatusNullPointer;

    auto* spec = reinterpret_cast<RealFftSpec*> (alignUp64 (specMemory));
    zeroFill_SSE2 (spec, realFftSpecHeaderBytes);
    spec->hint = hint;
    spec->order = order;
    spec->reserved7 = 0.0f;

    Scaling scaling;
    // A bad flag is reported before an unbuilt order; after either failure, id stays 0 and
    // *specOut is untouched.
    if (! scalingOf (flag, order, scaling))
        return FftStatusBadFlag;
    if (order > highestBuiltOrder)
        return FftStatusOrderNotBuilt;

    spec->scaleForward = scaling.forward;
    spec->scaleInverse = scaling.inverse;
    spec->scale = scaling.scale;
    // Only a missing init buffer for an order above 10 can fail here.
    if (const FftStatus status = buildTables (*spec, order, initBuffer); status != FftStatusOk)
        return status;

    // The id goes in last: a record that failed half-way must never pass as valid.
    spec->id = realFftSpecId;
    *specOut = spec;
    return FftStatusOk;
}

} // namespace Quellmark::Fft
