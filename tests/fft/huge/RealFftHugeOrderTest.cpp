// Orders 26..29 of the baseline class and of the SSSE3, Atom, SSE4.1, AVX and AVX2 classes (each
// through its column of the dispatch table), where one buffer holds up to 2^29 floats (2 GB) and no double
// reference fits: an exact oracle streamed in double, round trips on input made again from its
// index, and a bound on the memory the largest order takes; for the AVX classes also their
// records.
//
// Each test is a ctest entry of its own that runs alone (tests/CMakeLists.txt). Order 29
// with the forward scaling, in place, always runs for every class (for the SSSE3, Atom and
// SSE4.1 classes one after another in one entry); everything else only when
// ZARN_FFT_HUGE_ORDERS=1 is set (see README).

#include "fft/Align.h"
#include "fft/AlignedMemory.h"
#include "fft/RealFft.h"
#include "ClassColumn.h"
#include "FftTestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace Quellmark::Fft;
using FftTest::GuardedBuffer;

namespace
{
bool hugeOrdersSwitchedOn()
{
    const char* value = std::getenv ("ZARN_FFT_HUGE_ORDERS");
    return value != nullptr && std::strcmp (value, "1") == 0;
}

#define SKIP_UNLESS_SWITCHED_ON()                                                                \
    if (! hugeOrdersSwitchedOn())                                                                \
    GTEST_SKIP() << "needs up to 8 GB and minutes: set ZARN_FFT_HUGE_ORDERS=1 to run it (README)"

const char* flagName (int32_t flag)
{
    switch (flag)
    {
        case FftScaleForward: return "ScaleForward";
        case FftScaleInverse: return "ScaleInverse";
        case FftScaleSymmetric: return "ScaleSymmetric";
        default: return "ScaleNone";
    }
}

double forwardScaleOf (int order, int32_t flag)
{
    if (flag == FftScaleForward)
        return std::ldexp (1.0, -order);
    return flag == FftScaleSymmetric ? 1.0 / std::sqrt (std::ldexp (1.0, order)) : 1.0;
}

// A set-up record of one class's members in guarded buffers of exactly the queried sizes;
// the init buffer is freed as soon as the set-up is done, as a caller would.
struct HugeTransform
{
    const RealFftMembers& members;
    int order;
    int32_t flag;
    int32_t specBytes = 0;
    std::unique_ptr<GuardedBuffer> specMemory, work;
    RealFftSpec* spec = nullptr;

    HugeTransform (ProcessorClass processorClass, int orderToUse, int32_t flagToUse)
        : members (FftTest::ClassColumn { processorClass }.members()), order (orderToUse), flag (flagToUse)
    {
        int32_t initBytes = 0, workBytes = 0;
        EXPECT_EQ (members.getSize (order, flag, 0, &specBytes, &initBytes, &workBytes), FftStatusOk);
        specMemory = std::make_unique<GuardedBuffer> (size_t (specBytes), 8);
        work = std::make_unique<GuardedBuffer> (size_t (workBytes), 12);
        GuardedBuffer initBuffer (size_t (initBytes), 4);
        EXPECT_EQ (members.init (&spec, order, flag, 0, specMemory->bytes(), initBuffer.bytes()), FftStatusOk);
        EXPECT_TRUE (initBuffer.guardsIntact());
    }

    void forward (const float* src, float* dst) const { ASSERT_EQ (members.forward (src, dst, spec, work->bytes()), FftStatusOk); }
    void inverse (const float* src, float* dst) const { ASSERT_EQ (members.inverse (src, dst, spec, work->bytes()), FftStatusOk); }
    bool guardsIntact() const { return specMemory->guardsIntact() && work->guardsIntact(); }
};

size_t sizeOf (int order) { return size_t (1) << order; }

// A value in [-1, 1] made from its index alone, so a 2 GB input need not be kept.
float inputAt (uint64_t index)
{
    uint64_t z = index + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return float (int32_t (z >> 40) - (1 << 23)) / float (1 << 23);
}

void fillInput (float* data, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        data[i] = inputAt (i);
}

// e^(-2 pi i j / N) in double for any j mod N, from two small tables: j = high 2^15 + low.
class UnitRoots
{
public:
    explicit UnitRoots (int order) : order (order), high (sizeOf (order) >> lowBits), low (size_t (1) << lowBits)
    {
        const double step = -2.0 * 3.14159265358979323846 / std::ldexp (1.0, order);
        for (size_t j = 0; j < high.size(); ++j)
            high[j] = std::polar (1.0, step * double (j << lowBits));
        for (size_t j = 0; j < low.size(); ++j)
            low[j] = std::polar (1.0, step * double (j));
    }

