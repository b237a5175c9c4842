#pragma once

// The prepare / process interface of the DSP stages. prepare may allocate and may be
// called again at any time off the audio thread; process runs on the audio thread and
// neither allocates nor blocks.

#include <juce_audio_basics/juce_audio_basics.h>

namespace Quellmark::DSP
{

class DspProcessBase
{
public:
    virtual ~DspProcessBase() = default;

    virtual void prepare (float sampleRate, int numChannels) = 0;

    // Renders into buffer over [startSample, endSample).
    virtual void process (juce::AudioBuffer<float>& buffer, int startSample, int endSample) = 0;

    // Whether process would leave silence as it is, with no tail left to ring out: then
    // skip may stand in for it.
    virtual bool isIdle() const noexcept { return false; }
    // Moves on by numSamples as process over silence would, rendering nothing; only while
    // isIdle. Audio thread.
    virtual void skip (int numSamples) noexcept { juce::ignoreUnused (numSamples); }
};

} // namespace Quellmark::DSP
