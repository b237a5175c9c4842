#pragma once

// An inline helper that files of two instruction sets share in one namespace: the fault
// that the instruction-set checks must find. Kept out of line so that each file emits it.

__attribute__ ((noinline)) inline float sumOfSquares (const float* values, int count)
{
    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
        sum += values[i] * values[i];
    return sum;
}