    std::complex<double> operator() (uint64_t j) const
    {
        j &= sizeOf (order) - 1;
        return high[j >> lowBits] * low[j & ((uint64_t (1) << lowBits) - 1)];
    }

private:
    static constexpr int lowBits = 15;
    int order;
    std::vector<std::complex<double>> high, low;
};

// Impulses of 1 and 0.5 at two odd positions; their spectrum X[k] = w^(k p0) + 0.5 w^(k p1),
// angles reduced exactly as k p mod N.
struct TwoImpulses
{
    uint64_t first, second;

    static TwoImpulses of (int order) { return { sizeOf (order) / 3 | 1, sizeOf (order) - 12345 }; }

    void writeInto (float* data, size_t n) const
    {
        std::memset (data, 0, n * sizeof (float));
        data[first] = 1.0f;
        data[second] = 0.5f;
    }

    std::complex<double> bin (const UnitRoots& roots, uint64_t k) const { return roots (k * first) + 0.5 * roots (k * second); }
};

struct Errors
{
    double max = 0.0, sumOfSquares = 0.0;
    size_t count = 0;

    void add (double error)
    {
        max = std::max (max, std::fabs (error));
        sumOfSquares += error * error;
        ++count;
    }
    double rms() const { return std::sqrt (sumOfSquares / double (count)); }
};

// The packed spectrum against the oracle, both unscaled.
Errors spectrumErrors (const float* packed, int order, double scale)
{
    const auto impulses = TwoImpulses::of (order);
    const UnitRoots roots (order);
    const size_t n = sizeOf (order);
    Errors errors;
    errors.add (packed[0] / scale - impulses.bin (roots, 0).real());
    errors.add (packed[1] / scale - impulses.bin (roots, n / 2).real());
    for (size_t k = 1; k < n / 2; ++k)
    {
        const auto want = impulses.bin (roots, k);
        errors.add (packed[2 * k] / scale - want.real());
        errors.add (packed[2 * k + 1] / scale - want.imag());
    }
    return errors;
}

double peakResidentBytes()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return double (usage.ru_maxrss) * 1024.0; // kilobytes on Linux
}

// Starts the peak resident size of the process afresh (VmHWM), so that several classes in one
// process each get a peak of their own; false where the system does not allow it.
bool restartPeakResident()
{
    FILE* file = std::fopen ("/proc/self/clear_refs", "w");
    if (file == nullptr)
        return false;
    const bool written = std::fputs ("5", file) >= 0;
    return std::fclose (file) == 0 && written;
}

// The peak resident size since the last restart, or since the process began.
double highWaterResidentBytes()
{
    FILE* file = std::fopen ("/proc/self/status", "r");
    double bytes = peakResidentBytes();
    char line[256];
    while (file != nullptr && std::fgets (line, sizeof line, file) != nullptr)
        if (std::strncmp (line, "VmHWM:", 6) == 0)
            bytes = std::atof (line + 6) * 1024.0; // kilobytes
    if (file != nullptr)
        std::fclose (file);
    return bytes;
}

const char* classNameOf (ProcessorClass processorClass) { return realFftClassDescription (processorClass).name; }

// The class's name without its dots, for test names ("SSE41").
std::string classTestNameOf (ProcessorClass processorClass)
{
    std::string name = classNameOf (processorClass);
    name.erase (std::remove (name.begin(), name.end(), '.'), name.end());
    return name;
}

// The baseline class runs SSE2's members.
const ProcessorClass hugeOrderClasses[] = { ProcessorClassBaseline, ProcessorClassSSSE3, ProcessorClassAtom,
                                            ProcessorClassSSE41,    ProcessorClassAVX,   ProcessorClassAVX2 };
