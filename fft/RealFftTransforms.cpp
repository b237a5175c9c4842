/*
 * Runs a real transform of N = 2^order floats for whichever processor class description the caller
 * passes, using that class's kernels and the set-up record. Orders 0..4 go to one direct real
 * kernel and need no work memory. Larger orders read the data as N/2 complex pairs. Forward runs
 * the half-length complex transform, folds bin 0, then runs the split step in place. Inverse does
 * the fold and split first, into dst, then transforms dst in place. The work area lives only for
 * one call.
 */
#include "fft/RealFftSteps.h"
#include "fft/Align.h"
#include "fft/AlignedMemory.h"
#include "fft/kernels/SmallKernels.h"

namespace Quellmark::Fft
{
namespace
{
    // The spec is checked before the buffers, so a null spec reports a null pointer and a wrong id
    // reports the wrong spec even when src or dst is also null.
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
        // A record with no work size gets no area, even when the caller passes a buffer. Otherwise
        // a caller buffer wins and nothing is allocated.
        WorkArea (const RealFftSpec& spec, uint8_t* callerBuffer)
        {
            if (spec.workBufferBytes <= 0)
                return;
            if (callerBuffer != nullptr)
                area = alignUp64 (callerBuffer);
            else
                area = owned = static_cast<uint8_t*> (mallocAligned64 (size_t (spec.workBufferBytes)));
        }
        // Releases only what this object allocated; owned stays null when the caller's buffer was
        // taken.
        ~WorkArea() { freeAligned64 (owned); }
        WorkArea (const WorkArea&) = delete;
        WorkArea& operator= (const WorkArea&) = delete;

        // Only memory that was needed and came back null counts as failure, so a zero-size record
        // never fails.
        bool failed (const RealFftSpec& spec) const { return spec.workBufferBytes > 0 && area == nullptr; }
        float* floats() const { return reinterpret_cast<float*> (area); }

    private:
        uint8_t* area = nullptr;
        uint8_t* owned = nullptr;
    };

    // One direction of a record's transform, with the class's kernels for it.
    struct Direction
    {
        const RealFftClassDescription& processorClass;
        const RealFftDirectionKernels& kernels;
        const RealFftSpec& spec;
        // Taken from scaleForward or scaleInverse of the record; when set, the record's single
        // scale value is applied.
        bool scaled;
    };

    // The whole transform of orders 0..4 by one direct kernel.
    void runSmallRealKernel (const Direction& direction, const float* src, float* dst)
    {
        // Kernels are indexed by the order itself, so order 3 selects real[3], the 8-point entry.
        const auto& row = *direction.kernels.smallKernels;
        const auto& spec = direction.spec;
        if (direction.scaled)
            row.realScaled[spec.order] (src, dst, spec.scale);
        else
            row.real[spec.order] (src, dst);
    }

    // The half-length complex transform of one band. The direct kernels and the tiled path
    // scale by themselves; the radix-4 bands are followed by a scaling pass. The inverse
    // runs in place (src == dst).
    void runHalfLengthTransform (const Direction& direction, const float* src, float* dst, float* work)
    {
        const auto& processorClass = direction.processorClass;
        const auto& kernels = direction.kernels;
        const auto& spec = direction.spec;
        // h is the order of the complex transform and n its point count: order 7 (128 reals) gives
        // h = 6 and n = 64 complex pairs.
        const int h = spec.order - 1;
        const int n = 1 << h;
        // The bands are tested in this order, so an order at or below lastDirectOrder takes the
        // direct kernel even if another limit would also match.
        if (spec.order <= processorClass.lastDirectOrder)
        {
            if (direction.scaled)
                kernels.smallKernels->complexScaled[h] (src, dst, spec.scale);
            else
                kernels.smallKernels->complex[h] (src, dst);
            return;
        }
        if (spec.order >= processorClass.firstTiledOrder)
        {
            // The tiled kernel gets the record, h and the work area and applies any scaling
            // itself, hence the return before the scaling pass.
            kernels.large (spec, src, dst, h, work);
            return;
        }

        // At this order the bit reversal is a separate pass over dst, and then the block kernel
        // works in place. The inverse passes src == dst and so takes the in-place reversal.
        if (spec.order == processorClass.bitReversalBlockOrder)
        {
            if (src == dst)
                processorClass.kernels.bitReverseInPlace (dst, n, spec.bitReversalTable());
            else
                processorClass.kernels.bitReverseCopy (src, dst, n, spec.bitReversalTable());
            kernels.radix4Block (dst, n, spec.twiddles(), work, 1);
        }
        else
            kernels.radix4 (src, dst, n, spec.twiddles(), spec.bitReversalTable(), work);
        // The scaling pass covers 2n floats, the real and imaginary parts of all n points.
        if (direction.scaled)
            processorClass.kernels.multiplyByConstantInPlace (spec.scale, dst, 2 * n);
    }
} // namespace

