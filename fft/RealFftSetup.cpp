/*
 * Builds a set-up record from any class description. It validates the arguments, then places and
 * zeroes the 84-byte header in the caller's memory and records the scaling. It then lays the
 * tables out behind the header with the class's table builders. Orders up to 4 get only the
 * header, direct orders only the split twiddles, and larger orders first get a radix-4 or a tiled
 * band, chosen by the half order h = order - 1. Each table is recorded as a byte offset from the
 * record's start, and the id is written only after every step succeeded.
 */
#include "fft/RealFftSteps.h"
#include "fft/Align.h"
#include "fft/tables/SineTables.h"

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

    // Callers pass an order already checked to lie in 0..30, so the shift cannot overflow. For
    // order 10, FftScaleSymmetric sets both flags with scale 1/sqrt(1024) = 0.03125, while
    // FftScaleForward sets scale 1/1024 on the forward side only.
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

    // Defaults to the static quarter-wave table; end stays null unless buildTables builds a table
    // in the init buffer.
    struct SineSource
    {
        const float* table = quarterWaveSineTable;
        int order = quarterWaveSineOrder;
        const float* end = nullptr; // of a table built in the init buffer
    };

    // The bit-reversal table straight after the header, the radix-4 twiddles at the
    // next 64-byte boundary; returns where the split tables start.
    float* buildRadix4Band (const RealFftClassDescription& processorClass, RealFftSpec& spec, int h,
                            const SineSource& sine, int32_t* headerEnd)
    {
        // The bit-reversal builder writes at the unaligned header end, offset 84, and returns the
        // address where the twiddles go.
        const auto& build = processorClass.builders;
        auto* twiddles = reinterpret_cast<float*> (build.bitReversalTable (h, headerEnd));
        spec.bitReversalTableOffset = spec.offsetOf (headerEnd);
        spec.twiddlesOffset = spec.offsetOf (twiddles);
        // 8 bytes per point of the 2^h-point band: h = 11 gives 16384 bytes.
        spec.workBufferBytes = int32_t (roundUp64 (8 * (int64_t (1) << h)));
        return build.radix4Twiddles (h, sine.table, sine.order, twiddles);
    }

    // The plan fills its own header words; the word-9 table is the first of its tables.
    float* buildTiledBand (const RealFftClassDescription& processorClass, RealFftSpec& spec, int h,
                           const SineSource& sine, int32_t* headerEnd)
    {
        // Only word 9 is set here; the plan builder fills the other header words it uses and
        // returns where the split tables start.
        spec.bitReversalTableOffset = spec.offsetOf (headerEnd);
        return processorClass.builders.largeFftPlan (spec, h, sine.table, sine.order, headerEnd, sine.end);
    }

    // Writes the tables behind the header; FftStatusNullPointer when the sine table
    // of a large order has no init buffer to go in.
    FftStatus buildTables (const RealFftClassDescription& processorClass, RealFftSpec& spec, int32_t order,
                           uint8_t* initBuffer)
    {
        // Cleared first so that orders which build no band report no work buffer.
        spec.workBufferBytes = 0;
        // Orders up to 4 keep just the header, matching the 148 bytes that realFftClassSizes asks
        // for.
        if (order <= 4)
            return FftStatusOk;

        const auto& build = processorClass.builders;
        SineSource sine;
        // Beyond the static table's order, the sine table is built at the first 64-byte boundary
        // of the init buffer, and its end is kept for the tiled plan.
        if (order > quarterWaveSineOrder)
        {
            if (initBuffer == nullptr)
                return FftStatusNullPointer;
            auto* table = alignUp64 (reinterpret_cast<float*> (initBuffer));
            sine = { table, order, build.sineTable (order, table) };
        }

        auto* headerEnd = reinterpret_cast<int32_t*> (reinterpret_cast<uint8_t*> (&spec) + realFftSpecHeaderBytes);
        const int h = order - 1;
        // Since the record itself is 64-byte aligned, the header end at offset 84 rounds up to
        // offset 128, where the split tables start when no band is built.
        float* splitStart = reinterpret_cast<float*> (alignUp64 (headerEnd));
        // Direct orders skip the band; otherwise h picks radix-4 up to lastRadix4HalfOrder and the
        // tiled plan above it. For example, order 12 with a radix-4 limit of 15 builds the radix-4
        // band for h = 11.
        if (order > processorClass.lastDirectOrder)
            splitStart = h <= processorClass.lastRadix4HalfOrder ? buildRadix4Band (processorClass, spec, h, sine, headerEnd)
                                                                 : buildTiledBand (processorClass, spec, h, sine, headerEnd);

        // The inverse split twiddles follow straight after the forward ones, at the address the
        // forward builder returns.
        float* inverseStart = build.splitTwiddlesForward (order, sine.table, sine.order, splitStart);
        build.splitTwiddlesInverse (order, sine.table, sine.order, inverseStart);
        spec.splitTwiddlesForwardOffset = spec.offsetOf (splitStart);
        spec.splitTwiddlesInverseOffset = spec.offsetOf (inverseStart);
        return FftStatusOk;
    }
} // namespace

FftStatus realFftInitFor (const RealFftClassDescription& processorClass, RealFftSpec** specOut, int32_t order, int32_t flag,
                          int32_t hint, uint8_t* specMemory, uint8_t* initBuffer)
{
    if (specOut == nullptr)
        return FftStatusNullPointer;
    // The unsigned cast turns a negative order into a large value, so one comparison rejects both
    // ends of the range.
    if (uint32_t (order) > 30 || order > maxOrder)
        return FftStatusBadOrder;
    if (specMemory == nullptr)
        return FftStatusNullPointer;

    // Up to 63 bytes at the front of specMemory may be skipped, which the 64 bytes of slack added
    // by the size steps cover.
    auto* spec = reinterpret_cast<RealFftSpec*> (alignUp64 (specMemory));
    // Zeroing makes every table offset 0, read as absent, and keeps id from matching realFftSpecId
    // until the end.
    processorClass.kernels.zeroFill (spec, realFftSpecHeaderBytes);
    spec->hint = hint;
    spec->order = order;
    spec->reserved7 = 0.0f;

    Scaling scaling;
    // On a bad flag, *specOut is untouched and the zeroed header carries no valid id.
    if (! scalingOf (flag, order, scaling))
        return FftStatusBadFlag;

    spec->scaleForward = scaling.forward;
    spec->scaleInverse = scaling.inverse;
    spec->scale = scaling.scale;
    if (const FftStatus status = buildTables (processorClass, *spec, order, initBuffer); status != FftStatusOk)
        return status;

    // The id goes in last: a record that failed half-way must never pass as valid.
    spec->id = realFftSpecId;
    *specOut = spec;
    return FftStatusOk;
}

} // namespace Quellmark::Fft
