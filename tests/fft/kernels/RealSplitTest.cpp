// The real split steps: four index pairs per vector step, giving the bits of one pair at a
// time; and the two-level form of the largest orders against the formulas in double.

#include "fft/Align.h"
#include "fft/kernels/RealSplit.h"
#include "fft/tables/SineTables.h"
#include "fft/tables/SplitTables.h"
#include "FftTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

using namespace Quellmark::Fft;
using FftTest::GuardedBuffer;

namespace
{
// The record's sine source and split tables of one order.
struct SplitTables
{
    std::vector<float> sine, forward, inverse;

    explicit SplitTables (int order)
        : sine ((size_t (1) << order) / 4 + 1 + 16), forward ((size_t (1) << order) / 2 + 16), inverse (forward.size())
    {
        const float* source = quarterWaveSineTable;
        int sineOrder = quarterWaveSineOrder;
        if (order > quarterWaveSineOrder)
        {
            buildSineTable (order, alignUp64 (sine.data()));
            source = alignUp64 (sine.data());
            sineOrder = order;
        }
        buildSplitTwiddlesForward (order, source, sineOrder, alignUp64 (forward.data()));
        buildSplitTwiddlesInverse (order, source, sineOrder, alignUp64 (inverse.data()));
    }

    const float* forwardTable() { return alignUp64 (forward.data()); }
    const float* inverseTable() { return alignUp64 (inverse.data()); }
};

// One pair of indices at a time, in the order the loops walk them: k = 4g+1..4g+4 with
// the mirrors L-k, all eight read before any is written, the front written first. These are
// the operations per element of the original scalar loops, whose bits the vector steps keep.
struct Pair
{
    float re, im;
};

template <typename Butterfly>
void scalarSplit (const float* src, float* dst, int halfLength, const float* twiddles, Butterfly butterfly)
{
    const int laneOfFront[4] = { 1, 0, 3, 2 };
    const auto* in = reinterpret_cast<const Pair*> (src);
    auto* out = reinterpret_cast<Pair*> (dst);
    for (int g = 0; g < halfLength / 8; ++g)
    {
        Pair front[4], back[4], resultFront[4], resultBack[4];
        for (int i = 0; i < 4; ++i)
        {
            front[i] = in[4 * g + 1 + i];
            back[i] = in[halfLength - (4 * g + 1 + i)];
        }
        for (int i = 0; i < 4; ++i)
            butterfly (front[i], back[i], twiddles[8 * g + laneOfFront[i]], twiddles[8 * g + 4 + laneOfFront[i]],
                       resultFront[i], resultBack[i]);
        for (int i = 0; i < 4; ++i)
            out[4 * g + 1 + i] = resultFront[i];
        for (int i = 0; i < 4; ++i)
            out[halfLength - (4 * g + 1 + i)] = resultBack[i];
    }
}

void scalarForward (float* data, int halfLength, const float* twiddles)
{
    scalarSplit (data, data, halfLength, twiddles, [] (Pair f, Pair b, float t0, float t1, Pair& xk, Pair& xm) {
        const float dr = f.re - b.re, di = f.im + b.im;
        const float pr = t1 * dr + t0 * di, pi = t1 * di - t0 * dr;
        xk = { b.re + pr, pi - b.im };
        xm = { f.re - pr, pi - f.im };
    });
}

void scalarInverse (const float* src, float* dst, int halfLength, const float* twiddles)
{
    scalarSplit (src, dst, halfLength, twiddles, [] (Pair f, Pair b, float t0, float t1, Pair& yk, Pair& ym) {
        const float sr = f.re + b.re, si = f.im - b.im, dr = f.re - b.re, di = f.im + b.im;
        const float pr = t1 * dr - t0 * di, pi = t1 * di + t0 * dr;
        yk = { sr + pr, si + pi };
        ym = { sr - pr, pi - si };
    });
}

bool sameBits (const float* a, const float* b, size_t floats) { return std::memcmp (a, b, floats * sizeof (float)) == 0; }

class RealSplitOneTable : public testing::TestWithParam<int>
{
};

TEST_P (RealSplitOneTable, VectorStepsGiveTheBitsOfOnePairAtATime)
{
    const int order = GetParam(), halfLength = 1 << (order - 1);
    SplitTables tables (order);
    const auto z = FftTest::randomSignal (size_t (2 * halfLength), unsigned (order));

    std::vector<float> forwardWant (z), inverseWant (z);
    scalarForward (forwardWant.data(), halfLength, tables.forwardTable());
    scalarInverse (z.data(), inverseWant.data(), halfLength, tables.inverseTable());

    const size_t bytes = z.size() * sizeof (float);
    for (const size_t offset : { 0u, 4u, 8u })
    {
        SCOPED_TRACE ("offset " + std::to_string (offset));
        GuardedBuffer data (bytes, offset), src (bytes, (offset + 4) % 12), dst (bytes, offset);
        std::memcpy (data.bytes(), z.data(), bytes);
        realSplitForward_SSE2 (data.floats(), halfLength, 1, tables.forwardTable());
        EXPECT_TRUE (sameBits (data.floats(), forwardWant.data(), z.size())) << "forward";

        std::memcpy (src.bytes(), z.data(), bytes);
        std::memcpy (dst.bytes(), z.data(), bytes); // element 0 is the caller's
        realSplitInverse_SSE2 (src.floats(), dst.floats(), halfLength, -1, tables.inverseTable());
        EXPECT_TRUE (sameBits (dst.floats(), inverseWant.data(), z.size())) << "inverse";
        realSplitInverse_SSE2 (src.floats(), src.floats(), halfLength, -1, tables.inverseTable());
        EXPECT_TRUE (sameBits (src.floats(), inverseWant.data(), z.size())) << "inverse in place";
        EXPECT_TRUE (data.guardsIntact() && src.guardsIntact() && dst.guardsIntact());
    }
}

INSTANTIATE_TEST_SUITE_P (Orders, RealSplitOneTable, testing::Range (5, 19),
                          [] (const auto& info) { return "Order" + std::to_string (info.param); });

//==============================================================================
// Two-level form: W^k from a rotation per block of 1024 and an in-block entry

using Complex = std::complex<double>;

Complex unitRoot (int64_t k, int order) // W^k = e^(-2 pi i k / N)
{
    return std::polar (1.0, -6.283185307179586476925286766559 * double (k) / std::ldexp (1.0, order));
}

class RealSplitTwoLevel : public testing::TestWithParam<int>
{
};

TEST_P (RealSplitTwoLevel, MatchesTheSplitFormulasInDouble)
{
    const int order = GetParam(), halfLength = 1 << (order - 1);
    SplitTables tables (order);
    const auto input = FftTest::randomSignal (size_t (2 * halfLength), unsigned (order));
    const auto z = [&] (int k) { return Complex (input[2 * k], input[2 * k + 1]); };

    // Forward: X[k] = E + W^k O, E = (Z[k] + conj Z[m]) / 2, O = -i (Z[k] - conj Z[m]) / 2.
    // Inverse: Y[k] = E + i conj(W^k) D with E, D = X[k] +- conj X[m]; Y[L-k] = conj (E - i conj(W^k) D).
    std::vector<double> forwardWant (input.size()), inverseWant (input.size());
    for (int k = 1; k < halfLength; ++k)
    {
        const int m = halfLength - k;
        const Complex w = unitRoot (k, order);
        const Complex x = 0.5 * (z (k) + std::conj (z (m))) + w * (Complex (0, -0.5) * (z (k) - std::conj (z (m))));
        const Complex e = z (k) + std::conj (z (m)), y = e + Complex (0, 1) * std::conj (w) * (z (k) - std::conj (z (m)));
        forwardWant[2 * k] = x.real();
        forwardWant[2 * k + 1] = x.imag();
        inverseWant[2 * k] = y.real();
        inverseWant[2 * k + 1] = y.imag();
    }

    std::vector<float> forward (input), inverse (input);
    realSplitForward_SSE2 (forward.data(), halfLength, 1, tables.forwardTable());
    realSplitInverse_SSE2 (input.data(), inverse.data(), halfLength, -1, tables.inverseTable());
    // Element 0 is the caller's: take it from the reference.
    forwardWant[0] = forward[0], forwardWant[1] = forward[1];
    inverseWant[0] = inverse[0], inverseWant[1] = inverse[1];
    EXPECT_LE (FftTest::relativeRmsError (forward.data(), forwardWant), 2e-7);
    EXPECT_LE (FftTest::maxErrorOverPeak (forward.data(), forwardWant), 2e-7);
    EXPECT_LE (FftTest::relativeRmsError (inverse.data(), inverseWant), 2e-7);
    EXPECT_LE (FftTest::maxErrorOverPeak (inverse.data(), inverseWant), 2e-7);
}

INSTANTIATE_TEST_SUITE_P (Orders, RealSplitTwoLevel, testing::Values (firstTwoLevelSplitOrder, 21),
                          [] (const auto& info) { return "Order" + std::to_string (info.param); });

} // namespace
