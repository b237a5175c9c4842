#pragma once

// The split steps around the half-length complex transform of a real FFT of
// N = 2L points (L >= 16). Element 0 (R0, R(N/2)) is the caller's affair.
//
// Forward, in place: Z = half-length spectrum of x read as complex pairs ->
//   X[k] = conj Z[m] + A(k) (Z[k] - conj Z[m]), A(k) = 0.5 (1 - i W^k), m = L - k.
// Inverse: packed spectrum X -> dst = twice the half-length sequence whose inverse
//   transform gives N x. src == dst is allowed.
// Four front indices and their four mirrors are read before any of them is written.

namespace Quellmark::Fft
{

void realSplitForward_SSE2 (float* data, int halfLength, int sign, const float* twiddles);
void realSplitInverse_SSE2 (const float* src, float* dst, int halfLength, int sign, const float* twiddles);

} // namespace Quellmark::Fft
