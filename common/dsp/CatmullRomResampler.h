#pragma once

// Cubic (Catmull-Rom) resampling of one channel between two rates. Up (output rate
// above input rate) interpolates between the samples two and one steps back;
// down spreads each input over the output grid with the same weights (the
// transposed interpolator) and scales by output rate / input rate.
//
// With an integer ratio and a fresh state, every input sample gives exactly
// `ratio` outputs going up, and every `ratio` inputs give one output going down.
// prepare may be called at any time; process runs on the audio thread.

#include <array>

namespace Quellmark::DSP
{

class CatmullRomResampler
{
public:
    // Sets the rates and clears the position and the history.
    void prepare (float inputRate, float outputRate) noexcept;

    // Reads up to numIn samples from src and writes up to numOut samples to dst; on
    // return numIn and numOut hold the counts actually consumed and produced. Going
    // down, an input whose output would not fit is left unread; every other input
    // is consumed. src and dst must not overlap.
    void process (float* dst, const float* src, int& numIn, int& numOut) noexcept;

    // Whether the history holds nothing but +0: silence in then gives +0 out, so a run of
    // silence may be skipped (with an integer ratio the position returns after every input).
    bool isSettled() const noexcept;

    // Going up, for numIn samples of +0 input: writes what process would, numIn × ratio
    // samples of +0, without interpolating, and returns true. Returns false and writes
    // nothing unless that holds for certain: a whole ratio, every input giving `ratio`
    // outputs with room for them all, the position at 0 and a settled history.
    bool processSilence (float* dst, int numIn, int numOut) noexcept;

private:
    void interpolate (float* dst, const float* src, int& numIn, int& numOut) noexcept;
    void decimate (float* dst, const float* src, int& numIn, int& numOut) noexcept;
    void findCycle() noexcept;
    std::array<float, 4> weightsAt (float position, float rate, int& step) const noexcept;
    float stepUp (float position, bool& inputConsumed) const noexcept;
    float stepDown (float position, bool& outputCompleted) const noexcept;

    float inputRate = 0.0f;
    float outputRate = 0.0f;
    float position = 0.0f;
    float history[4] {};

    // With a whole ratio (or a short rational one) the position runs through cycleLength
    // values and back to exactly 0; the weights at those positions are computed once, as
    // the loops would compute them. cycleLength 0: no such cycle.
    static constexpr int maxCycle = 16;
    int cycleLength = 0;
    int cycleStep = 0;
    bool oneInputPerCycle = false;
    std::array<std::array<float, 4>, maxCycle> cycleWeights {};
};

} // namespace Quellmark::DSP
