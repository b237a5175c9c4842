#pragma once

// The band-limited sawtooth tables that every saw oscillator reads: one cycle each,
// 1024 samples down to 4, the table of length N holding harmonics 1 .. N/2 - 1 of
//   x[n] = -sum_k 2 / (pi k) sin (2 pi k n / N)   (a rising ramp, x[0] = 0).
//
// One set exists per process and is shared read-only by all voices of all engines:
// acquire() builds it on first use (thread-safe) and the last holder frees it. The
// shorter tables come from the 1024 table's spectrum through the real FFT.

#include <array>
#include <memory>
#include <vector>

class BandLimitedWavetableSet
{
public:
    struct Table
    {
        int length = 0;
        int mask = 0; // length - 1
        std::vector<float> samples;
    };

    static constexpr int largestLength = 1024;
    static constexpr int smallestLength = 4;
    static constexpr int numTables = 9;

    // The process-wide set, built when no one holds it. Any thread; may allocate.
    static std::shared_ptr<const BandLimitedWavetableSet> acquire();
    // How often a set was built in this process (lifetime checks).
    static int getBuildCount() noexcept;

    // Builds every table; throws std::bad_alloc or std::runtime_error on failure.
    BandLimitedWavetableSet();

    // The table for a requested length, clamped to [smallest, largest].
    const Table& getTable (int requestedLength) const noexcept;

private:
    std::array<Table, numTables> tables; // length 4 << index
};
