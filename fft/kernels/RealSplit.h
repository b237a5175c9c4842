#pragma once

// The split steps around the half-length complex transform of a real FFT of
// N = 2L points (L >= 16). Element 0 (R0, R(N/2)) is the caller's affair.
//
// Forward, in place: Z = half-length spectrum of x read as complex pairs ->
//   X[k] = conj Z[m] + A(k) (Z[k] - conj Z[m]), A(k) = 0.5 (1 - i W^k), m = L - k.
// Inverse: packed spectrum X -> dst = twice the half-length sequence whose inverse
//   transform gives N x. src == dst is allowed.
// Four front indices and their four mirrors are read before any of them is written; any
// 4-byte alignment of the data gives the same bits.
//
// From L = 2^18 on the tables are two-level (SplitTables.h): W^k is formed in float from
// a rotation per block of 1024 front indices and an in-block entry, and the forward step
// is written as X[k] = E + W^k O, X[m] = conj (E - W^k O) with E = (Z[k] + conj Z[m]) / 2
// and O = -i (Z[k] - conj Z[m]) / 2. Both forms agree to float rounding. The one-table and
// two-level loops are also offered on their own, for classes whose regimes start
// elsewhere.

namespace Quellmark::Fft
{

void realSplitForward_SSE2 (float* data, int halfLength, int sign, const float* twiddles);
void realSplitInverse_SSE2 (const float* src, float* dst, int halfLength, int sign, const float* twiddles);

void realSplitForwardOneTable_SSE2 (float* data, int halfLength, const float* twiddles);
void realSplitForwardTwoLevel_SSE2 (float* data, int halfLength, const float* twiddles);
void realSplitInverseOneTable_SSE2 (const float* src, float* dst, int halfLength, const float* twiddles);
void realSplitInverseTwoLevel_SSE2 (const float* src, float* dst, int halfLength, const float* twiddles);

} // namespace Quellmark::Fft
