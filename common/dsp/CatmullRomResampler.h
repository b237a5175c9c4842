#pragma once

// Cubic (Catmull-Rom) resampling of one channel between two rates. Up (output rate
// above input rate) interpolates between the samples two and one steps back;
// down spreads each input over the output grid with the same weights (the
// transposed interpolator) and scales by output rate / input rate.
//
// With an integer ratio and a fresh state, every input sample gives exactly
// `ratio` outputs going up, and every `ratio` inputs give one output going down.
// prepare may be called at any time; process runs on the audio thread.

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

private:
    void interpolate (float* dst, const float* src, int& numIn, int& numOut) noexcept;
    void decimate (float* dst, const float* src, int& numIn, int& numOut) noexcept;

    float inputRate = 0.0f;
    float outputRate = 0.0f;
    float position = 0.0f;
    float history[4] {};
};

} // namespace Quellmark::DSP
