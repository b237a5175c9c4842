/*
 * Builds and shares the process-wide set of band-limited sawtooth tables. The constructor computes
 * the 1024-sample table additively and takes its spectrum once with a scaled forward FFT. Then,
 * for orders 9 down to 2, it truncates that spectrum in place and runs one unscaled inverse FFT
 * per table. acquire hands out the single instance under a mutex and keeps only a weak reference,
 * so the set is freed when the last holder drops it and rebuilt on the next call; buildCount
 * counts those builds.
 */
#include "engine/voice/BandLimitedWavetableSet.h"

#include "fft/RealFft.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <new>
#include <stdexcept>

namespace
{
namespace Fft = Quellmark::Fft;

struct AlignedDeleter
{
    void operator() (void* p) const noexcept { Fft::freeAligned (p); }
};

using AlignedBytes = std::unique_ptr<uint8_t[], AlignedDeleter>;
using AlignedFloats = std::unique_ptr<float[], AlignedDeleter>;

// One real-FFT set-up of an order and scaling, with its buffers freed on scope exit.
class FftPlan
{
public:
    // The init buffer is needed only during realFftInit, so it is freed when the constructor ends,
    // while the work and spec memory live as long as the plan.
    FftPlan (int32_t order, Fft::FftScaling flag)
    {
        int32_t specBytes = 0, initBytes = 0, workBytes = 0;
        check (Fft::realFftGetSize (order, flag, 2, &specBytes, &initBytes, &workBytes));
        work = allocate (workBytes);
        specMemory = allocate (specBytes);
        const AlignedBytes init = allocate (initBytes);
        check (Fft::realFftInit (&spec, order, flag, 2, specMemory.get(), init.get()));
    }

    void forward (const float* src, float* dst) const { check (Fft::realFftForward (src, dst, spec, work.get())); }
    void inverse (const float* src, float* dst) const { check (Fft::realFftInverse (src, dst, spec, work.get())); }

private:
    static AlignedBytes allocate (int32_t bytes)
    {
        // A size of zero or less gives an empty pointer instead of an allocation.
        if (bytes <= 0)
            return {};
        AlignedBytes memory (Fft::allocAlignedBytes (bytes));
        if (memory == nullptr)
            throw std::bad_alloc();
        return memory;
    }

    // Warnings (positive) are fine; an error means the library cannot build these orders.
    static void check (Fft::FftStatus status)
    {
        if (status < 0)
            throw std::runtime_error ("real FFT failed while building the wavetables");
    }

    AlignedBytes work;
    AlignedBytes specMemory;
    Fft::RealFftSpec* spec = nullptr;
};

// The 1024-sample additive sawtooth, harmonics 1..511, summed in double precision.
std::vector<float> makeLargestSawtooth()
{
    constexpr int n = BandLimitedWavetableSet::largestLength;
    const double pi = 3.14159265358979323846;

    // One precomputed sine cycle serves every harmonic: harmonic k at sample i reads index (k * i)
    // & (n - 1), which is the modulus because n is a power of two.
    std::vector<double> sine ((size_t) n);
    for (int i = 0; i < n; ++i)
        sine[(size_t) i] = std::sin (2.0 * pi * i / n);

    std::vector<float> table ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        double sum = 0.0;
        // k runs from 1 to 511, which leaves out bin 512.
        for (int k = 1; k < n / 2; ++k)
            sum += sine[(size_t) ((k * i) & (n - 1))] / k;
        table[(size_t) i] = (float) (-2.0 / pi * sum);
    }
    return table;
}

struct SharedSet
{
    std::mutex lock;
    std::weak_ptr<const BandLimitedWavetableSet> set;
};

SharedSet& sharedSet()
{
    // A function-local static, constructed on first use; the language makes that construction
    // thread-safe.
    static SharedSet shared;
    return shared;
}

std::atomic<int> buildCount { 0 };

} // namespace

std::shared_ptr<const BandLimitedWavetableSet> BandLimitedWavetableSet::acquire()
{
    auto& shared = sharedSet();
    const std::lock_guard<std::mutex> guard (shared.lock);

    // A live set is reused. If every holder has released it, the weak pointer has expired and a
    // new set is built while the lock is held, so concurrent callers wait instead of building
    // twice.
    if (auto existing = shared.set.lock())
        return existing;

    auto created = std::make_shared<const BandLimitedWavetableSet>();
    shared.set = created;
    return created;
}

int BandLimitedWavetableSet::getBuildCount() noexcept
{
    return buildCount.load();
}

BandLimitedWavetableSet::BandLimitedWavetableSet()
{
    static std::once_flag processorSelected;
    // The processor class is selected once per process, before the first FFT set-up, even when the
    // set is built again later.
    std::call_once (processorSelected, [] { Fft::selectProcessorClass(); });

    constexpr int largestOrder = numTables + 1; // 4 << 8 = 1024
    Table& largest = tables[numTables - 1];
    largest.length = largestLength;
    largest.mask = largestLength - 1;
    largest.samples = makeLargestSawtooth();

    // Forward scaled by 1/N, inverses unscaled: every shorter table keeps the
    // amplitudes of the harmonics it holds.
    AlignedFloats spectrum (Fft::allocAlignedFloats (largestLength));
    if (spectrum == nullptr)
        throw std::bad_alloc();

    // The temporary plan is destroyed at the end of this statement, once the spectrum has been
    // written.
    FftPlan (largestOrder, Fft::FftScaleForward).forward (largest.samples.data(), spectrum.get());

    for (int order = largestOrder - 1; order >= 2; --order)
    {
        const int length = 1 << order;
        // order - 2 maps length 4 to index 0 and length 512 to index 7, which matches the 4 <<
        // index that getTable uses.
        Table& table = tables[(size_t) (order - 2)];
        table.length = length;
        table.mask = length - 1;
        table.samples.resize ((size_t) length);

        // Packed layout R0, R(N/2), Re1, Im1, ...: bins 0 .. N/2 - 1 are in place; the
        // real part of bin N/2 moves into the Nyquist slot.
        spectrum[1] = spectrum[(size_t) length];
        // Each pass overwrites only slot 1, so the next, shorter table still finds its own bins in
        // the unchanged lower slots. For length 512, slot 512 holds the real part of bin 256, and
        // the order-9 inverse reads only slots 0..511.
        FftPlan (order, Fft::FftScaleNone).inverse (spectrum.get(), table.samples.data());
    }

    // The count rises only after every table is built, so a constructor that throws is not
    // counted.
    ++buildCount;
}

const BandLimitedWavetableSet::Table& BandLimitedWavetableSet::getTable (int requestedLength) const noexcept
{
    size_t index = 0;
    // Walks up from the 4-sample table to the first table whose length reaches the request: 100
    // gives index 5 (128 samples), 4 or less gives index 0, and anything above 1024 stops at index
    // 8.
    while (index < numTables - 1 && (smallestLength << index) < requestedLength)
        ++index;
    return tables[index];
}
