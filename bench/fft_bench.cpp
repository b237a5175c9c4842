// Times our real FFT against FFTW (float, FFTW_MEASURE) for every order that the
// library sets up, out of place, with a caller-supplied work buffer.
// One line per order and direction:
//   order <n> <fwd|inv> ours_ns <t> fftw_ns <t> ratio <ours/fftw>
// Usage: fft_bench [--class <0..6>] [maxOrder]   (default 15)
// Without --class the entry points run the class that selectProcessorClass picks; with it,
// that class's column of the dispatch table runs directly and the process's class stays.

#include "fft/ProcessorDetection.h"
#include "fft/RealFft.h"
#include "fft/RealFftClassDescription.h"
#include "fft/RealFftMembers.h"

#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace Quellmark::Fft;

// Best of several runs, each long enough to dwarf the clock's resolution.
double nanosecondsPerCall (const std::function<void()>& call)
{
    using Clock = std::chrono::steady_clock;
    int iterations = 1;
    for (;;)
    {
        const auto start = Clock::now();
        for (int i = 0; i < iterations; ++i)
            call();
        if (Clock::now() - start > std::chrono::milliseconds (5))
            break;
        iterations *= 2;
    }
    double best = 1e300;
    for (int run = 0; run < 7; ++run)
    {
        const auto start = Clock::now();
        for (int i = 0; i < iterations; ++i)
            call();
        const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
        best = std::min (best, elapsed.count() / iterations);
    }
    return best;
}

// The entry points, as one column of members.
const RealFftMembers entryPoints { realFftGetSize, allocAlignedBytes, realFftInit, allocAlignedFloats,
                                   realFftForward, freeAligned, realFftInverse };

struct OurTransform
{
    const RealFftMembers& members;
    uint8_t* specMemory = nullptr;
    uint8_t* initBuffer = nullptr;
    uint8_t* work = nullptr;
    RealFftSpec* spec = nullptr;

    explicit OurTransform (const RealFftMembers& membersToRun) : members (membersToRun) {}

    bool setUp (int order)
    {
        int32_t specBytes = 0, initBytes = 0, workBytes = 0;
        if (members.getSize (order, FftScaleNone, 0, &specBytes, &initBytes, &workBytes) != FftStatusOk)
            return false;
        specMemory = members.allocBytes (specBytes);
        initBuffer = members.allocBytes (initBytes);
        work = members.allocBytes (workBytes);
        return members.init (&spec, order, FftScaleNone, 0, specMemory, initBuffer) == FftStatusOk;
    }

    ~OurTransform()
    {
        members.freeAligned (specMemory);
        members.freeAligned (initBuffer);
        members.freeAligned (work);
    }
};

void benchOrder (const RealFftMembers& members, int order)
{
    OurTransform ours (members);
    if (! ours.setUp (order))
        return;

    const int n = 1 << order;
    float* input = allocAlignedFloats (n);
    float* spectrum = allocAlignedFloats (n);
    float* output = allocAlignedFloats (n);
    std::mt19937 generator (order);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    std::generate (input, input + n, [&] { return distribution (generator); });

    auto* fftwIn = fftwf_alloc_real (size_t (n));
    auto* fftwSpectrum = fftwf_alloc_complex (size_t (n / 2 + 1));
    auto* fftwOut = fftwf_alloc_real (size_t (n));
    auto* forwardPlan = fftwf_plan_dft_r2c_1d (n, fftwIn, fftwSpectrum, FFTW_MEASURE);
    auto* inversePlan = fftwf_plan_dft_c2r_1d (n, fftwSpectrum, fftwOut, FFTW_MEASURE | FFTW_PRESERVE_INPUT);
    std::copy (input, input + n, fftwIn);
    fftwf_execute (forwardPlan);

    members.forward (input, spectrum, ours.spec, ours.work);

    const double oursForward = nanosecondsPerCall ([&] { members.forward (input, spectrum, ours.spec, ours.work); });
    const double fftwForward = nanosecondsPerCall ([&] { fftwf_execute (forwardPlan); });
    const double oursInverse = nanosecondsPerCall ([&] { members.inverse (spectrum, output, ours.spec, ours.work); });
    const double fftwInverse = nanosecondsPerCall ([&] { fftwf_execute (inversePlan); });

    std::printf ("order %d fwd ours_ns %.1f fftw_ns %.1f ratio %.3f\n", order, oursForward, fftwForward, oursForward / fftwForward);
    std::printf ("order %d inv ours_ns %.1f fftw_ns %.1f ratio %.3f\n", order, oursInverse, fftwInverse, oursInverse / fftwInverse);
    std::fflush (stdout);

    fftwf_destroy_plan (forwardPlan);
    fftwf_destroy_plan (inversePlan);
    fftwf_free (fftwIn);
    fftwf_free (fftwSpectrum);
    fftwf_free (fftwOut);
    freeAligned (input);
    freeAligned (spectrum);
    freeAligned (output);
}

int usage()
{
    std::fprintf (stderr, "usage: fft_bench [--class <0..6>] [maxOrder]\n");
    return 2;
}

// The class's column, or null (with the reason on stderr) when this processor cannot run it.
const RealFftMembers* columnOf (const char* argument)
{
    char* end = nullptr;
    const long processorClass = std::strtol (argument, &end, 10);
    if (*argument == '\0' || *end != '\0' || processorClass < 0 || processorClass >= numProcessorClasses)
        return nullptr;
    uint64_t mask = 0;
    queryCpuFeatureMask (&mask);
    const auto& description = realFftClassDescription (ProcessorClass (processorClass));
    if (const uint64_t missing = description.requiredCpuFeatures & ~mask; missing != 0)
    {
        std::fprintf (stderr, "fft_bench: this processor lacks the features 0x%llx that class %ld (%s) needs\n",
                      (unsigned long long) missing, processorClass, description.name);
        std::exit (1);
    }
    return &realFftDispatchTable[processorClass];
}
} // namespace

int main (int argc, char** argv)
{
    const RealFftMembers* members = nullptr;
    int highest = 15;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--class" && i + 1 < argc)
        {
            if ((members = columnOf (argv[++i])) == nullptr)
                return usage();
        }
        else if (argument.find_first_not_of ("0123456789") == std::string::npos && ! argument.empty())
            highest = std::atoi (argument.c_str());
        else
            return usage();
    }
    if (members == nullptr)
    {
        selectProcessorClass();
        members = &entryPoints;
    }
    for (int order = 0; order <= std::min (highest, maxOrder); ++order)
        benchOrder (*members, order);
    return 0;
}
