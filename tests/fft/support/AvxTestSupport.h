#pragma once

// Helpers of the tests of the AVX and AVX2 classes: a record set up through a class's column
// in guard-fenced buffers of exactly the queried sizes, and float bits.

#include "ClassColumn.h"
#include "FftTestSupport.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace FftTest
{

constexpr uint8_t specFill = 0x5A, workFill = 0xC3;

// Spec memory, init buffer and work buffer of the queried sizes, each at an offset from a
// 64-byte boundary; the set-up record's memory and the work buffer are filled with known bytes first.
struct ColumnRecord
{
    ClassColumn column;
    int order;
    int32_t flag;
    int32_t specBytes = 0, initBytes = 0, workBytes = 0;
    std::unique_ptr<GuardedBuffer> specMemory, initBuffer, work;
    Quellmark::Fft::RealFftSpec* spec = nullptr;
    Quellmark::Fft::FftStatus setUpStatus = -1;

    ColumnRecord (Quellmark::Fft::ProcessorClass processorClass, int orderToUse, int32_t flagToUse, size_t specOffset = 8)
        : column { processorClass }, order (orderToUse), flag (flagToUse)
    {
        EXPECT_EQ (column.members().getSize (order, flag, 0, &specBytes, &initBytes, &workBytes), Quellmark::Fft::FftStatusOk);
        specMemory = std::make_unique<GuardedBuffer> (size_t (specBytes), specOffset);
        initBuffer = std::make_unique<GuardedBuffer> (size_t (initBytes), 4);
        work = std::make_unique<GuardedBuffer> (size_t (workBytes), 12);
        if (specBytes > 0)
            std::memset (specMemory->bytes(), specFill, size_t (specBytes));
        refillWork();
        setUpStatus = column.members().init (&spec, order, flag, 0, specMemory->bytes(), initBuffer->bytes());
    }

    void refillWork()
    {
        if (workBytes > 0)
            std::memset (work->bytes(), workFill, size_t (workBytes));
    }

    bool workUntouched() const
    {
        for (int32_t i = 0; i < workBytes; ++i)
            if (work->bytes()[i] != workFill)
                return false;
        return true;
    }

    std::vector<float> forward (const std::vector<float>& signal) const { return run (signal, false); }
    std::vector<float> inverse (const std::vector<float>& spectrum) const { return run (spectrum, true); }

    std::vector<float> run (const std::vector<float>& input, bool inverse) const
    {
        std::vector<float> output (input.size());
        const auto member = inverse ? column.members().inverse : column.members().forward;
        EXPECT_EQ (member (input.data(), output.data(), spec, work->bytes()), Quellmark::Fft::FftStatusOk);
        return output;
    }

    const uint8_t* byteAt (uint32_t offset) const { return reinterpret_cast<const uint8_t*> (spec) + offset; }

    bool guardsIntact() const { return specMemory->guardsIntact() && initBuffer->guardsIntact() && work->guardsIntact(); }
};

inline std::vector<uint32_t> bitsOf (const float* values, size_t count)
{
    std::vector<uint32_t> bits (count);
    for (size_t i = 0; i < count; ++i)
        bits[i] = floatBits (values[i]);
    return bits;
}

inline std::vector<uint32_t> bitsOf (const std::vector<float>& values) { return bitsOf (values.data(), values.size()); }

// sqrt(sum (a - b)^2 / sum b^2) between two float results.
inline double relativeRmsDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    return relativeRmsError (a.data(), std::vector<double> (b.begin(), b.end()));
}

// Forward and inverse of a set-up record give the same bits in place and out of place and
// leave an out-of-place source alone; with `offAlignment`, also with src and dst 4 to 16
// bytes off their boundaries, guards intact.
inline void expectPlacementKeepsEveryBit (const ColumnRecord& t, const std::vector<float>& signal, bool offAlignment)
{
    const size_t n = signal.size();
    const auto same = [n] (const float* a, const float* b) { return std::memcmp (a, b, n * sizeof (float)) == 0; };
    for (const bool inverse : { false, true })
    {
        SCOPED_TRACE (inverse ? "inverse" : "forward");
        const auto member = inverse ? t.column.members().inverse : t.column.members().forward;
        const auto run = [&] (const float* src, float* dst) { return member (src, dst, t.spec, t.work->bytes()); };
        GuardedBuffer src (n * 4), reference (n * 4);
        std::copy (signal.begin(), signal.end(), src.floats());
        ASSERT_EQ (run (src.floats(), reference.floats()), Quellmark::Fft::FftStatusOk);
        EXPECT_TRUE (same (src.floats(), signal.data())) << "source changed";
        ASSERT_EQ (run (src.floats(), src.floats()), Quellmark::Fft::FftStatusOk);
        EXPECT_TRUE (same (src.floats(), reference.floats())) << "in place";

        for (const size_t srcOffset : { 0u, 4u, 8u })
            for (const size_t dstOffset : { 0u, 4u, 16u })
            {
                if (! offAlignment || srcOffset + dstOffset == 0)
                    continue;
                SCOPED_TRACE ("src +" + std::to_string (srcOffset) + " dst +" + std::to_string (dstOffset));
                GuardedBuffer shiftedSrc (n * 4, srcOffset), shiftedDst (n * 4, dstOffset);
                std::copy (signal.begin(), signal.end(), shiftedSrc.floats());
                ASSERT_EQ (run (shiftedSrc.floats(), shiftedDst.floats()), Quellmark::Fft::FftStatusOk);
                EXPECT_TRUE (same (shiftedDst.floats(), reference.floats()));
                EXPECT_TRUE (same (shiftedSrc.floats(), signal.data())) << "source changed";
                ASSERT_EQ (run (shiftedSrc.floats(), shiftedSrc.floats()), Quellmark::Fft::FftStatusOk);
                EXPECT_TRUE (same (shiftedSrc.floats(), reference.floats())) << "in place";
                EXPECT_TRUE (shiftedSrc.guardsIntact() && shiftedDst.guardsIntact());
            }
    }
    EXPECT_TRUE (t.guardsIntact());
}

} // namespace FftTest
