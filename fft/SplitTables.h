#pragma once

// Twiddles of the real split steps, written into the set-up record. Below N = 2^19
// one table of N/4 entries for k = 1..N/4, in groups of four (lanes k+1, k, k+3, k+2
// for k = 4g+1): the four first components, then the four second ones.
//   forward: (0.5 cos(2 pi k/N), 0.5 - 0.5 sin(2 pi k/N))
//   inverse: (cos(2 pi k/N), -sin(2 pi k/N))
// Both builders return the first 64-byte boundary after the table (2N bytes each).

namespace Quellmark::Fft
{

float* buildSplitTwiddlesForward (int order, const float* sine, int sineOrder, float* out);
float* buildSplitTwiddlesInverse (int order, const float* sine, int sineOrder, float* out);

} // namespace Quellmark::Fft
