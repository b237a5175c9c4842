// Built for AVX, like a processor class's own file.

#include "SharedHelper.h"

float sumOfSquaresForAvx (const float* values, int count) { return sumOfSquares (values, count); }
