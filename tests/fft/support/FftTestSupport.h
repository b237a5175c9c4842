#pragma once

// Shared helpers of the real-FFT tests: double-precision references (FFTW),
// error measures and buffers fenced by guard bytes.

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

namespace FftTest
{

using Complex = std::complex<double>;

// Complex DFT in double: sign -1 forward (e^-i), +1 inverse (e^+i), unscaled.
inline std::vector<Complex> referenceComplexDft (const std::vector<Complex>& in, int sign)
{
    const int n = (int) in.size();
    std::vector<Complex> out (in.size());
    auto* plan = fftw_plan_dft_1d (n,
                                   reinterpret_cast<fftw_complex*> (const_cast<Complex*> (in.data())),
                                   reinterpret_cast<fftw_complex*> (out.data()),
                                   sign < 0 ? FFTW_FORWARD : FFTW_BACKWARD, FFTW_ESTIMATE);
    fftw_execute (plan);
    fftw_destroy_plan (plan);
    return out;
}

// The packed real spectrum (R0, R(N/2), Re1, Im1, ...) of N real samples, in double.
inline std::vector<double> referencePackedSpectrum (const float* x, size_t n)
{
    if (n == 1)
        return { double (x[0]) };
    double* in = fftw_alloc_real (n);
    fftw_complex* out = fftw_alloc_complex (n / 2 + 1);
    auto* plan = fftw_plan_dft_r2c_1d (int (n), in, out, FFTW_ESTIMATE);
    std::copy (x, x + n, in);
    fftw_execute (plan);
    std::vector<double> packed (n);
    packed[0] = out[0][0];
    packed[1] = out[n / 2][0];
    for (size_t k = 1; k < n / 2; ++k)
    {
        packed[2 * k] = out[k][0];
        packed[2 * k + 1] = out[k][1];
    }
    fftw_destroy_plan (plan);
    fftw_free (in);
    fftw_free (out);
    return packed;
}

// The unscaled inverse of a packed spectrum: x[n] = sum over the full
// conjugate-symmetric spectrum of X[k] e^(+2 pi i kn/N), in double.
inline std::vector<double> referencePackedInverse (const float* packed, size_t n)
{
    if (n == 1)
        return { double (packed[0]) };
    fftw_complex* in = fftw_alloc_complex (n / 2 + 1);
    std::vector<double> out (n);
    auto* plan = fftw_plan_dft_c2r_1d (int (n), in, out.data(), FFTW_ESTIMATE);
    in[0][0] = packed[0];
    in[0][1] = 0.0;
    in[n / 2][0] = packed[1];
    in[n / 2][1] = 0.0;
    for (size_t k = 1; k < n / 2; ++k)
    {
        in[k][0] = packed[2 * k];
        in[k][1] = packed[2 * k + 1];
    }
    fftw_execute (plan);
    fftw_destroy_plan (plan);
    fftw_free (in);
    return out;
}

// sqrt(sum (got - want)^2 / sum want^2); the absolute RMS error when want is all zero.
inline double relativeRmsError (const float* got, const std::vector<double>& want, double scale = 1.0)
{
    double error = 0.0, energy = 0.0;
    for (size_t i = 0; i < want.size(); ++i)
    {
        const double w = want[i] * scale;
        error += (got[i] - w) * (got[i] - w);
        energy += w * w;
    }
    return energy > 0.0 ? std::sqrt (error / energy) : std::sqrt (error / (double) want.size());
}

// max |got - want| over max |want|, with want times scale.
inline double maxErrorOverPeak (const float* got, const std::vector<double>& want, double scale = 1.0)
{
    double error = 0.0, peak = 0.0;
    for (size_t i = 0; i < want.size(); ++i)
    {
        const double w = want[i] * scale;
        error = std::max (error, std::fabs (got[i] - w));
        peak = std::max (peak, std::fabs (w));
    }
    return peak > 0.0 ? error / peak : error;
}

inline std::vector<float> randomSignal (size_t n, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    std::vector<float> signal (n);
    for (auto& value : signal)
        value = distribution (generator);
    return signal;
}

// A block of exactly `bytes` usable bytes placed `offset` bytes after a 64-byte
// boundary, fenced on both sides by guard bytes of a known pattern.
class GuardedBuffer
{
public:
    static constexpr size_t guardBytes = 256;
    static constexpr uint8_t guardPattern = 0xA5;

    explicit GuardedBuffer (size_t bytes, size_t offset = 0)
        : size (checkedSize (bytes)), storage (guardBytes + offset + size + guardBytes + 64)
    {
        const auto base = reinterpret_cast<std::uintptr_t> (storage.data()) + guardBytes;
        const auto aligned = (base + 63u) & ~std::uintptr_t (63u);
        start = reinterpret_cast<uint8_t*> (aligned + offset);
        std::memset (storage.data(), guardPattern, storage.size());
        std::memset (start, 0, size);
    }

    uint8_t* bytes() { return size > 0 ? start : nullptr; }
    float* floats() { return reinterpret_cast<float*> (start); }
    size_t sizeInBytes() const { return size; }

    bool guardsIntact() const
    {
        for (const uint8_t* p = storage.data(); p < start; ++p)
            if (*p != guardPattern)
                return false;
        for (const uint8_t* p = start + size; p < storage.data() + storage.size(); ++p)
            if (*p != guardPattern)
                return false;
        return true;
    }

private:
    static size_t checkedSize (size_t bytes)
    {
        if (bytes > (size_t (1) << 32))
            throw std::length_error ("GuardedBuffer: a negative size cast to size_t?");
        return bytes;
    }

    size_t size;
    std::vector<uint8_t> storage;
    uint8_t* start = nullptr;
};

inline uint32_t floatBits (float value)
{
    uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

} // namespace FftTest
