#pragma once

// Set-up tables of the tiled path (LargeFft.h), written behind the record's header.
//
// Block bit-reversal table, for 2^t x 2^t tiles: 2^(h - 2t) tile entries rev(j) 2^t (the
// first column of tile j's partner, h - 2t bits reversed), then the in-tile swap table for
// one tile of 2^(2t) elements in 2^(2t - 2) groups of four: the pairs (4i, 4 rev(i)) for
// i < rev(i) in increasing i, a 0, the self-reversed 4i (i > 0) stored from the last slot
// before the end downwards, and a final 0 in slot 2^(2t - 2).
//
// Level table of a level of half-order H with split (A, B), rows of g = 2^(H - A) and
// b = 2^(B - A) columns per tile, in the order the combining passes read it: column blocks
// c0 = 0, b, .., g - b; within each the passes i = 0 .. A/2 - 1 of span t = 4^i b and
// length F = 4^(i+1) g. A pass but the last holds t/4 entries of (cos, -sin) of K, 2K and
// 3K (2 pi K/F), four positions k = 4q .. 4q + 3 of the span per entry with
// K = (k div b) g + c0 + (k mod b); the last pass holds only the first half of its span, as
// t/8 entries of (cos, -sin) of K and 2K. 4 * 2^H bytes are reserved.

#include "fft/RealFftSpec.h"

namespace Quellmark::Fft
{

struct RealFftClassDescription;

// Returns the first 64-byte boundary after the in-tile table's last slot.
int32_t* buildBlockBitReversalTable (int h, int tileBits, int32_t* out);

// The tiled plan of half-order h with a class's split table, leaf twiddles and bit-reversal
// builders: at out the word-9 table (the whole-length bit-reversal table below the class's
// first block bit-reversal half-order, the block table from it on), then the leaf's radix-4
// twiddles, the level tables from the deepest level up. Sets the record's twiddles, level
// tables and work size; returns where the split tables start.
float* buildLargeFftPlanFor (const RealFftClassDescription& processorClass, RealFftSpec& spec, int h, const float* sine,
                             int sineOrder, int32_t* out);

// One level of half-order H at the given depth, deeper levels first; returns the end of its
// level table's room.
float* buildLargeFftPlanLevel (const RealFftClassDescription& processorClass, RealFftSpec& spec, int H,
                               const float* sine, int sineOrder, int depth, float* out);

// The baseline class's plan builder.
float* buildLargeFftPlan (RealFftSpec& spec, int h, const float* sine, int sineOrder, int32_t* out, const float* sineEnd);

} // namespace Quellmark::Fft
