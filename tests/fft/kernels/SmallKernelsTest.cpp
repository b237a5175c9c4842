// The small direct kernels: results against FFTW in double, the relation of the
// scaled kernels to the plain ones, buffer placement (in place, off 16-byte
// boundaries), impulses, round trips, and pinned output bits that catch any change
// of operation order. Kernels are reached through the table, as the transforms
// reach them.

#include "FftTestSupport.h"

#include "fft/avx/AvxSmallKernels.h"
#include "fft/sse/SseSmallKernels.h"
#include "fft/kernels/SmallKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace Quellmark::Fft;
using FftTest::Complex;
using FftTest::floatBits;
using FftTest::GuardedBuffer;

// Tells the two kernel families apart: a real kernel of 2^order points reads and writes 2^order
// floats, while a complex kernel reads and writes 2^order interleaved real/imaginary pairs, twice
// as many floats.
enum class Kind
{
    Real,
    Complex
};

// One row of the parameter table: which kernel to reach through the SSE2 row, how to size its
// buffers, and the hash its output must give for the golden input.
struct KernelCase
{
    // Doubles as the gtest instance name and as the text PrintTo writes, so it has to be unique
    // and made only of characters gtest allows in names.
    const char* name;
    Kind kind;
    // Chooses the inverse row of the table rather than the forward one; for complex kernels it
    // also flips the sign the double reference uses.
    bool inverse;
    // Indexes the row's function arrays directly, so order 4 reaches real[4] or complex[4].
    int order; // 2^order real points, or 2^order complex points
    // Chooses the Scaled array of the row; the scale argument of run reaches only these kernels.
    bool scaled;
    // Only GoldenOperationOrder reads it; the cases built by plain() and by the round-trip test
    // carry values that are never checked.
    uint64_t golden; // FNV-1a of the output bits for goldenInput (and goldenScale)

    // For example, order 4 gives 16 points, and order 5 gives 32.
    int points() const { return 1 << order; }
    // Order 5 complex gives 64 floats, and order 4 real gives 16, since a packed real spectrum
    // takes as many floats as the signal it came from.
    int floats() const { return kind == Kind::Complex ? 2 * points() : points(); }
    // The byte count handed to GuardedBuffer, so a guarded buffer holds exactly one kernel's input
    // or output.
    size_t bytes() const { return size_t (floats()) * sizeof (float); }

    // The plain kernels ignore the scale.
    void run (const float* src, float* dst, float scale) const
    {
        // Always the SSE2 row, whatever the host supports, so these tests see the same routines
        // everywhere; the other rows are checked only by address, further down.
        const SmallKernelRow& row = smallKernelRow (ProcessorClassSSE2, inverse);
        // Picks one of four arrays by kind and scaled, then indexes it by order; a null entry
        // there would be called, so the table must list only positions that are filled.
        if (kind == Kind::Real)
            scaled ? row.realScaled[order] (src, dst, scale) : row.real[order] (src, dst);
        else
            scaled ? row.complexScaled[order] (src, dst, scale) : row.complex[order] (src, dst);
    }

    // Lets the scaling test run the unscaled twin of a scaled case without a second table entry;
    // all other fields, golden included, are copied unchanged.
    KernelCase plain() const
    {
        KernelCase unscaled = *this;
        unscaled.scaled = false;
        return unscaled;
    }
};

// gtest calls this to print a parameter in failure messages; without it a KernelCase would be
// shown as raw bytes.
void PrintTo (const KernelCase& kernel, std::ostream* os) { *os << kernel.name; }

// Short aliases that keep each row of the table on one line.
constexpr auto R = Kind::Real;
constexpr auto C = Kind::Complex;

// The scaled kernels' golden bits are taken with goldenScale, not a power of two,
// so that where a kernel multiplies by the scale shows in the rounding.
const KernelCase kernelCases[] = {
    { "RealForward1", R, false, 0, false, 0x159d03947c0043cbull },
    { "RealForwardScaled1", R, false, 0, true, 0xbb99b1c1175c96aaull },
    { "RealForward2", R, false, 1, false, 0x92f5cc78b402d9e2ull },
    { "RealForwardScaled2", R, false, 1, true, 0x46dc5f08f1964310ull },
    { "RealForward4", R, false, 2, false, 0xdc0e5386776ef5f2ull },
    { "RealForwardScaled4", R, false, 2, true, 0xd3d1c2376101d751ull },
    { "RealForward8", R, false, 3, false, 0x174cd7e244ae0110ull },
    { "RealForwardScaled8", R, false, 3, true, 0xf994484579660f18ull },
    { "RealForward16", R, false, 4, false, 0x67bcb841d9540a9dull },
    { "RealForwardScaled16", R, false, 4, true, 0x0debac187c72a39dull },
    { "RealInverse1", R, true, 0, false, 0x159d03947c0043cbull },
    { "RealInverseScaled1", R, true, 0, true, 0xbb99b1c1175c96aaull },
    { "RealInverse2", R, true, 1, false, 0x92f5cc78b402d9e2ull },
    { "RealInverseScaled2", R, true, 1, true, 0x46dc5f08f1964310ull },
    { "RealInverse4", R, true, 2, false, 0xef105f79a5cb2475ull },
    { "RealInverseScaled4", R, true, 2, true, 0x7e7821a91a346360ull },
    { "RealInverse8", R, true, 3, false, 0x3c63dd40c35c052bull },
    { "RealInverseScaled8", R, true, 3, true, 0x3ce781448e8b47c4ull },
    { "RealInverse16", R, true, 4, false, 0xc855db1cb253ee11ull },
    { "RealInverseScaled16", R, true, 4, true, 0x5e72dc9734ea88d8ull },
    { "ComplexForward16", C, false, 4, false, 0xb67a63756d4af6f8ull },
    { "ComplexForwardScaled16", C, false, 4, true, 0xf9367fab909d0862ull },
    { "ComplexForward32", C, false, 5, false, 0x1522b3b785d64fdbull },
    { "ComplexForwardScaled32", C, false, 5, true, 0xd27e05c969c846f2ull },
    { "ComplexInverse16", C, true, 4, false, 0xeb05f94627eb631cull },
    { "ComplexInverseScaled16", C, true, 4, true, 0xb8c4fee0aa20b8b6ull },
    { "ComplexInverse32", C, true, 5, false, 0xe335a87a866dc25eull },
    { "ComplexInverseScaled32", C, true, 5, true, 0x0e5f3665e3416dc5ull },
};

