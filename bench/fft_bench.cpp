// Times our real FFT against FFTW (float) for every order up to maxOrder, out of place, with
// a caller-supplied work buffer; both read and write the same buffers.
// One line per order and direction:
//   order <n> <fwd|inv> ours_ns <t> fftw_ns <t> ratio <ours/fftw>
// FFTW plans with FFTW_MEASURE up to order 22; above it MEASURE would take minutes, so it
// plans with FFTW_ESTIMATE and the line ends in " fftw_plan estimate".
// Usage: fft_bench [--class <0..6>] [maxOrder]   (default 15, at most 29; order 29 takes
// about 12 GB, 5 GB of it FFTW's plans and scratch, and 8 minutes)
// Without --class the entry points run the class that selectProcessorClass picks; with it,
// that class's column of the dispatch table runs directly and the process's class stays.

#include "fft/RealFft.h"
#include "fft/RealFftClassDescription.h"
#include "fft/RealFftMembers.h"
#include "fft/classes/ProcessorDetection.h"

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

constexpr int highestMeasuredOrder = 22;

// Best of several runs, each long enough to dwarf the clock's resolution; fewer runs for
// calls of a second or more.
double nanosecondsPerCall (const std::function<void()>& call)
{
    using Clock = std::chrono::steady_clock;
    int iterations = 1;
    std::chrono::duration<double> calibration {};
    for (;;)
    {
        const auto start = Clock::now();
        for (int i = 0; i < iterations; ++i)
            call();
        calibration = Clock::now() - start;
        if (calibration > std::chrono::milliseconds (5))
            break;
        iterations *= 2;
    }
    const int runs = calibration > std::chrono::milliseconds (200) ? 3 : 7;
    double best = 1e300;
    for (int run = 0; run < runs; ++run)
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
    // The init buffer is needed only by the set-up.
    members.freeAligned (ours.initBuffer);
    ours.initBuffer = nullptr;

    const int n = 1 << order;
    float* input = allocAlignedFloats (n);
    float* spectrum = allocAlignedFloats (n + 2); // FFTW's N/2 + 1 bins
    float* output = allocAlignedFloats (n);
    if (input == nullptr || spectrum == nullptr || output == nullptr)
    {
        std::fprintf (stderr, "fft_bench: no memory for order %d\n", order);
        std::exit (1);
    }

    // Planning with MEASURE overwrites the arrays, so the input is written afterwards.
    const bool measured = order <= highestMeasuredOrder;
    const unsigned planning = measured ? FFTW_MEASURE : FFTW_ESTIMATE;
    auto* fftwSpectrum = reinterpret_cast<fftwf_complex*> (spectrum);
    auto* forwardPlan = fftwf_plan_dft_r2c_1d (n, input, fftwSpectrum, planning);
    auto* inversePlan = fftwf_plan_dft_c2r_1d (n, fftwSpectrum, output, planning | FFTW_PRESERVE_INPUT);
    std::mt19937 generator (order);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    std::generate (input, input + n, [&] { return distribution (generator); });

    // Each inverse reads what its own forward left in the shared spectrum buffer.
    const double oursForward = nanosecondsPerCall ([&] { members.forward (input, spectrum, ours.spec, ours.work); });
    const double oursInverse = nanosecondsPerCall ([&] { members.inverse (spectrum, output, ours.spec, ours.work); });
    const double fftwForward = nanosecondsPerCall ([&] { fftwf_execute (forwardPlan); });
    const double fftwInverse = nanosecondsPerCall ([&] { fftwf_execute (inversePlan); });

    const char* label = measured ? "" : " fftw_plan estimate";
    std::printf ("order %d fwd ours_ns %.1f fftw_ns %.1f ratio %.3f%s\n", order, oursForward, fftwForward,
                 oursForward / fftwForward, label);
    std::printf ("order %d inv ours_ns %.1f fftw_ns %.1f ratio %.3f%s\n", order, oursInverse, fftwInverse,
                 oursInverse / fftwInverse, label);
    std::fflush (stdout);

    fftwf_destroy_plan (forwardPlan);
    fftwf_destroy_plan (inversePlan);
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
