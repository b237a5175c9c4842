// The band-limited sawtooth tables: contents against direct sums, the table a pitch
// picks, and the process-wide lifetime of the shared set.

#include "engine/voice/BandLimitedWavetableSet.h"
#include "engine/voice/Synth404.h"
#include "engine/voice/WavetableOscillator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

namespace
{
const double pi = 3.14159265358979323846;

// x_N[n] = -sum_{k=1}^{N/2-1} 2 / (pi k) sin (2 pi k n / N), in double precision.
double directSawtooth (int length, int n)
{
    // For length 4 only k = 1 is summed, giving −2/π sin (πn/2). That is 0, −0.63662, 0, 0.63662,
    // the values checked at the end of the first test.
    double sum = 0.0;
    for (int k = 1; k < length / 2; ++k)
        sum += std::sin (2.0 * pi * k * n / length) / k;
    return -2.0 / pi * sum;
}
} // namespace

TEST (Wavetables, EveryTableMatchesTheDirectSumOfItsHarmonics)
{
    const auto set = BandLimitedWavetableSet::acquire();

    // Every length the set holds: 4, 8, ..., 1024.
    for (int length = 4; length <= 1024; length *= 2)
    {
        SCOPED_TRACE (length);
        const auto& table = set->getTable (length);
        ASSERT_EQ (table.length, length);
        ASSERT_EQ (table.samples.size(), (size_t) length);

        double worst = 0.0;
        for (int n = 0; n < length; ++n)
            worst = std::max (worst, std::abs (table.samples[(size_t) n] - directSawtooth (length, n)));
        // The bound of 1e-6 is near float precision for values of about unit size.
        EXPECT_LT (worst, 1.0e-6);
    }

    const auto& four = set->getTable (4).samples;
    const float expected[] = { 0.0f, -0.63662f, 0.0f, 0.63662f };
    for (size_t n = 0; n < 4; ++n)
        EXPECT_NEAR (four[n], expected[n], 1.0e-5) << n;
}

TEST (Wavetables, PitchAndVoiceRatePickTheTable)
{
    struct Case { const char* name; float hz; float rate; int requested; int table; };
    // Each requested length is the largest power of two not above rate / hz. For example, 88200 /
    // 1000 = 88.2 gives 64, 10788 gives 8192 and 3.675 gives 2. The table used is that length
    // clamped to 4 … 1024.
    const Case cases[] = {
        { "1 kHz at 88.2 kHz keeps 31 harmonics", 1000.0f, 88200.0f, 64, 64 },
        { "note 0 asks beyond the largest", 8.175799f, 88200.0f, 8192, 1024 },
        { "the 24 kHz limit gets a single sine", 24000.0f, 88200.0f, 2, 4 },
        { "1 kHz at 176.4 kHz", 1000.0f, 176400.0f, 128, 128 },
        { "no frequency at all", 0.0f, 88200.0f, 1 << 30, 1024 },
    };

    const auto set = BandLimitedWavetableSet::acquire();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        WavetableOscillator oscillator (*set);
        oscillator.setFrequency (c.hz, c.rate);
        EXPECT_EQ (oscillator.getRequestedLength(), c.requested);
        EXPECT_EQ (oscillator.getTableLength(), c.table);
        // The highest harmonic kept stays below half the voice rate.
        EXPECT_LT ((c.table / 2 - 1) * c.hz, c.rate / 2);
    }
}

TEST (Wavetables, TheReadRunsOneSampleLate)
{
    const auto set = BandLimitedWavetableSet::acquire();
    const auto& largest = set->getTable (1024).samples;

    WavetableOscillator oscillator (*set);
    oscillator.setFrequency (1.0f, 88200.0f);
    // out starts at 0, so after one addSample it holds exactly the sample read.
    float out = 0.0f;
    oscillator.addSample (out);
    EXPECT_FLOAT_EQ (out, largest[1023]);
    EXPECT_NEAR (out, 1.177, 0.001);
}

// The set lives exactly as long as some voice (or other holder) does, in this process.
TEST (WavetableLifetime, BuiltByTheFirstVoiceAndFreedWithTheLast)
{
    // A baseline count, since earlier tests in the process may already have built sets.
    const int builds = BandLimitedWavetableSet::getBuildCount();
    std::weak_ptr<const BandLimitedWavetableSet> observed;
    {
        // The first voice holds the set until the end of this block, while observed only watches
        // it.
        auto first = std::make_unique<Synth404>();
        observed = BandLimitedWavetableSet::acquire();
        {
            Synth404 second;
            // A second voice gets the same set and does not trigger another build.
            EXPECT_EQ (observed.lock(), BandLimitedWavetableSet::acquire());
        }
        EXPECT_FALSE (observed.expired());
        EXPECT_EQ (BandLimitedWavetableSet::getBuildCount(), builds + 1);
    }
    // With the last holder gone and only a weak pointer left, the set is freed.
    EXPECT_TRUE (observed.expired());

    {
        Synth404 later;
        // The next voice after that builds a new set.
        EXPECT_EQ (BandLimitedWavetableSet::getBuildCount(), builds + 2);
    }
}

TEST (WavetableLifetime, ConcurrentFirstVoicesShareOneBuild)
{
    for (int round = 0; round < 100; ++round)
    {
        const int builds = BandLimitedWavetableSet::getBuildCount();
        std::atomic<int> waiting { 2 };
        std::unique_ptr<Synth404> voices[2];

        auto construct = [&] (int index)
        {
            // Each thread checks in and spins until both have, so the two constructions start as
            // close together as possible.
            waiting.fetch_sub (1);
            while (waiting.load() > 0) {}
            voices[index] = std::make_unique<Synth404>();
        };
        std::thread a (construct, 0), b (construct, 1);
        a.join();
        b.join();

        // The voices of each round are destroyed at the end of the loop body, so every round
        // starts with no set and must build exactly one.
        ASSERT_EQ (BandLimitedWavetableSet::getBuildCount(), builds + 1) << "round " << round;
    }
}
