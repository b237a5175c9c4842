// Built for the baseline. Both functions are faults: the shared helper, and a function that
// holds AVX code although its file is not an AVX file.

#include "SharedHelper.h"

float sumOfSquaresForBaseline (const float* values, int count) { return sumOfSquares (values, count); }

__attribute__ ((target ("avx"))) float productOutsideAvxFiles (float a, float b) { return a * b; }
