#pragma once

// Sine sources of the set-up tables. Every trigonometric value of a record is read
// from a quarter-wave table S of "sine order" b: S[j] = sin(2*pi*j / 2^b), j = 0..2^b/4.

namespace Quellmark::Fft
{

constexpr int quarterWaveSineOrder = 10;

// sin(2*pi*k/1024) rounded to float, k = 0..256; entry 256 is exactly 1.0.
extern const float quarterWaveSineTable[257];

// Writes the N/4 + 1 floats sin(2*pi*j/N) of the given order (> 4) at out
// (64-byte aligned) and returns the first 64-byte boundary after them.
float* buildSineTable (int order, float* out);

} // namespace Quellmark::Fft