// Shared by the golden hashes, the placement tests and the reference test, so a scaled kernel is
// always run with the same multiplier.
constexpr float goldenScale = 0.3f;

// Runs out of place into a fresh vector of the same size as the input, so the input is never
// overwritten and can be reused as the reference.
std::vector<float> runKernel (const KernelCase& kernel, const std::vector<float>& input, float scale)
{
    std::vector<float> output (input.size());
    kernel.run (input.data(), output.data(), scale);
    return output;
}

// Turns floats into their bit patterns so that EXPECT_EQ compares bits: -0 differs from +0, and
// any change in rounding shows.
std::vector<uint32_t> bitsOf (const float* values, size_t count)
{
    std::vector<uint32_t> bits (count);
    for (size_t i = 0; i < count; ++i)
        bits[i] = floatBits (values[i]);
    return bits;
}

// Convenience overload for whole vectors, used for the expected results.
std::vector<uint32_t> bitsOf (const std::vector<float>& values) { return bitsOf (values.data(), values.size()); }

// Exact values in [-1, 1) from the raw engine output, which the standard fixes
// (unlike its distributions), so the golden input is the same everywhere.
std::vector<float> goldenInput (int count)
{
    // std::mt19937 fixes its output sequence for a given seed, so the golden input does not depend
    // on the standard library in use.
    std::mt19937 generator (20240611u);
    std::vector<float> values (count);
    for (auto& value : values)
        value = float (int32_t (generator() >> 8) - (int32_t (1) << 23)) / float (1 << 23);
    return values;
}

// The 64-bit FNV-1a hash over the output bits; one 64-bit number per case is enough to pin every
// bit of the output.
uint64_t fnv1a (const std::vector<uint32_t>& words)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    // Bytes are taken low byte first by shifting, so the hash does not depend on the byte order of
    // the host.
    for (const uint32_t word : words)
        for (int byte = 0; byte < 4; ++byte)
        {
            // FNV-1a mixes each byte in before multiplying; doing it in the other order would give
            // FNV-1 and different golden values.
            hash ^= (word >> (8 * byte)) & 0xffu;
            hash *= 0x100000001b3ull;
        }
    return hash;
}

// Gives the expected output in double, in the same float layout the kernel writes, so it can be
// compared element by element.
std::vector<double> reference (const KernelCase& kernel, const std::vector<float>& input)
{
    const int n = kernel.points();
    // Real kernels are checked against the packed layout from the support helpers, and the inverse
    // takes a packed spectrum as its input.
    if (kernel.kind == Kind::Real)
        return kernel.inverse ? FftTest::referencePackedInverse (input.data(), n)
                              : FftTest::referencePackedSpectrum (input.data(), n);

    std::vector<Complex> z (n);
    for (int i = 0; i < n; ++i)
        z[i] = Complex (input[2 * i], input[2 * i + 1]);
    // The sign is that of the exponent: -1 for the forward transform and +1 for the inverse, with
    // no 1/N, matching the unnormalised kernels.
    const auto spectrum = FftTest::referenceComplexDft (z, kernel.inverse ? +1 : -1);
    // Flattens back to interleaved re, im so that index 2i and 2i + 1 line up with the kernel's
    // output floats.
    std::vector<double> flat (2 * n);
    for (int i = 0; i < n; ++i)
    {
        flat[2 * i] = spectrum[i].real();
        flat[2 * i + 1] = spectrum[i].imag();
    }
    return flat;
}

// The spectrum of a unit impulse: every real part (R0 and R(N/2) included) 1,
// every imaginary part 0, in the kernel's layout.
std::vector<float> flatSpectrum (const KernelCase& kernel, float height)
{
    std::vector<float> spectrum (kernel.floats(), 0.0f);
    for (int i = 0; i < kernel.floats(); ++i)
    {
        // For real kinds, i < 2 catches index 1, the odd index that still holds a real part; for
        // complex kinds, only the even indices are real parts.
        const bool realPart = kernel.kind == Kind::Real ? (i < 2 || i % 2 == 0) : i % 2 == 0;
        spectrum[i] = realPart ? height : 0.0f;
    }
    return spectrum;
}

// A single nonzero sample at index 0, all others zero, as many floats as the kernel reads or
// writes.
std::vector<float> impulse (const KernelCase& kernel, float height)
{
    std::vector<float> signal (kernel.floats(), 0.0f);
    signal[0] = height;
    return signal;
}

class SmallKernelTest : public ::testing::TestWithParam<KernelCase>
{
};

// Four seeds per kernel, because one random signal could hide an error in a single bin.
TEST_P (SmallKernelTest, MatchesDoublePrecisionReference)
{
    const auto& kernel = GetParam();
    // Plain kernels get 1, and scaled kernels get goldenScale, which is not a power of two.
    const float scale = kernel.scaled ? goldenScale : 1.0f;
    for (unsigned seed : { 1u, 2u, 3u, 4u })
    {
        const auto input = FftTest::randomSignal (kernel.floats(), seed);
        const auto output = runKernel (kernel, input, scale);
        // The reference stays unscaled and the scale goes to the error measure as a third
        // argument; 2e-6 of relative RMS error is the limit in single precision.
        EXPECT_LE (FftTest::relativeRmsError (output.data(), reference (kernel, input), scale), 2e-6)
            << "seed " << seed;
    }
}

