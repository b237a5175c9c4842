#include "engine/voice/WavetableOscillator.h"

#include <cmath>
#include <limits>

WavetableOscillator::WavetableOscillator (const BandLimitedWavetableSet& tableSet) noexcept
    : tables (tableSet),
      table (&tableSet.getTable (BandLimitedWavetableSet::largestLength))
{
}

void WavetableOscillator::setFrequency (float hz, float sampleRate) noexcept
{
    frequency = hz;
    increment = hz / sampleRate;

    // The length stays while the increment stays within the range it was chosen for
    // (NaN is within none).
    if (! (increment > lengthLowerBound && increment <= lengthUpperBound))
        chooseLength();
}

void WavetableOscillator::chooseLength() noexcept
{
    // Lengths beyond the largest table all read the largest; the cap keeps the
    // search finite for a frequency of 0.
    constexpr int longestRequest = 1 << 30;

    if (increment > 0.5f)
    {
        requestedLength = 1;
        lengthLowerBound = 0.5f;
        lengthUpperBound = std::numeric_limits<float>::infinity();
    }
    else
    {
        int r = 2;
        while (r < longestRequest && (float) r * increment <= 0.5f)
            r *= 2;
        requestedLength = r;

        // r × increment > 0.5 >= r / 2 × increment, and r is a power of two, so the
        // products are exact: the same r for every increment in (0.5 / r, 1 / r].
        lengthLowerBound = r < longestRequest ? 0.5f / (float) r : -std::numeric_limits<float>::infinity();
        lengthUpperBound = 1.0f / (float) r;
    }

    table = &tables.getTable (requestedLength);
}
