#pragma once

// Runs a DSP process at an integer multiple of the host rate: the host range is cut
// into chunks of at most 128 samples, each interpolated up by the factor into an
// owned buffer, handed to the wrapped process (which adds into it), and decimated
// back over the host samples. The factor is ceil (target rate / host rate), so the
// wrapped process runs at the target rate or above.
//
// A chunk of +0 input while the wrapped process is idle and every resampler has settled
// would come out as +0 again: it is skipped, and the wrapped process only moves on.
//
// prepare allocates (off the audio thread, audio stopped); process neither allocates
// nor blocks and flushes denormals for its duration.

#include "common/dsp/CatmullRomResampler.h"
#include "common/dsp/DspProcessBase.h"

#include <memory>
#include <vector>

namespace Quellmark::DSP
{

class OversampledDspProcessBase : public DspProcessBase
{
public:
    static constexpr int chunkSize = 128;

    explicit OversampledDspProcessBase (std::unique_ptr<DspProcessBase> processToWrap);

    // Prepares again at the stored host rate when one is known.
    void setTargetSampleRate (float targetRate);

    // Host rate and channel count; rates that are not finite and positive are ignored.
    void prepare (float sampleRate, int numChannels) override;
    // The buffer needs at least the prepared number of channels.
    void process (juce::AudioBuffer<float>& buffer, int startSample, int endSample) override;

    bool isIdle() const noexcept override;
    void skip (int numSamples) noexcept override;

    int getOversamplingFactor() const noexcept { return factor; }
    float getTargetSampleRate() const noexcept { return targetSampleRate; }

protected:
    DspProcessBase& getWrappedProcess() noexcept { return *wrapped; }

private:
    bool resamplersSettled() const noexcept;
    bool isSilentChunk (const juce::AudioBuffer<float>& buffer, int start, int count) const noexcept;

    int channels = 2;
    float targetSampleRate = 1.0f;
    float hostSampleRate = 0.0f;
    int factor = 1;
    std::unique_ptr<DspProcessBase> wrapped;
    std::vector<CatmullRomResampler> upResamplers;
    std::vector<CatmullRomResampler> downResamplers;
    juce::AudioBuffer<float> oversampled { 2, chunkSize };
};

// The stage for one wrapped process type, with typed access to it.
template <class Process>
class OversampledDspProcess : public OversampledDspProcessBase
{
public:
    explicit OversampledDspProcess (std::unique_ptr<Process> processToWrap)
        : OversampledDspProcessBase (std::move (processToWrap))
    {
    }

    Process& getProcess() noexcept { return static_cast<Process&> (getWrappedProcess()); }
};

} // namespace Quellmark::DSP
