#pragma once

// Helpers of the tests of the AVX and AVX2 classes: a record set up through a class's column
// in guard-fenced buffers of exactly the queried sizes, and float bits.

#include "ClassColumn.h"
#include "FftTestSupport.h"

#include <cstring>
#include <memory>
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

} // namespace FftTest