// Their order-29 entry runs the three classes in one process, one after another.
const ProcessorClass sseClasses[] = { ProcessorClassSSSE3, ProcessorClassAtom, ProcessorClassSSE41 };

bool isSseClass (ProcessorClass processorClass)
{
    return std::find (std::begin (sseClasses), std::end (sseClasses), processorClass) != std::end (sseClasses);
}

struct Case
{
    ProcessorClass processorClass;
    int order;
    int32_t flag;
};

void PrintTo (const Case& c, std::ostream* os)
{
    *os << classNameOf (c.processorClass) << ", order " << c.order << ", " << flagName (c.flag);
}

std::string caseName (const testing::TestParamInfo<Case>& info)
{
    return classTestNameOf (info.param.processorClass) + "_Order" + std::to_string (info.param.order)
           + flagName (info.param.flag);
}

std::vector<Case> cases (std::initializer_list<int32_t> flags)
{
    std::vector<Case> all;
    for (const auto processorClass : hugeOrderClasses)
        for (int order = 26; order <= 29; ++order)
            for (const int32_t flag : flags)
                all.push_back ({ processorClass, order, flag });
    return all;
}

// In place: the forward transform of the two impulses against the oracle, then (with the
// forward scaling) a round trip on input in [-1, 1]. One buffer of the order and the record.
void expectInPlaceAgainstTheExactOracle (ProcessorClass processorClass, int order, int32_t flag)
{
    const bool peakRestarted = restartPeakResident();
    const double peakAtStart = peakRestarted ? 0.0 : peakResidentBytes();
    const size_t n = sizeOf (order);
    const HugeTransform t (processorClass, order, flag);
    GuardedBuffer data (n * sizeof (float));

    TwoImpulses::of (order).writeInto (data.floats(), n);
    t.forward (data.floats(), data.floats());
    const auto errors = spectrumErrors (data.floats(), order, forwardScaleOf (order, flag));
    EXPECT_LE (errors.max, 4e-6);
    EXPECT_LE (errors.rms(), 1e-6);
    std::printf ("%s order %d flag %d: oracle max error %.3g, rms %.3g\n", classNameOf (processorClass), order, flag,
                 errors.max, errors.rms());

    if (flag == FftScaleForward)
    {
        fillInput (data.floats(), n);
        t.forward (data.floats(), data.floats());
        t.inverse (data.floats(), data.floats());
        double worst = 0.0;
        for (size_t i = 0; i < n; ++i)
            worst = std::max (worst, std::fabs (double (data.floats()[i]) - inputAt (i)));
        EXPECT_LE (worst, 1e-5) << "round trip";
        std::printf ("%s order %d flag %d: round trip max error %.3g\n", classNameOf (processorClass), order, flag, worst);
    }
    EXPECT_TRUE (t.guardsIntact() && data.guardsIntact());

    // The record (1.08 GB at order 29), one buffer (2 GB) and the init buffer (0.54 GB),
    // freed after the set-up, must fit with room to spare.
    const double gigabyte = 1024.0 * 1024.0 * 1024.0;
    if (peakAtStart < 0.5 * gigabyte)
    {
        const double peak = peakRestarted ? highWaterResidentBytes() : peakResidentBytes();
        EXPECT_LE (peak, 6.0 * gigabyte) << classNameOf (processorClass);
        std::printf ("%s order %d flag %d: peak resident %.2f GB\n", classNameOf (processorClass), order, flag, peak / gigabyte);
    }
}

// Order 29 with the forward scaling runs always (for the SSSE3, Atom and SSE4.1 classes in
// SseClassesHugeOrder), the others on the switch; a class runs where the processor has its
// instruction sets.
class RealFftHugeOrder : public testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        FFT_SKIP_UNLESS_PROCESSOR_RUNS (GetParam().processorClass);
        if (GetParam().order == 29 && GetParam().flag == FftScaleForward && isSseClass (GetParam().processorClass))
            GTEST_SKIP() << "runs in SseClassesHugeOrder.OrderTwentyNineInPlaceOneClassAfterAnother";
        if (! (GetParam().order == 29 && GetParam().flag == FftScaleForward))
        {
            SKIP_UNLESS_SWITCHED_ON();
        }
    }
};

