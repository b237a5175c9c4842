#include "engine/voice/WavetableOscillator.h"

#include "common/CatmullRom.h"

#include <cmath>

WavetableOscillator::WavetableOscillator (const BandLimitedWavetableSet& tableSet) noexcept
    : tables (tableSet),
      table (&tableSet.getTable (BandLimitedWavetableSet::largestLength))
{
}

void WavetableOscillator::setFrequency (float hz, float sampleRate) noexcept
{
    // Lengths beyond the largest table all read the largest; the cap keeps the
    // search finite for a frequency of 0.
    constexpr int longestRequest = 1 << 30;

    frequency = hz;
    increment = hz / sampleRate;

    if (increment > 0.5f)
    {
        requestedLength = 1;
    }
    else
    {
        int r = 2;
        while (r < longestRequest && (float) r * increment <= 0.5f)
            r *= 2;
        requestedLength = r;
    }

    table = &tables.getTable (requestedLength);
}

void WavetableOscillator::addSample (float& out) noexcept
{
    // The cubic between s[i - 1] and s[i]: the table read one sample late.
    const float position = (float) table->length * phase;
    const int i = (int) position;
    const auto w = Quellmark::DSP::CatmullRom::weights (position - (float) i);
    const float* s = table->samples.data();
    const int mask = table->mask;

    out += s[(size_t) ((i + 1) & mask)] * w[0]
         + s[(size_t) (i & mask)] * w[1]
         + s[(size_t) ((i - 1) & mask)] * w[2]
         + s[(size_t) ((i - 2) & mask)] * w[3];

    advance();
}

void WavetableOscillator::advance() noexcept
{
    phase += increment;
    phase -= std::floor (phase);
}
