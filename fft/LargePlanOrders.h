#pragma once

// The tiled path's split of a half-order h = 16..30: the level is cut into 2^A rows
// (sub-transforms of 2^(h-A) points), and its combining passes work on tiles of 2^B
// elements. The size query, the plan builder and the tiled drivers all read it.

namespace Quellmark::Fft
{

struct LargePlanSplit
{
    int rowOrder;  // A
    int tileOrder; // B
};

constexpr int firstTiledHalfOrder = 16;

constexpr LargePlanSplit largePlanSplitOrders[] = {
    { 4, 9 },  { 4, 10 }, { 4, 10 },                                                              // h = 16..18
    { 6, 13 }, { 6, 13 }, { 6, 13 },                                                              // h = 19..21
    { 8, 14 }, { 8, 14 }, { 8, 14 }, { 8, 14 }, { 8, 14 }, { 8, 14 }, { 8, 14 }, { 8, 14 }, { 8, 14 }, // h = 22..30
};

constexpr LargePlanSplit largePlanSplit (int h) { return largePlanSplitOrders[h - firstTiledHalfOrder]; }

} // namespace Quellmark::Fft
