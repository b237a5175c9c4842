// Built for the AVX2 instruction set (fft/CMakeLists.txt): run only behind its column.

#include "fft/avx/tables/AvxTableBuilders.h"

namespace Quellmark::Fft
{

// Each builder here only forwards its arguments to the AvxTables routine of the same role and
// returns that routine's pointer.
float* buildSineTable_AVX2 (int order, float* out) { return AvxTables::sineTable (order, out); }

float* buildSplitTwiddlesForward_AVX2 (int order, const float* sine, int sineOrder, float* out)
{
    // The forward split twiddles take the routine's template argument true; the inverse builder
    // below passes no template argument.
    return AvxTables::splitTwiddlesForward<true> (order, sine, sineOrder, out);
}

float* buildSplitTwiddlesInverse_AVX2 (int order, const float* sine, int sineOrder, float* out)
{
    return AvxTables::splitTwiddlesInverse (order, sine, sineOrder, out);
}

int32_t* buildBitReversalTable_AVX2 (int h, int32_t* out) { return AvxTables::bitReversalTable (h, out); }

float* buildRadix4Twiddles_AVX2 (int k, const float* sine, int sineOrder, float* out)
{
    return AvxTables::radix4Twiddles (k, sine, sineOrder, out);
}

// The trailing unnamed float pointer is never forwarded, so its value has no effect; the plan is
// written to the int32_t buffer out although a float pointer is returned.
float* buildLargeFftPlan_AVX2 (RealFftSpec& spec, int h, const float* sine, int sineOrder, int32_t* out, const float*)
{
    return AvxTables::largeFftPlan (spec, h, sine, sineOrder, out);
}

float* buildLargeFftPlanLevel_AVX2 (RealFftSpec& spec, int g, const float* sine, int sineOrder, int depth, float* out)
{
    return AvxTables::largeFftPlanLevel (spec, g, sine, sineOrder, depth, out);
}

int32_t* buildBlockBitReversalTable_AVX2 (int h, int tileOrder, int32_t* out)
{
    return AvxTables::blockBitReversalTable (h, tileOrder, out);
}

int32_t* buildBlockBitReversalTail_AVX2 (int k, int32_t* out) { return AvxTables::blockBitReversalTail (k, out); }

} // namespace Quellmark::Fft
