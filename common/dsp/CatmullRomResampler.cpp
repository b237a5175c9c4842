#include "common/dsp/CatmullRomResampler.h"

#include "common/dsp/CatmullRom.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Quellmark::DSP
{

void CatmullRomResampler::prepare (float newInputRate, float newOutputRate) noexcept
{
    inputRate = newInputRate;
    outputRate = newOutputRate;
    position = 0.0f;
    for (float& h : history)
        h = 0.0f;
    findCycle();
}

// One output going up: the position moves by the input rate and wraps at the output rate,
// where the next input is taken.
float CatmullRomResampler::stepUp (float p, bool& inputConsumed) const noexcept
{
    p += inputRate;
    inputConsumed = p >= outputRate;
    if (inputConsumed)
        p -= outputRate;
    return p;
}

// One input going down: an output completes where the position crosses 0.
float CatmullRomResampler::stepDown (float p, bool& outputCompleted) const noexcept
{
    const float next = p - outputRate;
    outputCompleted = next < 0.0f;
    p = next;
    if (outputCompleted)
        p += inputRate;
    return p;
}

// Runs the position from 0 with the loops' own steps until it is exactly 0 again.
void CatmullRomResampler::findCycle() noexcept
{
    cycleLength = 0;
    cycleStep = 0;
    oneInputPerCycle = false;
    const bool up = outputRate > inputRate;
    float p = 0.0f;
    int inputsConsumed = 0;
    for (int step = 0; step < maxCycle; ++step)
    {
        cycleWeights[(std::size_t) step] = CatmullRom::weights (p / (up ? outputRate : inputRate));
        bool crossed = false;
        p = up ? stepUp (p, crossed) : stepDown (p, crossed);
        inputsConsumed += crossed ? 1 : 0;
        if (p == 0.0f)
        {
            cycleLength = step + 1;
            oneInputPerCycle = up && inputsConsumed == 1;
            return;
        }
    }
}

// The weights at the position: the cycle's entry for its step where there is a cycle (the
// position then is the step's), else computed; the step moves on.
std::array<float, 4> CatmullRomResampler::weightsAt (float p, float rate, int& step) const noexcept
{
    if (cycleLength == 0)
        return CatmullRom::weights (p / rate);
    const auto& w = cycleWeights[(std::size_t) step];
    step = step + 1 == cycleLength ? 0 : step + 1;
    return w;
}

bool CatmullRomResampler::processSilence (float* dst, int numIn, int numOut) noexcept
{
    if (! oneInputPerCycle || cycleStep != 0 || numIn < 0 || numOut / cycleLength < numIn || ! isSettled())
        return false;
    std::fill (dst, dst + numIn * cycleLength, 0.0f);
    return true;
}

bool CatmullRomResampler::isSettled() const noexcept
{
    for (float h : history)
        if (h != 0.0f || std::signbit (h))
            return false;
    return true;
}

void CatmullRomResampler::process (float* dst, const float* src, int& numIn, int& numOut) noexcept
{
    if (outputRate > inputRate)
        interpolate (dst, src, numIn, numOut);
    else
        decimate (dst, src, numIn, numOut);
}

// Position, step and history are worked on in locals: the compiler cannot know that the
// sample pointers never point into this object.
void CatmullRomResampler::interpolate (float* dst, const float* src, int& numIn, int& numOut) noexcept
{
    float h[4] = { history[0], history[1], history[2], history[3] };
    float p = position;
    int step = cycleStep;
    int consumed = 0, produced = 0;
    while (produced < numOut && consumed < numIn)
    {
        h[0] = src[consumed];
        const auto w = weightsAt (p, outputRate, step);
        dst[produced++] = w[0] * h[0] + w[1] * h[1] + w[2] * h[2] + w[3] * h[3];

        bool inputConsumed = false;
        p = stepUp (p, inputConsumed);
        if (inputConsumed)
        {
            h[3] = h[2];
            h[2] = h[1];
            h[1] = h[0];
            ++consumed;
        }
    }
    std::copy (std::begin (h), std::end (h), std::begin (history));
    position = p;
    cycleStep = step;
    numIn = consumed;
    numOut = produced;
}

void CatmullRomResampler::decimate (float* dst, const float* src, int& numIn, int& numOut) noexcept
{
    const float gain = outputRate / inputRate;
    float h[4] = { history[0], history[1], history[2], history[3] };
    float p = position;
    int step = cycleStep;
    int consumed = 0, produced = 0;
    while (consumed < numIn)
    {
        // An input completes an output when the position crosses 0. Stopping only
        // there, never after a produced output, keeps inputs from being skipped.
        bool completesOutput = false;
        const float next = stepDown (p, completesOutput);
        if (completesOutput && produced == numOut)
            break;

        const auto w = weightsAt (p, inputRate, step);
        const float x = src[consumed++];
        for (int k = 0; k < 4; ++k)
            h[k] += w[(std::size_t) k] * x;

        p = next;
        if (completesOutput)
        {
            dst[produced++] = h[0] * gain;
            h[0] = h[1];
            h[1] = h[2];
            h[2] = h[3];
            h[3] = 0.0f;
        }
    }
    std::copy (std::begin (h), std::end (h), std::begin (history));
    position = p;
    cycleStep = step;
    numIn = consumed;
    numOut = produced;
}

} // namespace Quellmark::DSP
