#include "common/dsp/CatmullRomResampler.h"

#include "common/dsp/CatmullRom.h"

#include <cmath>

namespace Quellmark::DSP
{

void CatmullRomResampler::prepare (float newInputRate, float newOutputRate) noexcept
{
    inputRate = newInputRate;
    outputRate = newOutputRate;
    position = 0.0f;
    for (float& h : history)
        h = 0.0f;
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

void CatmullRomResampler::interpolate (float* dst, const float* src, int& numIn, int& numOut) noexcept
{
    int consumed = 0, produced = 0;
    while (produced < numOut && consumed < numIn)
    {
        history[0] = src[consumed];
        const auto w = CatmullRom::weights (position / outputRate);
        dst[produced++] = w[0] * history[0] + w[1] * history[1] + w[2] * history[2] + w[3] * history[3];

        position += inputRate;
        if (position >= outputRate)
        {
            position -= outputRate;
            history[3] = history[2];
            history[2] = history[1];
            history[1] = history[0];
            ++consumed;
        }
    }
    numIn = consumed;
    numOut = produced;
}

void CatmullRomResampler::decimate (float* dst, const float* src, int& numIn, int& numOut) noexcept
{
    const float gain = outputRate / inputRate;
    int consumed = 0, produced = 0;
    while (consumed < numIn)
    {
        // An input completes an output when the position crosses 0. Stopping only
        // there, never after a produced output, keeps inputs from being skipped.
        const float next = position - outputRate;
        const bool completesOutput = next < 0.0f;
        if (completesOutput && produced == numOut)
            break;

        const auto w = CatmullRom::weights (position / inputRate);
        const float x = src[consumed++];
        for (int k = 0; k < 4; ++k)
            history[k] += w[(std::size_t) k] * x;

        position = next;
        if (completesOutput)
        {
            position += inputRate;
            dst[produced++] = history[0] * gain;
            history[0] = history[1];
            history[1] = history[2];
            history[2] = history[3];
            history[3] = 0.0f;
        }
    }
    numIn = consumed;
    numOut = produced;
}

} // namespace Quellmark::DSP
