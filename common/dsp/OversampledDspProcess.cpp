/*
 * Implements the oversampling stage. prepare derives an integer factor from the target and host
 * rates and gives each channel a fresh up and down resampler and a voice-rate scratch buffer. It
 * then prepares the wrapped process at factor times the host rate. process cuts the host range
 * into chunks, interpolates each channel into the scratch buffer, lets the wrapped process render
 * there, and decimates the result back over the host samples. A factor of 1 skips all of this and
 * hands the host buffer straight through.
 */
#include "common/dsp/OversampledDspProcess.h"

#include <cmath>

namespace Quellmark::DSP
{

OversampledDspProcessBase::OversampledDspProcessBase (std::unique_ptr<DspProcessBase> processToWrap)
    : wrapped (std::move (processToWrap)),
      upResamplers (2),
      downResamplers (2)
{
    jassert (wrapped != nullptr);
}

void OversampledDspProcessBase::setTargetSampleRate (float targetRate)
{
    // An unchanged target, or one that is zero, negative, infinite or NaN, changes nothing; the
    // negated comparison also rejects NaN.
    if (targetRate == targetSampleRate || ! (targetRate > 0.0f && std::isfinite (targetRate)))
        return;

    targetSampleRate = targetRate;
    // A host rate of 0 means no prepare has succeeded yet, so the new target simply takes effect
    // at the first one. Zeroing it here defeats prepare's early return, which would otherwise see
    // the same rate, factor and channels.
    if (hostSampleRate != 0.0f)
    {
        // Force the re-prepare even though host rate and channels are unchanged.
        const float rate = hostSampleRate;
        hostSampleRate = 0.0f;
        prepare (rate, channels);
    }
}

void OversampledDspProcessBase::prepare (float sampleRate, int numChannels)
{
    if (! (sampleRate > 0.0f && std::isfinite (sampleRate)) || numChannels < 0)
        return;

    // For example, a target of 176400 at a host rate of 48000 gives ceil (3.675) = 4, so the voice
    // rate is 192000. A target at or below the host rate gives 1, as does the initial target of
    // 1.0.
    const int newFactor = std::max (1, (int) std::ceil (targetSampleRate / sampleRate));
    if (sampleRate == hostSampleRate && newFactor == factor && numChannels == channels)
        return;

    hostSampleRate = sampleRate;
    factor = newFactor;
    channels = numChannels;

    const float voiceRate = (float) factor * sampleRate;
    // assign replaces every resampler, so all positions and histories restart at zero.
    upResamplers.assign ((size_t) channels, {});
    downResamplers.assign ((size_t) channels, {});
    for (auto& up : upResamplers)
        up.prepare (sampleRate, voiceRate);
    for (auto& down : downResamplers)
        down.prepare (voiceRate, sampleRate);

    wrapped->prepare (voiceRate, channels);

    // The buffer holds one chunk at the voice rate and is reallocated only when its shape changes.
    if (oversampled.getNumChannels() != channels || oversampled.getNumSamples() != factor * chunkSize)
        oversampled.setSize (channels, factor * chunkSize);
}

void OversampledDspProcessBase::process (juce::AudioBuffer<float>& buffer, int startSample, int endSample)
{
    const juce::ScopedNoDenormals noDenormals;

    if (factor == 1)
    {
        wrapped->process (buffer, startSample, endSample);
        return;
    }

    jassert (buffer.getNumChannels() >= channels);
    // Prepared channels beyond the buffer's get no input and are never decimated back; the
    // buffer's extra channels are left as they are.
    const int used = std::min (channels, buffer.getNumChannels());

    for (int start = startSample; start < endSample;)
    {
        const int hostCount = std::min (endSample - start, chunkSize);
        const int voiceCount = hostCount * factor;

        // The silence test looks at every buffer channel, not only those processed. Idleness is
        // asked per chunk because the wrapped process's tail changes as it runs.
        const bool silentInput = isSilentChunk (buffer, start, hostCount);
        if (silentInput && isIdle())
        {
            wrapped->skip (voiceCount);
            start += hostCount;
            continue;
        }

        for (int channel = 0; channel < channels; ++channel)
        {
            int numIn = hostCount, numOut = voiceCount;
            auto& up = upResamplers[(size_t) channel];
            float* upsampled = oversampled.getWritePointer (channel);
            // An instrument's input is silence: its +0s are written without interpolating.
            if (channel >= used)
                numOut = 0;
            else if (! (silentInput && up.processSilence (upsampled, numIn, numOut)))
                up.process (upsampled, buffer.getReadPointer (channel, start), numIn, numOut);
            // Only a non-integer rate ratio leaves a gap; the wrapped process must not see stale samples.
            if (numOut < voiceCount)
                oversampled.clear (channel, numOut, voiceCount - numOut);
        }

        wrapped->process (oversampled, 0, voiceCount);

        for (int channel = 0; channel < used; ++channel)
        {
            // If fewer outputs fit, the rest of the host range would still hold the unprocessed
            // input, so it is cleared.
            int numIn = voiceCount, numOut = hostCount;
            downResamplers[(size_t) channel].process (buffer.getWritePointer (channel, start),
                                                      oversampled.getReadPointer (channel), numIn, numOut);
            if (numOut < hostCount)
                buffer.clear (channel, start + numOut, hostCount - numOut);
        }

        start += hostCount;
    }
}

bool OversampledDspProcessBase::isIdle() const noexcept
{
    return wrapped->isIdle() && resamplersSettled();
}

void OversampledDspProcessBase::skip (int numSamples) noexcept
{
    // Host samples become voice samples: 100 skipped at factor 4 move the wrapped process on by
    // 400.
    wrapped->skip (numSamples * factor);
}

bool OversampledDspProcessBase::resamplersSettled() const noexcept
{
    for (const auto* resamplers : { &upResamplers, &downResamplers })
        for (const auto& resampler : *resamplers)
            if (! resampler.isSettled())
                return false;
    return true;
}

// +0 in every sample: a cleared buffer is known to be, anything else is looked at.
bool OversampledDspProcessBase::isSilentChunk (const juce::AudioBuffer<float>& buffer, int start, int count) const noexcept
{
    if (buffer.hasBeenCleared())
        return true;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const float* samples = buffer.getReadPointer (channel, start);
        for (int i = 0; i < count; ++i)
            if (samples[i] != 0.0f || std::signbit (samples[i]))
                return false;
    }
    return true;
}

} // namespace Quellmark::DSP
