#pragma once

// Spectra of rendered output for measurements against the formulas, taken with FFTW (an
// independent reference; the test binary links PkgConfig::FFTW3).

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace
{

struct Spectrum
{
    std::vector<std::complex<double>> bins; // 0 .. size / 2
    double sampleRate = 1.0;
    size_t size = 0;

    double binHz() const { return sampleRate / (double) size; }
    double hzOf (size_t bin) const { return (double) bin * binHz(); }
    double power (size_t bin) const { return std::norm (bins[bin]); }

    // Bins whose centre lies in [loHz, hiHz).
    size_t firstBinFrom (double hz) const { return (size_t) std::max (0.0, std::ceil (hz / binHz())); }

    double bandPower (double loHz, double hiHz) const
    {
        double sum = 0.0;
        for (size_t k = firstBinFrom (loHz); k < bins.size() && hzOf (k) < hiHz; ++k)
            sum += power (k);
        return sum;
    }
};

// The Hann-windowed transform of samples[start, start + size).
Spectrum hannSpectrum (const std::vector<float>& samples, size_t start, size_t size, double sampleRate)
{
    const double pi = 3.14159265358979323846;
    std::vector<double> windowed (size);
    for (size_t n = 0; n < size; ++n)
        windowed[n] = (0.5 - 0.5 * std::cos (2.0 * pi * (double) n / (double) size)) * samples[start + n];

    Spectrum spectrum;
    spectrum.sampleRate = sampleRate;
    spectrum.size = size;
    spectrum.bins.resize (size / 2 + 1);

    auto* out = reinterpret_cast<fftw_complex*> (spectrum.bins.data());
    const auto plan = fftw_plan_dft_r2c_1d ((int) size, windowed.data(), out, FFTW_ESTIMATE);
    fftw_execute (plan);
    fftw_destroy_plan (plan);
    return spectrum;
}

// The smallest power of two of at least count samples.
size_t powerOfTwoAtLeast (double count)
{
    size_t size = 1;
    while ((double) size < count)
        size *= 2;
    return size;
}

double decibels (double powerRatio) { return 10.0 * std::log10 (powerRatio); }

} // namespace