TEST_P (RealFftHugeOrder, InPlaceAgainstTheExactOracle)
{
    const auto [processorClass, order, flag] = GetParam();
    expectInPlaceAgainstTheExactOracle (processorClass, order, flag);
}

// The three classes one after another in one entry, each with a peak resident size of its own;
// the time each takes is printed (its budget is a minute).
TEST (SseClassesHugeOrder, OrderTwentyNineInPlaceOneClassAfterAnother)
{
    int ran = 0;
    for (const auto processorClass : sseClasses)
    {
        if (! FftTest::missingFeaturesOfThisProcessor (processorClass).empty())
            continue;
        SCOPED_TRACE (classNameOf (processorClass));
        const auto start = std::chrono::steady_clock::now();
        expectInPlaceAgainstTheExactOracle (processorClass, 29, FftScaleForward);
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        std::printf ("%s order 29: %.1f s\n", classNameOf (processorClass), seconds.count());
        ++ran;
    }
    if (ran == 0)
        GTEST_SKIP() << "this processor runs none of the SSSE3, Atom and SSE4.1 classes";
}

INSTANTIATE_TEST_SUITE_P (HugeOrders, RealFftHugeOrder,
                          testing::ValuesIn (cases ({ FftScaleForward, FftScaleInverse, FftScaleSymmetric, FftScaleNone })),
                          caseName);

class RealFftHugeOrderScaling : public testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        FFT_SKIP_UNLESS_PROCESSOR_RUNS (GetParam().processorClass);
        SKIP_UNLESS_SWITCHED_ON();
    }
};

// The scaled results are the unscaled ones times 2^-order, bit for bit: flag 1 forward,
// flag 2 inverse. Two buffers, one record at a time.
TEST_P (RealFftHugeOrderScaling, ScaleIsAppliedOnce)
{
    const auto [processorClass, order, flag] = GetParam();
    const size_t n = sizeOf (order);
    const float factor = std::ldexp (1.0f, -order);
    GuardedBuffer plain (n * sizeof (float)), scaled (n * sizeof (float));
    fillInput (plain.floats(), n);
    fillInput (scaled.floats(), n);
    const auto transform = [flag = flag] (const HugeTransform& t, float* data) {
        flag == FftScaleForward ? t.forward (data, data) : t.inverse (data, data);
    };
    transform (HugeTransform (processorClass, order, FftScaleNone), plain.floats());
    transform (HugeTransform (processorClass, order, flag), scaled.floats());
    size_t differing = 0;
    for (size_t i = 0; i < n; ++i)
        differing += FftTest::floatBits (plain.floats()[i] * factor) != FftTest::floatBits (scaled.floats()[i]);
    EXPECT_EQ (differing, 0u);
}

INSTANTIATE_TEST_SUITE_P (HugeOrders, RealFftHugeOrderScaling, testing::ValuesIn (cases ({ FftScaleForward, FftScaleInverse })),
                          caseName);

struct PlacementCase
{
    ProcessorClass processorClass;
    int order;
};

void PrintTo (const PlacementCase& c, std::ostream* os) { *os << classNameOf (c.processorClass) << ", order " << c.order; }

std::vector<PlacementCase> placementCases()
{
    std::vector<PlacementCase> all;
    for (const auto processorClass : hugeOrderClasses)
        for (int order = 26; order <= 29; ++order)
            all.push_back ({ processorClass, order });
    return all;
}

class RealFftHugeOrderPlacement : public testing::TestWithParam<PlacementCase>
{
protected:
    void SetUp() override
    {
        FFT_SKIP_UNLESS_PROCESSOR_RUNS (GetParam().processorClass);
        SKIP_UNLESS_SWITCHED_ON();
    }
};

