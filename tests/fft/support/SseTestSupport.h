#pragma once

// Helpers of the tests of the SSSE3, Atom and SSE4.1 classes, next to the class records of
// AvxTestSupport.h, which serve every class.

#include "fft/Align.h"
#include "fft/tables/SineTables.h"
#include "AvxTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace FftTest
{

inline const Quellmark::Fft::ProcessorClass sseClasses[] = { Quellmark::Fft::ProcessorClassSSSE3,
                                                             Quellmark::Fft::ProcessorClassAtom,
                                                             Quellmark::Fft::ProcessorClassSSE41 };

// "SSSE3", "Atom", "SSE41": usable in test names.
inline std::string classTestName (Quellmark::Fft::ProcessorClass processorClass)
{
    std::string name = Quellmark::Fft::realFftClassDescription (processorClass).name;
    name.erase (std::remove (name.begin(), name.end(), '.'), name.end());
    return name;
}

// The sine table a set-up of this real order reads: the static one up to order 10, else one
// built in the test.
struct SineSource
{
    std::vector<float> built;
    const float* table = Quellmark::Fft::quarterWaveSineTable;
    int order = Quellmark::Fft::quarterWaveSineOrder;

    explicit SineSource (int realOrder)
    {
        if (realOrder <= Quellmark::Fft::quarterWaveSineOrder)
            return;
        built.resize ((size_t (1) << realOrder) / 4 + 64);
        table = Quellmark::Fft::alignUp64 (built.data());
        Quellmark::Fft::buildSineTable (realOrder, const_cast<float*> (table));
        order = realOrder;
    }

    // sin(2 pi j/N) of an order-N angle index j <= N/4.
    float at (int64_t j, int realOrder) const { return table[j << (order - realOrder)]; }
};

// Float bits with -0 read as +0: where the sign of a zero result is not specified.
inline std::vector<uint32_t> bitsSignlessZero (const float* values, size_t count)
{
    auto bits = bitsOf (values, count);
    for (auto& b : bits)
        if (b == 0x80000000u)
            b = 0;
    return bits;
}

inline std::vector<uint32_t> bitsSignlessZero (const std::vector<float>& values)
{
    return bitsSignlessZero (values.data(), values.size());
}

} // namespace FftTest
