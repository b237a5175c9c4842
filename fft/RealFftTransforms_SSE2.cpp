/*
 * Gives the SSE2 class its transform entry points and aligned allocation helpers, with the class
 * fixed at compile time rather than read from a description. The transforms check their arguments,
 * use a direct real kernel for orders 0..4, and above that build a work area and run the
 * half-length complex transform and the split step, in opposite order for the two directions.
 * Above the direct band the half-length transform uses only the radix-4 kernels, with no block or
 * tiled band.
 */
#include "RealFftMembers.h"
#include "Align.h"
#include "AlignedMemory.h"
#include "Radix4Kernels.h"
#include "RealSplit.h"
#include "SmallKernels.h"
#include "VectorPrimitives.h"

namespace Quellmark::Fft
{
namespace
{
    // A null spec is reported before a wrong id, and both before null buffers.
    FftStatus checkTransformArguments (const float* src, const float* dst, const RealFftSpec* spec)
    {
        if (spec == nullptr)
            return FftStatusNullPointer;
        if (spec->id != realFftSpecId)
            return FftStatusWrongSpec;
        if (src == nullptr || dst == nullptr)
            return FftStatusNullPointer;
        return FftStatusOk;
    }

    // The caller's work buffer aligned up, or one of the record's size owned for the call.
    class WorkArea
    {
    public:
        // When the record asks for no work memory the caller's buffer is ignored. A given buffer
        // is aligned up, and only a missing one leads to an allocation of workBufferBytes.
        WorkArea (const RealFftSpec& spec, uint8_t* callerBuffer)
        {
            if (spec.workBufferBytes <= 0)
                return;
            if (callerBuffer != nullptr)
                area = alignUp64 (callerBuffer);
            else
                area = owned = static_cast<uint8_t*> (mallocAligned64 (size_t (spec.workBufferBytes)));
        }
        ~WorkArea() { freeAligned64 (owned); }
        WorkArea (const WorkArea&) = delete;
        WorkArea& operator= (const WorkArea&) = delete;

        // True only when memory was needed and mallocAligned64 returned null, which the entry
        // points report as FftStatusNoMemory.
        bool failed (const RealFftSpec& spec) const { return spec.workBufferBytes > 0 && area == nullptr; }
        float* floats() const { return reinterpret_cast<float*> (area); }

    private:
        uint8_t* area = nullptr;
        uint8_t* owned = nullptr;
    };

    // The whole transform of orders 0..4 by one direct kernel.
    void runSmallRealKernel (const SmallKernelRow& row, const RealFftSpec& spec, bool scaled, const float* src, float* dst)
    {
        // The order indexes the row directly: order 0 is a single point, order 4 the 16-point
        // kernel.
        if (scaled)
            row.realScaled[spec.order] (src, dst, spec.scale);
        else
            row.real[spec.order] (src, dst);
    }

    // The half-length complex transform: one direct kernel (which scales itself) in the
    // direct band, the radix-4 kernels and a scaling pass above it.
    void runHalfLengthTransform (bool inverse, const SmallKernelRow& row, const RealFftSpec& spec, bool scaled,
                                 const float* src, float* dst, float* work)
    {
        const int complexOrder = spec.order - 1;
        // complexOrder is one less than the real order, so order 6 uses complex[5], the 32-point
        // kernel, which scales by itself and skips the pass below.
        if (spec.order <= sse2LastDirectOrder)
        {
            if (scaled)
                row.complexScaled[complexOrder] (src, dst, spec.scale);
            else
                row.complex[complexOrder] (src, dst);
            return;
        }

        // Both radix-4 kernels take the same arguments, so only the direction picks the function.
        const auto radix4 = inverse ? cfftRadix4Inverse_SSE2 : cfftRadix4Forward_SSE2;
        radix4 (src, dst, 1 << complexOrder, spec.twiddles(), spec.bitReversalTable(), work);
        // 2 << complexOrder floats is two per complex point, for example 256 floats at order 8.
        if (scaled)
            multiplyByConstantInPlace_SSE2 (spec.scale, dst, 2 << complexOrder);
    }
} // namespace

FftStatus realFftForward_SSE2 (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work)
{
    if (const FftStatus status = checkTransformArguments (src, dst, spec); status != FftStatusOk)
        return status;

    // Passing inverse = false picks the forward row; the same row supplies both the direct real
    // and the direct complex kernels.
    const auto& row = smallKernelRow (ProcessorClassSSE2, false);
    const bool scaled = spec->scaleForward != 0;
    if (spec->order <= 4)
    {
        runSmallRealKernel (row, *spec, scaled, src, dst);
        return FftStatusOk;
    }

    const WorkArea workArea (*spec, work);
    if (workArea.failed (*spec))
        return FftStatusNoMemory;

    // halfLength L counts complex pairs: order 5 gives L = 16, the smallest the split step takes.
    const int halfLength = 1 << (spec->order - 1);
    runHalfLengthTransform (false, row, *spec, scaled, src, dst, workArea.floats());

    // Bin 0 of the half-length spectrum holds R0 + i R(N/2) folded together.
    const float z0 = dst[0], z1 = dst[1];
    // Element 0 gets (DC, Nyquist) from Z0 = (z0, z1); the split step starts at element 1 and
    // leaves element 0 as written here.
    dst[0] = z0 + z1;
    dst[1] = z0 - z1;
    realSplitForward_SSE2 (dst, halfLength, 1, spec->splitTwiddlesForward());
    return FftStatusOk;
}

FftStatus realFftInverse_SSE2 (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work)
{
    if (const FftStatus status = checkTransformArguments (src, dst, spec); status != FftStatusOk)
        return status;

    const auto& row = smallKernelRow (ProcessorClassSSE2, true);
    const bool scaled = spec->scaleInverse != 0;
    if (spec->order <= 4)
    {
        runSmallRealKernel (row, *spec, scaled, src, dst);
        return FftStatusOk;
    }

    const WorkArea workArea (*spec, work);
    if (workArea.failed (*spec))
        return FftStatusNoMemory;

    const int halfLength = 1 << (spec->order - 1);
    // Both packed values are copied first, so an in-place call does not read back its own writes.
    const float r0 = src[0], rHalf = src[1];
    dst[0] = r0 + rHalf;
    dst[1] = r0 - rHalf;
    realSplitInverse_SSE2 (src, dst, halfLength, -1, spec->splitTwiddlesInverse());
    // The split has written the half-length sequence into dst, so the inverse complex transform
    // reads and writes dst.
    runHalfLengthTransform (true, row, *spec, scaled, dst, dst, workArea.floats());
    return FftStatusOk;
}

uint8_t* allocAlignedBytes_SSE2 (int32_t n)
{
    // A count of zero or less returns null without calling the allocator; n is a byte count.
    return n <= 0 ? nullptr : static_cast<uint8_t*> (mallocAligned64 (size_t (n)));
}

float* allocAlignedFloats_SSE2 (int32_t n)
{
    // n counts floats, so 16 requests 64 bytes; zero or less returns null.
    return n <= 0 ? nullptr : static_cast<float*> (mallocAligned64 (size_t (n) * sizeof (float)));
}

// Releases blocks from either allocator above, both of which come from mallocAligned64.
void freeAligned_SSE2 (void* p) { freeAligned64 (p); }

} // namespace Quellmark::Fft
