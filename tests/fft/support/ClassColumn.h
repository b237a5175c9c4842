#pragma once

// Runs one processor class through its column of the dispatch table, whatever class the
// process itself runs, and skips a test on a processor that lacks the instruction sets of
// the class, naming what is missing:
//
//   FFT_SKIP_UNLESS_PROCESSOR_RUNS (ProcessorClassAVX2);
//   const FftTest::ClassColumn column { ProcessorClassAVX2 };
//   column.members().forward (src, dst, spec, work);

#include "fft/RealFftClassDescription.h"
#include "fft/RealFftMembers.h"
#include "fft/classes/ProcessorDetection.h"

#include <gtest/gtest.h>

#include <string>

namespace FftTest
{

struct ClassColumn
{
    Quellmark::Fft::ProcessorClass processorClass;

    const Quellmark::Fft::RealFftMembers& members() const
    {
        return Quellmark::Fft::realFftDispatchTable[processorClass];
    }
    const Quellmark::Fft::RealFftClassDescription& description() const
    {
        return Quellmark::Fft::realFftClassDescription (processorClass);
    }
};

// The features of the class that the feature mask lacks, comma separated; empty when it
// has them all.
inline std::string missingFeatures (Quellmark::Fft::ProcessorClass processorClass, uint64_t mask)
{
    using namespace Quellmark::Fft;
    const struct
    {
        uint64_t bit;
        const char* name;
    } features[] = {
        { CpuFeatureSSSE3, "SSSE3" },
        { CpuFeatureMOVBE, "MOVBE" },
        { CpuFeatureSSE41, "SSE4.1" },
        { CpuFeatureAVX, "AVX" },
        { CpuFeatureOsAvx, "AVX state saving by the operating system" },
        { CpuFeatureAVX2, "AVX2 with FMA, BMI1 and BMI2" },
    };
    const uint64_t required = realFftClassDescription (processorClass).requiredCpuFeatures;
    std::string missing;
    for (const auto& feature : features)
        if ((required & feature.bit) != 0 && (mask & feature.bit) == 0)
            missing += (missing.empty() ? "" : ", ") + std::string (feature.name);
    return missing;
}

inline std::string missingFeaturesOfThisProcessor (Quellmark::Fft::ProcessorClass processorClass)
{
    uint64_t mask = 0;
    if (Quellmark::Fft::queryCpuFeatureMask (&mask) == 0)
        mask = 0;
    return missingFeatures (processorClass, mask);
}

} // namespace FftTest

// Skips the running test (from its body or SetUp) when this processor cannot run the class.
#define FFT_SKIP_UNLESS_PROCESSOR_RUNS(processorClass)                                                    \
    if (const auto missingFeatures = FftTest::missingFeaturesOfThisProcessor (processorClass);            \
        ! missingFeatures.empty())                                                                         \
    GTEST_SKIP() << "class " << Quellmark::Fft::realFftClassDescription (processorClass).name << " needs " \
                 << missingFeatures << ", which this processor lacks"
