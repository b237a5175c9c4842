#pragma once

// The real split steps of the AVX and AVX2 classes, between the half-length complex transform
// of n = N/2 values (n >= 16, a power of two) and the packed spectrum of N real points. They
// touch the pairs (k, n - k) for k = 1..n/2; index 0 is the caller's. Tables: AvxTables.h,
// one entry per k below n = 2^17, fine and coarse entries from there on.
//
// Forward, in place, Z the half-length spectrum: X[k] = conj Z[n-k] + (t.im - i t.re)(Z[k] -
// conj Z[n-k]) with t = (0.5 cos, 0.5 - 0.5 sin) of 2 pi k/N, and X[n-k] from the same terms.
// Inverse: from the packed spectrum Y, twice the half-length sequence whose inverse transform
// gives N times the real signal; src may be dst. The AVX2 forward step fuses the products with
// the table's imaginary parts; the inverse step of both classes is one routine.

namespace Quellmark::Fft
{

void realSplitForward_AVX (float* data, int n, int sign, const float* table);
void realSplitForward_AVX2 (float* data, int n, int sign, const float* table);
// Also the AVX2 class's inverse split step.
void realSplitInverse_AVX (const float* src, float* dst, int n, int sign, const float* table);

} // namespace Quellmark::Fft
