/*
 * Implements the two split steps of RealSplit.h on one shared walk over mirrored index pairs. Each
 * direction supplies a butterfly lambda that maps a front value, its mirror and two twiddle
 * components to the new front and mirror values. The walk gathers a group of four pairs before it
 * writes, which lets the forward step run in place and the inverse take src == dst.
 */
#include "RealSplit.h"

namespace Quellmark::Fft
{
namespace
{
    struct Complex
    {
        float re, im;
    };

    // Lane order of a twiddle group: k+1, k, k+3, k+2 for the front indices k..k+3.
    constexpr int laneOfFront[4] = { 1, 0, 3, 2 };

    // Walks the front indices k = 4g+1..4g+4 with their mirrors L-k, reading all
    // eight values before writing; the middle index L/2 is written last as a mirror.
    template <typename Butterfly>
    void walkSplitPairs (const float* src, float* dst, int halfLength, const float* twiddles, Butterfly butterfly)
    {
        const auto* in = reinterpret_cast<const Complex*> (src);
        auto* out = reinterpret_cast<Complex*> (dst);
        // L/8 groups cover k = 1..L/2. With L = 16, group 0 pairs k = 1..4 with 15..12 and group 1
        // pairs 5..8 with 11..8, so k = 8 meets itself.
        for (int g = 0; g < halfLength / 8; ++g)
        {
            // Each group uses eight floats, so the table holds L floats: per group, four first
            // components and then four second ones.
            const float* group = twiddles + 8 * g;
            Complex front[4], back[4];
            for (int i = 0; i < 4; ++i)
            {
                const int k = 4 * g + 1 + i;
                front[i] = in[k];
                back[i] = in[halfLength - k];
            }
            Complex resultFront[4], resultBack[4];
            for (int i = 0; i < 4; ++i)
            {
                const int lane = laneOfFront[i];
                // laneOfFront maps k back to its lane: for g = 0, k = 1 reads group[1] and
                // group[5], and k = 2 reads group[0] and group[4].
                butterfly (front[i], back[i], group[lane], group[4 + lane], resultFront[i], resultBack[i]);
            }
            for (int i = 0; i < 4; ++i)
                out[4 * g + 1 + i] = resultFront[i];
            // Mirrors are stored after the fronts, so at k = L/2 the mirror result is the one that
            // stays.
            for (int i = 0; i < 4; ++i)
                out[halfLength - (4 * g + 1 + i)] = resultBack[i];
        }
    }
} // namespace

void realSplitForward_SSE2 (float* data, int halfLength, int, const float* twiddles)
{
    walkSplitPairs (data, data, halfLength, twiddles,
                    [] (Complex f, Complex b, float t0, float t1, Complex& xk, Complex& xm) {
                        // dr and di are the parts of Z[k] - conj Z[m]. The pair (pr, pi) is that
                        // difference times A(k) = (t1, -t0), added to conj Z[m] to give X[k].
                        const float dr = f.re - b.re;
                        const float di = f.im + b.im;
                        const float pr = t1 * dr + t0 * di;
                        const float pi = t1 * di - t0 * dr;
                        xk = { b.re + pr, pi - b.im };
                        xm = { f.re - pr, pi - f.im };
                    });
}

void realSplitInverse_SSE2 (const float* src, float* dst, int halfLength, int, const float* twiddles)
{
    walkSplitPairs (src, dst, halfLength, twiddles,
                    [] (Complex f, Complex b, float t0, float t1, Complex& yk, Complex& ym) {
                        // sr, si and dr, di are sum and difference parts of the front and mirror
                        // values. The difference pair is multiplied by the complex value (t1, t0)
                        // and then added to and subtracted from the sum.
                        const float sr = f.re + b.re;
                        const float si = f.im - b.im;
                        const float dr = f.re - b.re;
                        const float di = f.im + b.im;
                        const float pr = t1 * dr - t0 * di;
                        const float pi = t1 * di + t0 * dr;
                        yk = { sr + pr, si + pi };
                        ym = { sr - pr, pi - si };
                    });
}

} // namespace Quellmark::Fft
