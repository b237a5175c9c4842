// Built for the AVX instruction set (fft/CMakeLists.txt): run only behind its column.

#include "AvxTableBuilders.h"

namespace Quellmark::Fft
{

// Each builder passes its arguments unchanged to the AvxTables code and returns its end pointer,
// the first 64-byte boundary after the table it wrote.
float* buildSineTable_AVX (int order, float* out) { return AvxTables::sineTable (order, out); }

float* buildSplitTwiddlesForward_AVX (int order, const float* sine, int sineOrder, float* out)
{
    // The template argument false selects this class's instance of the forward split builder.
    return AvxTables::splitTwiddlesForward<false> (order, sine, sineOrder, out);
}

float* buildSplitTwiddlesInverse_AVX (int order, const float* sine, int sineOrder, float* out)
{
    return AvxTables::splitTwiddlesInverse (order, sine, sineOrder, out);
}

// h is the half-order: the table holds 2^(h-2) entries, then a closing 0.
int32_t* buildBitReversalTable_AVX (int h, int32_t* out) { return AvxTables::bitReversalTable (h, out); }

float* buildRadix4Twiddles_AVX (int k, const float* sine, int sineOrder, float* out)
{
    return AvxTables::radix4Twiddles (k, sine, sineOrder, out);
}

} // namespace Quellmark::Fft