// Out of place gives the in-place bits and leaves the source as it was; symmetric scaling,
// so both directions scale. Two buffers, the source off alignment.
TEST_P (RealFftHugeOrderPlacement, OutOfPlaceEqualsInPlace)
{
    const auto [processorClass, order] = GetParam();
    const size_t n = sizeOf (order);
    const HugeTransform t (processorClass, order, FftScaleSymmetric);
    GuardedBuffer src (n * sizeof (float), 4), dst (n * sizeof (float));
    for (const bool inverse : { false, true })
    {
        SCOPED_TRACE (inverse ? "inverse" : "forward");
        fillInput (src.floats(), n);
        inverse ? t.inverse (src.floats(), dst.floats()) : t.forward (src.floats(), dst.floats());
        size_t changed = 0;
        for (size_t i = 0; i < n; ++i)
            changed += FftTest::floatBits (src.floats()[i]) != FftTest::floatBits (inputAt (i));
        EXPECT_EQ (changed, 0u) << "the source stays unchanged";
        inverse ? t.inverse (src.floats(), src.floats()) : t.forward (src.floats(), src.floats());
        EXPECT_EQ (std::memcmp (src.floats(), dst.floats(), n * sizeof (float)), 0);
    }
    EXPECT_TRUE (t.guardsIntact() && src.guardsIntact() && dst.guardsIntact());
}

INSTANTIATE_TEST_SUITE_P (HugeOrders, RealFftHugeOrderPlacement, testing::ValuesIn (placementCases()), [] (const auto& info) {
    return classTestNameOf (info.param.processorClass) + "_Order" + std::to_string (info.param.order);
});

// The records of the AVX classes: where the tables of each order lie and what work it needs.
struct TiledRecordRow
{
    int order, blockOrder;   // the tile FFT's blocks of 2^blockOrder values
    int32_t workBytes;
    int deeperLevelHalfOrder; // 0: one level
};

void PrintTo (const TiledRecordRow& row, std::ostream* os) { *os << "order " << row.order; }

const TiledRecordRow tiledRecordRows[] = { { 26, 17, 1048576, 0 }, { 27, 18, 2097152, 0 }, { 28, 15, 262144, 19 },
                                           { 29, 16, 524288, 20 } };

class AvxHugeOrderRecord : public testing::TestWithParam<TiledRecordRow>
{
protected:
    void SetUp() override
    {
        FFT_SKIP_UNLESS_PROCESSOR_RUNS (ProcessorClassAVX2);
        SKIP_UNLESS_SWITCHED_ON();
    }
};

// Orders 28 and 29 split into 256 levels of half-order 19 or 20: that level's table (word 19)
// lies before the depth-0 table (word 18) and is the depth-0 table of order 20 or 21. The AVX2
// record is the AVX record byte for byte. Up to 2.7 GB.
TEST_P (AvxHugeOrderRecord, TablesLieAsPlannedAndAvx2WritesTheSameBytes)
{
    const auto row = GetParam();
    const int h = row.order - 1;
    const HugeTransform avx (ProcessorClassAVX, row.order, FftScaleNone);
    const RealFftSpec& spec = *avx.spec;
    EXPECT_EQ (spec.workBufferBytes, row.workBytes);
    EXPECT_EQ (spec.bitReversalTableOffset, 84u);
    EXPECT_EQ (spec.twiddlesOffset, uint32_t (roundUp64 (84 + 4 * ((1 << (h - 12)) + 1025))));
    const uint32_t afterTwiddles = spec.twiddlesOffset + (8u << row.blockOrder);
    if (row.deeperLevelHalfOrder == 0)
    {
        EXPECT_EQ (spec.levelTablesOffset[0], afterTwiddles);
        EXPECT_EQ (spec.levelTablesOffset[1], 0u);
    }
    else
    {
        EXPECT_EQ (spec.levelTablesOffset[1], afterTwiddles) << "the deeper level first";
        EXPECT_EQ (spec.levelTablesOffset[0], spec.levelTablesOffset[1] + (8u << (row.deeperLevelHalfOrder - 1)));
        const HugeTransform oneLevel (ProcessorClassAVX, row.deeperLevelHalfOrder + 1, FftScaleNone);
        const size_t levelTableBytes = size_t (8) << (row.deeperLevelHalfOrder - 1);
        EXPECT_EQ (std::memcmp (spec.levelTable (1), oneLevel.spec->levelTable (0), levelTableBytes), 0);
        EXPECT_EQ (std::memcmp (spec.twiddles(), oneLevel.spec->twiddles(), size_t (8) << row.blockOrder), 0);
    }
    EXPECT_EQ (spec.levelTablesOffset[2], 0u);
    EXPECT_EQ (spec.splitTwiddlesForwardOffset, spec.levelTablesOffset[0] + (8u << (h - 1)));

    const HugeTransform avx2 (ProcessorClassAVX2, row.order, FftScaleNone);
    ASSERT_EQ (avx2.specBytes, avx.specBytes);
    EXPECT_EQ (std::memcmp (avx.specMemory->bytes(), avx2.specMemory->bytes(), size_t (avx.specBytes)), 0);
    EXPECT_TRUE (avx.guardsIntact() && avx2.guardsIntact());
}

