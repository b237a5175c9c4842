#pragma once

// A record set up by one set of members (the entry points by default) in spec, init and
// work buffers of exactly the queried sizes, each fenced by guard bytes and placed off a
// 64-byte boundary.

#include "fft/RealFft.h"
#include "fft/RealFftMembers.h"
#include "FftTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace FftTest
{

// The entry points, as a column of members; they run the process's class.
inline const Quellmark::Fft::RealFftMembers entryPoints { Quellmark::Fft::realFftGetSize,
                                                          Quellmark::Fft::allocAlignedBytes,
                                                          Quellmark::Fft::realFftInit,
                                                          Quellmark::Fft::allocAlignedFloats,
                                                          Quellmark::Fft::realFftForward,
                                                          Quellmark::Fft::freeAligned,
                                                          Quellmark::Fft::realFftInverse };

struct Transform
{
    const Quellmark::Fft::RealFftMembers& members;
    int order;
    int32_t flag;
    std::unique_ptr<GuardedBuffer> specMemory, initBuffer, work;
    Quellmark::Fft::RealFftSpec* spec = nullptr;

    Transform (int orderToUse, int32_t flagToUse, const Quellmark::Fft::RealFftMembers& membersToUse = entryPoints)
        : members (membersToUse), order (orderToUse), flag (flagToUse)
    {
        using namespace Quellmark::Fft;
        int32_t specBytes = 0, initBytes = 0, workBytes = 0;
        EXPECT_EQ (members.getSize (order, flag, 0, &specBytes, &initBytes, &workBytes), FftStatusOk);
        specMemory = std::make_unique<GuardedBuffer> (size_t (specBytes), 8);
        initBuffer = std::make_unique<GuardedBuffer> (size_t (initBytes), 4);
        work = std::make_unique<GuardedBuffer> (size_t (workBytes), 12);
        EXPECT_EQ (members.init (&spec, order, flag, 0, specMemory->bytes(), initBuffer->bytes()), FftStatusOk);
    }

    Quellmark::Fft::FftStatus forward (const float* src, float* dst, uint8_t* workBuffer) const
    {
        return members.forward (src, dst, spec, workBuffer);
    }
    Quellmark::Fft::FftStatus inverse (const float* src, float* dst, uint8_t* workBuffer) const
    {
        return members.inverse (src, dst, spec, workBuffer);
    }

    int size() const { return 1 << order; }

    double forwardScale() const { return scaleOf (Quellmark::Fft::FftScaleForward); }
    double inverseScale() const { return scaleOf (Quellmark::Fft::FftScaleInverse); }

    bool guardsIntact() const
    {
        return specMemory->guardsIntact() && initBuffer->guardsIntact() && work->guardsIntact();
    }

private:
    // The factor of the direction whose own flag is given.
    double scaleOf (int32_t directionFlag) const
    {
        if (flag == directionFlag)
            return 1.0 / size();
        return flag == Quellmark::Fft::FftScaleSymmetric ? 1.0 / std::sqrt ((double) size()) : 1.0;
    }
};

} // namespace FftTest
