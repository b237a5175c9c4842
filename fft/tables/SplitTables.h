#pragma once

// Twiddles of the real split steps, written into the set-up record.
//
// Below N = 2^19 (one table): N/4 entries for k = 1..N/4, in groups of four (lanes k+1, k,
// k+3, k+2 for k = 4g+1): the four first components, then the four second ones.
//   forward: (0.5 cos(2 pi k/N), 0.5 - 0.5 sin(2 pi k/N))
//   inverse: (cos(2 pi k/N), -sin(2 pi k/N))
// 2N bytes each.
//
// From N = 2^19 on (two levels, forward = inverse): 1024 in-block entries
// (cos, -sin)(2 pi t/N) for t = 1..1024 in the same groups, then N/4096 rotations
// (cos, -sin)(2 pi 1024 m/N), m = 0 .. N/4096 - 1, as plain pairs; the split steps form
// W^k as the product of block k's rotation and its in-block entry. (1024 + N/4096) 8 bytes
// each.
//
// Both builders return the first 64-byte boundary after their table.

namespace Quellmark::Fft
{

constexpr int firstTwoLevelSplitOrder = 19;

float* buildSplitTwiddlesForward (int order, const float* sine, int sineOrder, float* out);
float* buildSplitTwiddlesInverse (int order, const float* sine, int sineOrder, float* out);

} // namespace Quellmark::Fft
