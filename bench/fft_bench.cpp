// Times our real FFT against FFTW (float, FFTW_MEASURE) for every order that the
// library sets up, out of place, with a caller-supplied work buffer.
// One line per order and direction:
//   order <n> <fwd|inv> ours_ns <t> fftw_ns <t> ratio <ours/fftw>
// Usage: fft_bench [maxOrder]   (default 15)

#include "fft/RealFft.h"

#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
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

struct OurTransform
{
    uint8_t* specMemory = nullptr;
    uint8_t* initBuffer = nullptr;
    uint8_t* work = nullptr;
    RealFftSpec* spec = nullptr;

    bool setUp (int order)
    {
        int32_t specBytes = 0, initBytes = 0, workBytes = 0;
        if (realFftGetSize (order, FftScaleNone, 0, &specBytes, &initBytes, &workBytes) != FftStatusOk)
            return false;
        specMemory = allocAlignedBytes (specBytes);
        initBuffer = allocAlignedBytes (initBytes);
        work = allocAlignedBytes (workBytes);
        return realFftInit (&spec, order, FftScaleNone, 0, specMemory, initBuffer) == FftStatusOk;
    }

    ~OurTransform()
    {
        freeAligned (specMemory);
        freeAligned (initBuffer);
        freeAligned (work);
    }
};

void benchOrder (int order)
{
    OurTransform ours;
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

    realFftForward (input, spectrum, ours.spec, ours.work);

    const double oursForward = nanosecondsPerCall ([&] { realFftForward (input, spectrum, ours.spec, ours.work); });
    const double fftwForward = nanosecondsPerCall ([&] { fftwf_execute (forwardPlan); });
    const double oursInverse = nanosecondsPerCall ([&] { realFftInverse (spectrum, output, ours.spec, ours.work); });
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
} // namespace

int main (int argc, char** argv)
{
    const int highest = argc > 1 ? std::atoi (argv[1]) : 15;
    selectProcessorClass();
    for (int order = 0; order <= std::min (highest, maxOrder); ++order)
        benchOrder (order);
    return 0;
}
