// Prints the static quarter-wave sine table: sin(2*pi*k/1024) in long double,
// rounded to float, as exact hexadecimal literals.
// Build and run: g++ -O0 -o /tmp/gen tools/gen_quarter_wave_sine.cpp && /tmp/gen > fft/tables/QuarterWaveSineTable.inc
#include <cmath>
#include <cstdio>

int main()
{
    const long double pi = 3.141592653589793238462643383279502884L;
    for (int k = 0; k <= 256; ++k)
    {
        const float value = (float) std::sin (2.0L * pi * (long double) k / 1024.0L);
        std::printf ("%a,%s", (double) value, (k % 4 == 3) ? "\n" : " ");
    }
    std::printf ("\n");
    return 0;
}
