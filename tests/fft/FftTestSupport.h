#pragma once

// Shared helpers of the real-FFT tests: double-precision references (FFTW),
// error measures and buffers fenced by guard bytes.

#include <fftw3.h>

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
inline std::vector<double> referencePackedSpectrum (const float* x, int n)
{
    std::vector<Complex> in (n);
    for (int i = 0; i < n; ++i)
        in[i] = x[i];
    const auto spectrum = referenceComplexDft (in, -1);
    std::vector<double> packed (n);
    packed[0] = spectrum[0].real();
    if (n > 1)
        packed[1] = spectrum[n / 2].real();
    for (int k = 1; k < n / 2; ++k)
    {
        packed[2 * k] = spectrum[k].real();
        packed[2 * k + 1] = spectrum[k].imag();
    }
    return packed;
}

// The unscaled inverse of a packed spectrum: x[n] = sum over the full
// conjugate-symmetric spectrum of X[k] e^(+2 pi i kn/N), in double.
inline std::vector<double> referencePackedInverse (const float* packed, int n)
{
    std::vector<Complex> full (n);
    full[0] = packed[0];
    if (n > 1)
        full[n / 2] = packed[1];
    for (int k = 1; k < n / 2; ++k)
    {
        full[k] = Complex (packed[2 * k], packed[2 * k + 1]);
        full[n - k] = std::conj (full[k]);
    }
    const auto time = referenceComplexDft (full, +1);
    std::vector<double> out (n);
    for (int i = 0; i < n; ++i)
        out[i] = time[i].real();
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

inline std::vector<float> randomSignal (int n, unsigned seed)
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