// Source and destination are the same buffer here, so a kernel that overwrites an input before it
// has read it gives different bits from the out-of-place run.
TEST_P (SmallKernelTest, InPlaceEqualsOutOfPlaceAtEveryOffset)
{
    const auto& kernel = GetParam();
    const auto input = FftTest::randomSignal (kernel.floats(), 11);
    // Expected bits come from an out-of-place run on vector storage, so in-place use must not
    // change a single rounding.
    const auto expected = bitsOf (runKernel (kernel, input, goldenScale));

    // Offsets of 0 to 12 bytes move the data one float at a time across a 16-byte boundary.
    for (size_t offset : { 0, 4, 8, 12 })
    {
        GuardedBuffer buffer (kernel.bytes(), offset);
        std::copy (input.begin(), input.end(), buffer.floats());
        kernel.run (buffer.floats(), buffer.floats(), goldenScale);
        EXPECT_EQ (bitsOf (buffer.floats(), input.size()), expected) << "offset " << offset;
        // Guards around the buffer catch any write past either end, which the bit comparison alone
        // would not see.
        EXPECT_TRUE (buffer.guardsIntact()) << "offset " << offset;
    }
}

// All 16 pairings of source and destination offsets, since a kernel may treat the alignment of its
// reads and of its writes separately.
TEST_P (SmallKernelTest, UnalignedBuffersGiveTheAlignedResult)
{
    const auto& kernel = GetParam();
    const auto input = FftTest::randomSignal (kernel.floats(), 12);
    const auto expected = bitsOf (runKernel (kernel, input, goldenScale));

    for (size_t srcOffset : { 0, 4, 8, 12 })
        for (size_t dstOffset : { 0, 4, 8, 12 })
        {
            GuardedBuffer src (kernel.bytes(), srcOffset), dst (kernel.bytes(), dstOffset);
            std::copy (input.begin(), input.end(), src.floats());
            kernel.run (src.floats(), dst.floats(), goldenScale);
            const auto where = "src offset " + std::to_string (srcOffset) + ", dst offset " + std::to_string (dstOffset);
            EXPECT_EQ (bitsOf (dst.floats(), input.size()), expected) << where;
            // An out-of-place call must leave its source unchanged; a kernel that used it as
            // scratch space fails here.
            EXPECT_EQ (bitsOf (src.floats(), input.size()), bitsOf (input)) << where << ": source changed";
            EXPECT_TRUE (src.guardsIntact() && dst.guardsIntact()) << where;
        }
}

// Exact: the impulse and the flat spectrum meet only sums of small integers and
// products of 0.
TEST_P (SmallKernelTest, ImpulseAndFlatSpectrumAreExact)
{
    const auto& kernel = GetParam();
    // A power of two keeps the scaled results exact as well: a scaled inverse of 8 points is
    // expected to give 8 × 0.5 = 4 at index 0.
    const float scale = kernel.scaled ? 0.5f : 1.0f;
    // A forward kernel takes the impulse and must give the flat spectrum; an inverse kernel takes
    // the flat spectrum and must give back the impulse.
    const auto input = kernel.inverse ? flatSpectrum (kernel, 1.0f) : impulse (kernel, 1.0f);
    const auto expected = kernel.inverse ? impulse (kernel, float (kernel.points()) * scale) : flatSpectrum (kernel, scale);
    // Compared with float ==, so this test does not tell -0 from +0, unlike the bit comparisons
    // above.
    EXPECT_EQ (runKernel (kernel, input, scale), expected);
}

// Passing the reference test proves the results are accurate; this test proves they are also
// exactly the same bits as before, down to the order of additions.
TEST_P (SmallKernelTest, GoldenOperationOrder)
{
    const auto& kernel = GetParam();
    const auto output = runKernel (kernel, goldenInput (kernel.floats()), goldenScale);
    // The message prints the new hash, so after a deliberate change of operation order the table
    // entry can be replaced with it.
    EXPECT_EQ (fnv1a (bitsOf (output)), kernel.golden)
        << std::hex << "got 0x" << fnv1a (bitsOf (output))
        << "; if the FFTW comparison still passes, the operation order has changed";
}

