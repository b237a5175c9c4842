#pragma once

// The real split steps of the SSSE3, SSE4.1 and Atom classes, between the half-length complex
// transform of n = N/2 values (n >= 16, a power of two) and the packed spectrum of N real
// points. They touch the pairs (k, n - k) for k = 1..n/2; index 0 is the caller's. Each step
// takes four front values and the four back values facing them, reads all eight before it
// writes, and in the last step writes the middle value n/2 twice, the back result last; so
// the forward step works in place and the inverse accepts src == dst. No alignment needed.
//
// Forward, in place, Z the half-length spectrum: X[k] = conj Z[n-k] + (t1 - i t0)(Z[k] -
// conj Z[n-k]) with (t0, t1) = (0.5 cos, 0.5 - 0.5 sin) of 2 pi k/N, X[n-k] from the same
// terms. Inverse: from the packed spectrum, twice the half-length sequence whose inverse
// transform gives N times the real signal.
//
// From the class's first two-level order on, W^k = coarse entry times fine entry, and the
// forward step halves the values first. The three classes compute the same values with the
// same operations: the SSSE3 and SSE4.1 steps (one body, other limits) keep the values
// interleaved and read pair-swapped tables, the Atom steps work on real and imaginary lanes
// and read planar tables (SseTables.h).

namespace Quellmark::Fft
{

void realSplitForward_SSSE3 (float* data, int n, int sign, const float* twiddles);
void realSplitInverse_SSSE3 (const float* src, float* dst, int n, int sign, const float* twiddles);
void realSplitForward_SSE41 (float* data, int n, int sign, const float* twiddles);
void realSplitInverse_SSE41 (const float* src, float* dst, int n, int sign, const float* twiddles);
void realSplitForward_Atom (float* data, int n, int sign, const float* twiddles);
void realSplitInverse_Atom (const float* src, float* dst, int n, int sign, const float* twiddles);

} // namespace Quellmark::Fft