FftStatus realFftForwardFor (const RealFftClassDescription& processorClass, const float* src, float* dst,
                             const RealFftSpec* spec, uint8_t* work)
{
    if (const FftStatus status = checkTransformArguments (src, dst, spec); status != FftStatusOk)
        return status;

    const Direction forward { processorClass, processorClass.kernels.forward, *spec, spec->scaleForward != 0 };
    // Orders 0..4 return before the work area is built, so they never allocate or touch the work
    // buffer.
    if (spec->order <= 4)
    {
        runSmallRealKernel (forward, src, dst);
        return FftStatusOk;
    }

    const WorkArea workArea (*spec, work);
    if (workArea.failed (*spec))
        return FftStatusNoMemory;

    runHalfLengthTransform (forward, src, dst, workArea.floats());

    // Bin 0 of the half-length spectrum holds R0 + i R(N/2) folded together.
    const float z0 = dst[0], z1 = dst[1];
    // With Z0 = (z0, z1), the real DC value is z0 + z1 and the Nyquist value is z0 - z1. Both land
    // in element 0, which the split step leaves untouched.
    dst[0] = z0 + z1;
    dst[1] = z0 - z1;
    // L = 2^(order-1) pairs, for example L = 16 at order 5; the split rewrites elements 1..L-1 in
    // place with the forward split twiddles.
    processorClass.kernels.realSplitForward (dst, 1 << (spec->order - 1), 1, spec->splitTwiddlesForward());
    return FftStatusOk;
}

FftStatus realFftInverseFor (const RealFftClassDescription& processorClass, const float* src, float* dst,
                             const RealFftSpec* spec, uint8_t* work)
{
    if (const FftStatus status = checkTransformArguments (src, dst, spec); status != FftStatusOk)
        return status;

    const Direction inverse { processorClass, processorClass.kernels.inverse, *spec, spec->scaleInverse != 0 };
    if (spec->order <= 4)
    {
        runSmallRealKernel (inverse, src, dst);
        return FftStatusOk;
    }

    const WorkArea workArea (*spec, work);
    if (workArea.failed (*spec))
        return FftStatusNoMemory;

    // Both packed values are read into locals before dst[0..1] is written, so src == dst works.
    // Element 0 becomes (R0 + R(N/2), R0 - R(N/2)), which the split step does not touch.
    const float r0 = src[0], rHalf = src[1];
    dst[0] = r0 + rHalf;
    dst[1] = r0 - rHalf;
    processorClass.kernels.realSplitInverse (src, dst, 1 << (spec->order - 1), -1, spec->splitTwiddlesInverse());
    // dst now holds the half-length sequence, so the complex transform runs in place on it with
    // src == dst.
    runHalfLengthTransform (inverse, dst, dst, workArea.floats());
    return FftStatusOk;
}

} // namespace Quellmark::Fft