INSTANTIATE_TEST_SUITE_P (HugeOrders, AvxHugeOrderRecord, testing::ValuesIn (tiledRecordRows),
                          [] (const auto& info) { return "Order" + std::to_string (info.param.order); });

class SseHugeOrderRecord : public testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        FFT_SKIP_UNLESS_PROCESSOR_RUNS (ProcessorClassSSE41);
        SKIP_UNLESS_SWITCHED_ON();
    }
};

// From order 27 the SSSE3 and SSE4.1 classes split into 256 levels of half-order order - 9:
// that level's table (word 19) lies before the depth-0 table (word 18) and is the depth-0 table
// of the order one above that half-order. The SSE4.1 record is the SSSE3 one byte for byte and
// gives the same bits, except at order 29, where the plans differ at half-order 20 and the
// results by rounding only. Up to 7 GB.
TEST_P (SseHugeOrderRecord, TablesLieAsPlannedAndSse41MatchesSsse3)
{
    const int order = GetParam();
    const int h = order - 1;
    const bool plansAgree = order != 29;
    std::vector<float> results[2];
    const ProcessorClass classes[2] = { ProcessorClassSSSE3, ProcessorClassSSE41 };
    std::unique_ptr<HugeTransform> records[2];
    for (int c = 0; c < 2; ++c)
    {
        SCOPED_TRACE (classNameOf (classes[c]));
        records[c] = std::make_unique<HugeTransform> (classes[c], order, FftScaleNone);
        const RealFftSpec& spec = *records[c]->spec;
        if (order >= 27)
        {
            const int deeper = h - 8;
            EXPECT_LT (spec.levelTablesOffset[1], spec.levelTablesOffset[0]) << "the deeper level first";
            EXPECT_EQ (spec.levelTablesOffset[0], spec.levelTablesOffset[1] + (8u << (deeper - 1)));
            const HugeTransform oneLevel (classes[c], deeper + 1, FftScaleNone);
            EXPECT_EQ (std::memcmp (spec.levelTable (1), oneLevel.spec->levelTable (0), size_t (8) << (deeper - 1)), 0);
        }
        else
            EXPECT_EQ (spec.levelTablesOffset[1], 0u);
        EXPECT_EQ (spec.splitTwiddlesForwardOffset, spec.levelTablesOffset[0] + (8u << (h - 1)));
    }
    const bool sameRecord = records[0]->specBytes == records[1]->specBytes
                            && std::memcmp (records[0]->specMemory->bytes(), records[1]->specMemory->bytes(),
                                            size_t (records[0]->specBytes)) == 0;
    EXPECT_EQ (sameRecord, plansAgree);

    const size_t n = sizeOf (order);
    GuardedBuffer a (n * sizeof (float)), b (n * sizeof (float));
    fillInput (a.floats(), n);
    records[0]->forward (a.floats(), a.floats());
    fillInput (b.floats(), n);
    records[1]->forward (b.floats(), b.floats());
    if (plansAgree)
        EXPECT_EQ (std::memcmp (a.floats(), b.floats(), n * sizeof (float)), 0);
    else
    {
        double difference = 0.0, energy = 0.0;
        for (size_t i = 0; i < n; ++i)
        {
            difference += std::pow (double (a.floats()[i]) - double (b.floats()[i]), 2.0);
            energy += std::pow (double (a.floats()[i]), 2.0);
        }
        EXPECT_LT (std::sqrt (difference / energy), 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P (HugeOrders, SseHugeOrderRecord, testing::Range (26, 30),
                          [] (const auto& info) { return "Order" + std::to_string (info.param); });

} // namespace