// One instance per table row, named after the case.
INSTANTIATE_TEST_SUITE_P (SmallKernel, SmallKernelTest, ::testing::ValuesIn (kernelCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// Only the scaled entries, fourteen in the table, since the scaling test needs a plain twin to
// compare against.
std::vector<KernelCase> scaledCases()
{
    std::vector<KernelCase> cases;
    for (const auto& kernel : kernelCases)
        if (kernel.scaled)
            cases.push_back (kernel);
    return cases;
}

class SmallKernelScalingTest : public ::testing::TestWithParam<KernelCase>
{
};

// Scaling by a power of two commutes with every rounding, so wherever the kernel
// multiplies, the result is the plain result times the scale, bit for bit.
TEST_P (SmallKernelScalingTest, PowerOfTwoScaleGivesThePlainResultScaled)
{
    // The relation is checked on random input, independent of the golden input.
    const auto& kernel = GetParam();
    const auto input = FftTest::randomSignal (kernel.floats(), 21);
    // The scale passed here is 0, which the plain kernels ignore.
    const auto plainOutput = runKernel (kernel.plain(), input, 0.0f);

    // Scale 1 must reproduce the plain result exactly; 0.25 checks a scale that changes the
    // exponent.
    for (float scale : { 1.0f, 0.25f })
    {
        auto expected = plainOutput;
        for (auto& value : expected)
            value *= scale;
        // The expected bits are the plain output multiplied by the scale afterwards, which is
        // exact for a power of two away from overflow and underflow.
        EXPECT_EQ (bitsOf (runKernel (kernel, input, scale)), bitsOf (expected)) << "scale " << scale;
    }
}

INSTANTIATE_TEST_SUITE_P (SmallKernel, SmallKernelScalingTest, ::testing::ValuesIn (scaledCases()),
                          [] (const auto& info) { return std::string (info.param.name); });

// One size and kind per case; the two directions are built from it in the test.
struct RoundTripCase
{
    const char* name;
    Kind kind;
    int order;
};

class SmallKernelRoundTripTest : public ::testing::TestWithParam<RoundTripCase>
{
};

// Neither direction divides by N, so forward then inverse should return N times the input; N is
// passed to the error measure as the scale.
TEST_P (SmallKernelRoundTripTest, ForwardThenInverseGivesNTimesTheInput)
{
    const auto& size = GetParam();
    // The golden field is 0 because the round trip never checks a hash.
    const KernelCase forward { size.name, size.kind, false, size.order, false, 0 };
    const KernelCase inverse { size.name, size.kind, true, size.order, false, 0 };
    const auto input = FftTest::randomSignal (forward.floats(), 31);

    // Runs the forward kernel, then the inverse on its output, each out of place.
    const auto output = runKernel (inverse, runKernel (forward, input, 0.0f), 0.0f);
    const std::vector<double> want (input.begin(), input.end());
    EXPECT_LE (FftTest::relativeRmsError (output.data(), want, forward.points()), 1e-6);
}

// One case per size the plain kernels cover: real of 1 to 16 points, complex of 16 and 32.
const RoundTripCase roundTripCases[] = {
    { "Real1", R, 0 }, { "Real2", R, 1 }, { "Real4", R, 2 }, { "Real8", R, 3 },
    { "Real16", R, 4 }, { "Complex16", C, 4 }, { "Complex32", C, 5 },
};

INSTANTIATE_TEST_SUITE_P (SmallKernel, SmallKernelRoundTripTest, ::testing::ValuesIn (roundTripCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// The routine at each position of every row, by the row's position numbers: real kernels
// of 1..32 points at 0..5 and their scaled forms at 6..11, then the complex kernels of
// 1..32 points (1..64 in the AVX rows) and their scaled forms. Rows whose kernels are not
// built yet hold the SSE2 row of their direction in their place.
struct RowContents
{
    // The row's label, printed with every failure in that row.
    const char* name;
    // The row index into smallRealFftKernelTable; the first half of the rows are forward, the
    // second half inverse.
    int row;
    // When false, the row is expected to be a copy of the SSE2 row of its direction rather than to
    // hold the routines listed.
    bool built;
    std::vector<std::pair<int, const char*>> routines; // position, routine; other positions empty
};

// In each inverse row, positions 0, 1, 6 and 7 list the forward routines: at one and two real
// points the same routine serves both directions.
const RowContents rowContents[] = {
    { "SSE2 forward", 0, true,
      { { 0, "realFftDirectForward1_SSE2" }, { 1, "realFftDirectForward2_SSE2" }, { 2, "realFftDirectForward4_SSE2" },
        { 3, "realFftDirectForward8_SSE2" }, { 4, "realFftDirectForward16_SSE2" },
        { 6, "realFftDirectForwardScaled1_SSE2" }, { 7, "realFftDirectForwardScaled2_SSE2" },
        { 8, "realFftDirectForwardScaled4_SSE2" }, { 9, "realFftDirectForwardScaled8_SSE2" },
        { 10, "realFftDirectForwardScaled16_SSE2" },
        { 16, "cfftDirectForward16_SSE2" }, { 17, "cfftDirectForward32_SSE2" },
        { 22, "cfftDirectForwardScaled16_SSE2" }, { 23, "cfftDirectForwardScaled32_SSE2" } } },
    { "SSSE3 forward", 1, true,
      { { 0, "realFftDirectForward1_SSE2" }, { 1, "realFftDirectForward2_SSE2" }, { 2, "realFftDirectForward4_SSE2" },
        { 3, "realFftDirectForward8_SSSE3" }, { 4, "realFftDirectForward16_SSSE3" },
        { 6, "realFftDirectForwardScaled1_SSE2" }, { 7, "realFftDirectForwardScaled2_SSE2" },
        { 8, "realFftDirectForwardScaled4_SSE2" }, { 9, "realFftDirectForwardScaled8_SSSE3" },
        { 10, "realFftDirectForwardScaled16_SSSE3" },
        { 16, "cfftDirectForward16_SSSE3" }, { 17, "cfftDirectForward32_SSSE3" },
        { 22, "cfftDirectForwardScaled16_SSSE3" }, { 23, "cfftDirectForwardScaled32_SSSE3" } } },
    // The Atom rows hold the routines of the SSSE3 rows (the same operations in another
    // schedule would give the same bits).
    { "Atom forward", 2, true,
      { { 0, "realFftDirectForward1_SSE2" }, { 1, "realFftDirectForward2_SSE2" }, { 2, "realFftDirectForward4_SSE2" },
        { 3, "realFftDirectForward8_SSSE3" }, { 4, "realFftDirectForward16_SSSE3" },
        { 6, "realFftDirectForwardScaled1_SSE2" }, { 7, "realFftDirectForwardScaled2_SSE2" },
        { 8, "realFftDirectForwardScaled4_SSE2" }, { 9, "realFftDirectForwardScaled8_SSSE3" },
        { 10, "realFftDirectForwardScaled16_SSSE3" },
        { 16, "cfftDirectForward16_SSSE3" }, { 17, "cfftDirectForward32_SSSE3" },
        { 22, "cfftDirectForwardScaled16_SSSE3" }, { 23, "cfftDirectForwardScaled32_SSSE3" } } },
    // The SSE4.1 rows hold the SSSE3 routines.
    { "SSE4.1 forward", 3, true,
      { { 0, "realFftDirectForward1_SSE2" }, { 1, "realFftDirectForward2_SSE2" }, { 2, "realFftDirectForward4_SSE2" },
        { 3, "realFftDirectForward8_SSSE3" }, { 4, "realFftDirectForward16_SSSE3" },
        { 6, "realFftDirectForwardScaled1_SSE2" }, { 7, "realFftDirectForwardScaled2_SSE2" },
        { 8, "realFftDirectForwardScaled4_SSE2" }, { 9, "realFftDirectForwardScaled8_SSSE3" },
        { 10, "realFftDirectForwardScaled16_SSSE3" },
        { 16, "cfftDirectForward16_SSSE3" }, { 17, "cfftDirectForward32_SSSE3" },
        { 22, "cfftDirectForwardScaled16_SSSE3" }, { 23, "cfftDirectForwardScaled32_SSSE3" } } },
    { "AVX forward", 4, true,
      { { 0, "realFftDirectForward1_SSE2" }, { 1, "realFftDirectForward2_AVX" }, { 2, "realFftDirectForward4_AVX" },
        { 3, "realFftDirectForward8_AVX" }, { 4, "realFftDirectForward16_AVX" },
        { 6, "realFftDirectForwardScaled1_AVX" }, { 7, "realFftDirectForwardScaled2_AVX" },
        { 8, "realFftDirectForwardScaled4_AVX" }, { 9, "realFftDirectForwardScaled8_AVX" },
        { 10, "realFftDirectForwardScaled16_AVX" },
        { 16, "cfftDirectForward16_AVX" }, { 17, "cfftDirectForward32_AVX" }, { 18, "cfftDirectForward64_AVX" },
        { 23, "cfftDirectForwardScaled16_AVX" }, { 24, "cfftDirectForwardScaled32_AVX" },
        { 25, "cfftDirectForwardScaled64_AVX" } } },
    { "AVX2 forward", 5, true,
      { { 0, "realFftDirectForward1_SSE2" }, { 1, "realFftDirectForward2_AVX" }, { 2, "realFftDirectForward4_AVX" },
        { 3, "realFftDirectForward8_AVX2" }, { 4, "realFftDirectForward16_AVX2" },
        { 6, "realFftDirectForwardScaled1_AVX" }, { 7, "realFftDirectForwardScaled2_AVX" },
        { 8, "realFftDirectForwardScaled4_AVX" }, { 9, "realFftDirectForwardScaled8_AVX2" },
        { 10, "realFftDirectForwardScaled16_AVX2" },
        { 16, "cfftDirectForward16_AVX2" }, { 17, "cfftDirectForward32_AVX2" }, { 18, "cfftDirectForward64_AVX2" },
        { 23, "cfftDirectForwardScaled16_AVX2" }, { 24, "cfftDirectForwardScaled32_AVX2" },
        { 25, "cfftDirectForwardScaled64_AVX2" } } },
    { "SSE2 inverse", 6, true,
      { { 0, "realFftDirectForward1_SSE2" }, { 1, "realFftDirectForward2_SSE2" }, { 2, "realFftDirectInverse4_SSE2" },
        { 3, "realFftDirectInverse8_SSE2" }, { 4, "realFftDirectInverse16_SSE2" },
        { 6, "realFftDirectForwardScaled1_SSE2" }, { 7, "realFftDirectForwardScaled2_SSE2" },
        { 8, "realFftDirectInverseScaled4_SSE2" }, { 9, "realFftDirectInverseScaled8_SSE2" },
        { 10, "realFftDirectInverseScaled16_SSE2" },
        { 16, "cfftDirectInverse16_SSE2" }, { 17, "cfftDirectInverse32_SSE2" },
        { 22, "cfftDirectInverseScaled16_SSE2" }, { 23, "cfftDirectInverseScaled32_SSE2" } } },
    { "SSSE3 inverse", 7, true,
      { { 0, "realFftDirectForward1_SSE2" }, { 1, "realFftDirectForward2_SSE2" }, { 2, "realFftDirectInverse4_SSE2" },
        { 3, "realFftDirectInverse8_SSSE3" }, { 4, "realFftDirectInverse16_SSSE3" },
        { 6, "realFftDirectForwardScaled1_SSE2" }, { 7, "realFftDirectForwardScaled2_SSE2" },
        { 8, "realFftDirectInverseScaled4_SSE2" }, { 9, "realFftDirectInverseScaled8_SSSE3" },
        { 10, "realFftDirectInverseScaled16_SSSE3" },
        { 16, "cfftDirectInverse16_SSSE3" }, { 17, "cfftDirectInverse32_SSSE3" },
        { 22, "cfftDirectInverseScaled16_SSSE3" }, { 23, "cfftDirectInverseScaled32_SSSE3" } } },
    { "Atom inverse", 8, true,
      { { 0, "realFftDirectForward1_SSE2" }, { 1, "realFftDirectForward2_SSE2" }, { 2, "realFftDirectInverse4_SSE2" },
        { 3, "realFftDirectInverse8_SSSE3" }, { 4, "realFftDirectInverse16_SSSE3" },
        { 6, "realFftDirectForwardScaled1_SSE2" }, { 7, "realFftDirectForwardScaled2_SSE2" },
        { 8, "realFftDirectInverseScaled4_SSE2" }, { 9, "realFftDirectInverseScaled8_SSSE3" },
        { 10, "realFftDirectInverseScaled16_SSSE3" },
        { 16, "cfftDirectInverse16_SSSE3" }, { 17, "cfftDirectInverse32_SSSE3" },
        { 22, "cfftDirectInverseScaled16_SSSE3" }, { 23, "cfftDirectInverseScaled32_SSSE3" } } },
    { "SSE4.1 inverse", 9, true,
      { { 0, "realFftDirectForward1_SSE2" }, { 1, "realFftDirectForward2_SSE2" }, { 2, "realFftDirectInverse4_SSE2" },
        { 3, "realFftDirectInverse8_SSSE3" }, { 4, "realFftDirectInverse16_SSSE3" },
        { 6, "realFftDirectForwardScaled1_SSE2" }, { 7, "realFftDirectForwardScaled2_SSE2" },
        { 8, "realFftDirectInverseScaled4_SSE2" }, { 9, "realFftDirectInverseScaled8_SSSE3" },
        { 10, "realFftDirectInverseScaled16_SSSE3" },
        { 16, "cfftDirectInverse16_SSSE3" }, { 17, "cfftDirectInverse32_SSSE3" },
        { 22, "cfftDirectInverseScaled16_SSSE3" }, { 23, "cfftDirectInverseScaled32_SSSE3" } } },
    { "AVX inverse", 10, true,
      { { 0, "realFftDirectForward1_SSE2" }, { 1, "realFftDirectForward2_AVX" }, { 2, "realFftDirectInverse4_AVX" },
        { 3, "realFftDirectInverse8_AVX" }, { 4, "realFftDirectInverse16_AVX" },
        { 6, "realFftDirectForwardScaled1_AVX" }, { 7, "realFftDirectForwardScaled2_AVX" },
        { 8, "realFftDirectInverseScaled4_AVX" }, { 9, "realFftDirectInverseScaled8_AVX" },
        { 10, "realFftDirectInverseScaled16_AVX" },
        { 16, "cfftDirectInverse16_AVX" }, { 17, "cfftDirectInverse32_AVX" }, { 18, "cfftDirectInverse64_AVX" },
        { 23, "cfftDirectInverseScaled16_AVX" }, { 24, "cfftDirectInverseScaled32_AVX" },
        { 25, "cfftDirectInverseScaled64_AVX" } } },
    { "AVX2 inverse", 11, true,
      { { 0, "realFftDirectForward1_SSE2" }, { 1, "realFftDirectForward2_AVX" }, { 2, "realFftDirectInverse4_AVX2" },
        { 3, "realFftDirectInverse8_AVX2" }, { 4, "realFftDirectInverse16_AVX2" },
        { 6, "realFftDirectForwardScaled1_AVX" }, { 7, "realFftDirectForwardScaled2_AVX" },
        { 8, "realFftDirectInverseScaled4_AVX" }, { 9, "realFftDirectInverseScaled8_AVX2" },
        { 10, "realFftDirectInverseScaled16_AVX2" },
        { 16, "cfftDirectInverse16_AVX2" }, { 17, "cfftDirectInverse32_AVX2" }, { 18, "cfftDirectInverse64_AVX2" },
        { 23, "cfftDirectInverseScaled16_AVX2" }, { 24, "cfftDirectInverseScaled32_AVX2" },
        { 25, "cfftDirectInverseScaled64_AVX2" } } },
};

// Reduces function pointers of any signature to one type, so table entries and routines can be
// compared and kept in a single map.
template <typename Kernel>
const void* addressOf (Kernel kernel)
{
    return reinterpret_cast<const void*> (kernel);
}

// Stringises the routine name, so the map key is exactly the text used in rowContents.
#define FFT_KERNEL(routine) { #routine, addressOf (routine) }

// The routines built so far, by name.
const std::map<std::string, const void*> builtKernels = {
    FFT_KERNEL (realFftDirectForward1_SSE2),       FFT_KERNEL (realFftDirectForwardScaled1_SSE2),
    FFT_KERNEL (realFftDirectForward2_SSE2),       FFT_KERNEL (realFftDirectForwardScaled2_SSE2),
    FFT_KERNEL (realFftDirectForward4_SSE2),       FFT_KERNEL (realFftDirectForwardScaled4_SSE2),
    FFT_KERNEL (realFftDirectInverse4_SSE2),       FFT_KERNEL (realFftDirectInverseScaled4_SSE2),
    FFT_KERNEL (realFftDirectForward8_SSE2),       FFT_KERNEL (realFftDirectForwardScaled8_SSE2),
    FFT_KERNEL (realFftDirectInverse8_SSE2),       FFT_KERNEL (realFftDirectInverseScaled8_SSE2),
    FFT_KERNEL (realFftDirectForward16_SSE2),      FFT_KERNEL (realFftDirectForwardScaled16_SSE2),
    FFT_KERNEL (realFftDirectInverse16_SSE2),      FFT_KERNEL (realFftDirectInverseScaled16_SSE2),
    FFT_KERNEL (cfftDirectForward16_SSE2),         FFT_KERNEL (cfftDirectForwardScaled16_SSE2),
    FFT_KERNEL (cfftDirectInverse16_SSE2),         FFT_KERNEL (cfftDirectInverseScaled16_SSE2),
    FFT_KERNEL (cfftDirectForward32_SSE2),         FFT_KERNEL (cfftDirectForwardScaled32_SSE2),
    FFT_KERNEL (cfftDirectInverse32_SSE2),         FFT_KERNEL (cfftDirectInverseScaled32_SSE2),
    FFT_KERNEL (realFftDirectForward8_SSSE3),      FFT_KERNEL (realFftDirectForwardScaled8_SSSE3),
    FFT_KERNEL (realFftDirectInverse8_SSSE3),      FFT_KERNEL (realFftDirectInverseScaled8_SSSE3),
    FFT_KERNEL (realFftDirectForward16_SSSE3),     FFT_KERNEL (realFftDirectForwardScaled16_SSSE3),
    FFT_KERNEL (realFftDirectInverse16_SSSE3),     FFT_KERNEL (realFftDirectInverseScaled16_SSSE3),
    FFT_KERNEL (cfftDirectForward16_SSSE3),        FFT_KERNEL (cfftDirectForwardScaled16_SSSE3),
    FFT_KERNEL (cfftDirectInverse16_SSSE3),        FFT_KERNEL (cfftDirectInverseScaled16_SSSE3),
    FFT_KERNEL (cfftDirectForward32_SSSE3),        FFT_KERNEL (cfftDirectForwardScaled32_SSSE3),
    FFT_KERNEL (cfftDirectInverse32_SSSE3),        FFT_KERNEL (cfftDirectInverseScaled32_SSSE3),
    FFT_KERNEL (realFftDirectForward2_AVX), FFT_KERNEL (realFftDirectForwardScaled1_AVX),
    FFT_KERNEL (realFftDirectForwardScaled2_AVX), FFT_KERNEL (realFftDirectForward4_AVX),
    FFT_KERNEL (realFftDirectForwardScaled4_AVX), FFT_KERNEL (realFftDirectInverse4_AVX),
    FFT_KERNEL (realFftDirectInverseScaled4_AVX), FFT_KERNEL (realFftDirectForward8_AVX),
    FFT_KERNEL (realFftDirectForwardScaled8_AVX), FFT_KERNEL (realFftDirectInverse8_AVX),
    FFT_KERNEL (realFftDirectInverseScaled8_AVX), FFT_KERNEL (realFftDirectForward16_AVX),
    FFT_KERNEL (realFftDirectForwardScaled16_AVX), FFT_KERNEL (realFftDirectInverse16_AVX),
    FFT_KERNEL (realFftDirectInverseScaled16_AVX), FFT_KERNEL (cfftDirectForward16_AVX),
    FFT_KERNEL (cfftDirectForwardScaled16_AVX), FFT_KERNEL (cfftDirectInverse16_AVX),
    FFT_KERNEL (cfftDirectInverseScaled16_AVX), FFT_KERNEL (cfftDirectForward32_AVX),
    FFT_KERNEL (cfftDirectForwardScaled32_AVX), FFT_KERNEL (cfftDirectInverse32_AVX),
    FFT_KERNEL (cfftDirectInverseScaled32_AVX), FFT_KERNEL (cfftDirectForward64_AVX),
    FFT_KERNEL (cfftDirectForwardScaled64_AVX), FFT_KERNEL (cfftDirectInverse64_AVX),
    FFT_KERNEL (cfftDirectInverseScaled64_AVX), FFT_KERNEL (realFftDirectInverse4_AVX2),
    FFT_KERNEL (realFftDirectForward8_AVX2), FFT_KERNEL (realFftDirectForwardScaled8_AVX2),
    FFT_KERNEL (realFftDirectInverse8_AVX2), FFT_KERNEL (realFftDirectInverseScaled8_AVX2),
    FFT_KERNEL (realFftDirectForward16_AVX2), FFT_KERNEL (realFftDirectForwardScaled16_AVX2),
    FFT_KERNEL (realFftDirectInverse16_AVX2), FFT_KERNEL (realFftDirectInverseScaled16_AVX2),
    FFT_KERNEL (cfftDirectForward16_AVX2), FFT_KERNEL (cfftDirectForwardScaled16_AVX2),
    FFT_KERNEL (cfftDirectInverse16_AVX2), FFT_KERNEL (cfftDirectInverseScaled16_AVX2),
    FFT_KERNEL (cfftDirectForward32_AVX2), FFT_KERNEL (cfftDirectForwardScaled32_AVX2),
    FFT_KERNEL (cfftDirectInverse32_AVX2), FFT_KERNEL (cfftDirectInverseScaled32_AVX2),
    FFT_KERNEL (cfftDirectForward64_AVX2), FFT_KERNEL (cfftDirectForwardScaled64_AVX2),
    FFT_KERNEL (cfftDirectInverse64_AVX2), FFT_KERNEL (cfftDirectInverseScaled64_AVX2),
};

// With the six rows per direction of rowContents, row 10 gives 10 % 6 = 4 and counts as an AVX
// row, while rows 0 to 3 and 6 to 9 do not.
bool isAvxRow (int row) { return row % (numSmallKernelRows / 2) >= 4; }

// The entry at a position, the row's kind deciding where the complex kernels end.
const void* entryAt (int row, int position)
{
    // Turns a flat position into an array and an index, following the position numbers that
    // rowContents uses.
    const auto& kernels = smallRealFftKernelTable[row];
    // AVX rows have one more complex kernel, for 64 points, which moves where the scaled complex
    // kernels begin.
    const int complexCount = isAvxRow (row) ? 7 : 6;
    // Positions 0 to 5 are real kernels, real[0] to real[5], for 1 to 32 points.
    if (position < 6)
        return addressOf (kernels.real[position]);
    if (position < 12)
        return addressOf (kernels.realScaled[position - 6]);
    // In an AVX row, complex[0..6] sits at 12 to 18, so position 18 is complex[6], 64 points; in
    // an SSE row, complex stops at 17.
    if (position < 12 + complexCount)
        return addressOf (kernels.complex[position - 12]);
    // For example, an AVX row's position 24 is complexScaled[24 - 12 - 7] = complexScaled[5], and
    // an SSE row's position 22 is complexScaled[4].
    return addressOf (kernels.complexScaled[position - 12 - complexCount]);
}

// Every entry of a row, in the order the row keeps them.
std::vector<const void*> entriesOf (int row)
{
    const auto& kernels = smallRealFftKernelTable[row];
    std::vector<const void*> entries;
    for (const auto kernel : kernels.real)
        entries.push_back (addressOf (kernel));
    for (const auto kernel : kernels.realScaled)
        entries.push_back (addressOf (kernel));
    for (const auto kernel : kernels.complex)
        entries.push_back (addressOf (kernel));
    for (const auto kernel : kernels.complexScaled)
        entries.push_back (addressOf (kernel));
    return entries;
}

// For each built row, every position is checked: a listed one must hold that routine's address,
// and any other must be null.
TEST (SmallKernelTable, EveryRowHoldsItsRoutinesOrStandsInWithSse2)
{
    for (const auto& contents : rowContents)
    {
        if (! contents.built)
        {
            // An unbuilt row must copy the SSE2 row of its own direction: row 0 for forward rows,
            // the first inverse row for inverse ones.
            const int sse2Row = contents.row < numSmallKernelRows / 2 ? 0 : numSmallKernelRows / 2;
            EXPECT_EQ (entriesOf (contents.row), entriesOf (sse2Row)) << contents.name << ": not built yet";
            continue;
        }
        // 24 is 6 + 6 + 6 + 6 positions; 26 adds the 64-point complex kernel and its scaled form
        // in AVX rows.
        const int positions = isAvxRow (contents.row) ? 26 : 24;
        for (int position = 0; position < positions; ++position)
        {
            const auto where = std::string (contents.name) + " position " + std::to_string (position);
            // Finds the routine listed for this position; positions absent from the list are
            // expected to be empty.
            const auto listed = std::find_if (contents.routines.begin(), contents.routines.end(),
                                              [position] (const auto& entry) { return entry.first == position; });
            if (listed == contents.routines.end())
            {
                // The table must not hold a routine no transform selects, so unlisted positions
                // are required to be null.
                EXPECT_EQ (entryAt (contents.row, position), nullptr) << where << ": no caller selects it";
                continue;
            }
            const auto routine = builtKernels.find (listed->second);
            // ASSERT rather than EXPECT: a name missing from builtKernels has no address to
            // compare, so the test stops here.
            ASSERT_NE (routine, builtKernels.end()) << where << ": " << listed->second << " is not built";
            // The addresses compared are those of the routines themselves, so a row pointing at
            // the right size but the wrong instruction set fails.
            EXPECT_EQ (entryAt (contents.row, position), routine->second) << where << ": " << listed->second;
        }
    }
}

// What each filled position computes is tested through the table above; here,
// that exactly the positions the transforms select are filled, and that the
// kernels of 1 and 2 real points serve both directions.
TEST (SmallKernelTable, OnlyTheSelectedPositionsAreFilled)
{
    // Both directions of the SSE2 row, the row that run() uses.
    for (bool inverse : { false, true })
    {
        const auto& row = smallKernelRow (ProcessorClassSSE2, inverse);
        for (int order = 0; order < 6; ++order)
        {
            // Real kernels are filled for orders 0 to 4, from 1 to 16 points; order 5, 32 points,
            // stays empty.
            const bool selected = order <= 4;
            EXPECT_EQ (row.real[order] != nullptr, selected) << "real " << order << " inverse " << inverse;
            EXPECT_EQ (row.realScaled[order] != nullptr, selected) << "realScaled " << order << " inverse " << inverse;
        }
        for (int order = 0; order < 7; ++order)
        {
            // In the SSE2 rows only complex orders 4 and 5, 16 and 32 points, are filled; the
            // 64-point entry exists only in AVX rows.
            const bool selected = order == 4 || order == 5;
            EXPECT_EQ (row.complex[order] != nullptr, selected) << "complex " << order << " inverse " << inverse;
            EXPECT_EQ (row.complexScaled[order] != nullptr, selected) << "complexScaled " << order << " inverse " << inverse;
        }
    }

    const auto& forward = smallKernelRow (ProcessorClassSSE2, false);
    const auto& inverse = smallKernelRow (ProcessorClassSSE2, true);
    // Orders 0 and 1 must be the very same routines in both directions, for the plain and the
    // scaled forms.
    for (int order = 0; order < 2; ++order)
    {
        EXPECT_EQ (inverse.real[order], forward.real[order]) << "order " << order;
        EXPECT_EQ (inverse.realScaled[order], forward.realScaled[order]) << "order " << order;
    }
}

// Checks the mapping by address, so smallKernelRow must return a reference into the table itself,
// not a copy.
TEST (SmallKernelTable, ClassesMapToTheirRowsAndBaselineToSse2)
{
    for (ProcessorClass processorClass = 0; processorClass < numProcessorClasses; ++processorClass)
    {
        // The baseline class shares column 0 with SSE2, and every other class sits one column
        // below its number: class 3, for example, maps to column 2.
        const int column = processorClass == ProcessorClassBaseline ? 0 : processorClass - 1;
        EXPECT_EQ (&smallKernelRow (processorClass, false), &smallRealFftKernelTable[column])
            << "class " << processorClass;
        // Inverse rows sit half the table below their forward row, in the same column.
        EXPECT_EQ (&smallKernelRow (processorClass, true), &smallRealFftKernelTable[numSmallKernelRows / 2 + column])
            << "class " << processorClass;
    }
}

// Pins the exact float bits of each constant, so a change in how one is written or rounded shows
// here before it shows in the golden hashes.
TEST (SmallKernelConstants, HaveTheirFloatBits)
{
    using namespace SmallKernelConstants;
    const struct
    {
        const char* name;
        float value;
        uint32_t bits;
    } constants[] = {
        { "c4", c4, 0x3F3504F3u },     { "c8", c8, 0x3F6C835Eu },     { "s8", s8, 0x3EC3EF15u },
        { "c16", c16, 0x3F7B14BEu },   { "s16", s16, 0x3E47C5C2u },   { "c316", c316, 0x3F54DB31u },
        { "s316", s316, 0x3F0E39DAu }, { "r2", r2, 0x3FB504F3u },
    };
    for (const auto& constant : constants)
        EXPECT_EQ (floatBits (constant.value), constant.bits) << constant.name;
}

} // namespace
