// The oversampling stage: factor choice, chunking, and a resampler pair that
// consumes every sample so the result does not depend on how the host cuts blocks.

#include "common/dsp/CatmullRomResampler.h"
#include "common/dsp/OversampledDspProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <vector>

using Quellmark::DSP::CatmullRomResampler;
using Quellmark::DSP::DspProcessBase;
using Quellmark::DSP::OversampledDspProcess;

namespace
{
// Records what it is asked to do; adds a sine at its prepared rate with a phase that
// runs on across calls.
class TestProcess : public DspProcessBase
{
public:
    struct Range { const juce::AudioBuffer<float>* buffer; int start, end; };

    void prepare (float sampleRate, int numChannels) override
    {
        preparedRate = sampleRate;
        preparedChannels = numChannels;
        phase = 0.0;
    }

    void process (juce::AudioBuffer<float>& buffer, int startSample, int endSample) override
    {
        ranges.push_back ({ &buffer, startSample, endSample });
        for (int i = startSample; i < endSample; ++i)
        {
            const float value = (float) (0.5 * std::sin (phase));
            phase += 2.0 * 3.14159265358979323846 * 1000.0 / preparedRate;
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                buffer.addSample (channel, i, value);
        }
    }

    float preparedRate = 0.0f;
    int preparedChannels = 0;
    double phase = 0.0;
    std::vector<Range> ranges;
};

// Sounds a sine burst when started, silent otherwise; its phase runs on through skips, as
// the engine's device LFOs do. Idle while silent unless told never to be.
class BurstProcess : public DspProcessBase
{
public:
    explicit BurstProcess (bool mayIdle) : mayBeIdle (mayIdle) {}

    void prepare (float, int) override {}

    void process (juce::AudioBuffer<float>& buffer, int startSample, int endSample) override
    {
        ++processCalls;
        for (int i = startSample; i < endSample; ++i, ++position)
        {
            if (remaining == 0)
                continue;
            --remaining;
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                buffer.addSample (channel, i, (float) std::sin (0.01 * (double) position));
        }
    }

    bool isIdle() const noexcept override { return mayBeIdle && remaining == 0; }
    void skip (int numSamples) noexcept override { position += numSamples; }

    void start (int length) { remaining = length; }

    const bool mayBeIdle;
    int processCalls = 0;
    std::int64_t position = 0;
    int remaining = 0;
};

using Stage = OversampledDspProcess<TestProcess>;

std::unique_ptr<Stage> makeStage (float hostRate, int channels = 2)
{
    auto stage = std::make_unique<Stage> (std::make_unique<TestProcess>());
    stage->setTargetSampleRate (88200.0f);
    stage->prepare (hostRate, channels);
    return stage;
}

// Renders numSamples silent host samples, cut into the given block sizes (repeated).
std::vector<float> renderInBlocks (Stage& stage, int numSamples, const std::vector<int>& blockSizes)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    size_t next = 0;
    for (int start = 0; start < numSamples;)
    {
        const int end = std::min (numSamples, start + blockSizes[next++ % blockSizes.size()]);
        stage.process (buffer, start, end);
        start = end;
    }
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + numSamples };
}
} // namespace

TEST (Oversampling, FactorIsTheTargetOverTheHostRateRoundedUp)
{
    struct Case { float hostRate; int factor; };
    const Case cases[] = { { 22050.0f, 4 }, { 32000.0f, 3 }, { 44100.0f, 2 }, { 48000.0f, 2 },
                           { 88200.0f, 1 }, { 96000.0f, 1 }, { 192000.0f, 1 } };
    for (const auto& c : cases)
    {
        auto stage = makeStage (c.hostRate, 1);
        EXPECT_EQ (stage->getOversamplingFactor(), c.factor) << c.hostRate;
        EXPECT_EQ (stage->getProcess().preparedRate, c.hostRate * (float) c.factor) << c.hostRate;
        EXPECT_EQ (stage->getProcess().preparedChannels, 1);
    }

    // A new target re-prepares at the known host rate.
    auto stage = makeStage (44100.0f);
    stage->setTargetSampleRate (176400.0f);
    EXPECT_EQ (stage->getOversamplingFactor(), 4);
    EXPECT_EQ (stage->getProcess().preparedRate, 176400.0f);
}

TEST (Oversampling, HostRangesAreCutIntoChunksOf128)
{
    struct Case { const char* name; float hostRate; int start, end; std::vector<int> voiceCounts; };
    const Case cases[] = {
        { "300 at 44.1 kHz", 44100.0f, 0, 300, { 256, 256, 88 } },
        { "offset range at 32 kHz", 32000.0f, 10, 139, { 384, 3 } },
        { "exactly one chunk", 48000.0f, 0, 128, { 256 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto stage = makeStage (c.hostRate);
        juce::AudioBuffer<float> buffer (2, c.end);
        buffer.clear();
        stage->process (buffer, c.start, c.end);

        const auto& ranges = stage->getProcess().ranges;
        ASSERT_EQ (ranges.size(), c.voiceCounts.size());
        for (size_t i = 0; i < ranges.size(); ++i)
        {
            EXPECT_NE (ranges[i].buffer, &buffer);
            EXPECT_EQ (ranges[i].start, 0);
            EXPECT_EQ (ranges[i].end, c.voiceCounts[i]);
        }
    }

    // Factor 1: the wrapped process renders straight into the host buffer.
    auto direct = makeStage (96000.0f);
    juce::AudioBuffer<float> buffer (2, 400);
    direct->process (buffer, 5, 305);
    ASSERT_EQ (direct->getProcess().ranges.size(), 1u);
    EXPECT_EQ (direct->getProcess().ranges[0].buffer, &buffer);
    EXPECT_EQ (direct->getProcess().ranges[0].start, 5);
    EXPECT_EQ (direct->getProcess().ranges[0].end, 305);
}

TEST (Oversampling, ResamplersConsumeEveryInputSample)
{
    for (const int factor : { 2, 3, 4 })
    {
        SCOPED_TRACE (factor);
        const float hostRate = 44100.0f, voiceRate = hostRate * (float) factor;
        CatmullRomResampler up, down;
        up.prepare (hostRate, voiceRate);
        down.prepare (voiceRate, hostRate);

        std::vector<float> hostIn (128, 0.25f), hostOut (128), voice ((size_t) (128 * factor));
        for (const int count : { 128, 44, 1, 7, 128 })
        {
            int numIn = count, numOut = count * factor;
            up.process (voice.data(), hostIn.data(), numIn, numOut);
            EXPECT_EQ (numIn, count);
            EXPECT_EQ (numOut, count * factor);

            numIn = count * factor;
            numOut = count;
            down.process (hostOut.data(), voice.data(), numIn, numOut);
            EXPECT_EQ (numIn, count * factor);
            EXPECT_EQ (numOut, count);
        }
        // Constant in, the same constant out once the history has filled.
        EXPECT_NEAR (hostOut[0], 0.25f, 1.0e-6f);
    }
}

// Silence going up is written as +0s without interpolating, only where interpolating would
// write exactly that: each case runs two resamplers through sound and then silence, one
// with process alone, the other with processSilence wherever it accepts.
TEST (Oversampling, SilenceGoingUpIsWrittenAsInterpolationWritesIt)
{
    struct Case { const char* name; float inputRate, outputRate; bool acceptsSilence; };
    const Case cases[] = {
        { "twice", 48000.0f, 96000.0f, true },
        { "three times", 44100.0f, 132300.0f, true },
        { "four times", 22050.0f, 88200.0f, true },
        { "three halves", 32000.0f, 48000.0f, false },
        { "no short cycle", 44100.0f, 96000.0f, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CatmullRomResampler reference, shortcut;
        reference.prepare (c.inputRate, c.outputRate);
        shortcut.prepare (c.inputRate, c.outputRate);
        const int maxOut = 128 * 5;
        std::vector<float> input (128), expected ((size_t) maxOut), actual ((size_t) maxOut);
        int accepted = 0;
        for (int block = 0; block < 12; ++block)
        {
            const bool sounding = block == 3;
            for (size_t i = 0; i < input.size(); ++i)
                input[i] = sounding ? 0.5f * (float) std::sin (0.1 * (double) i) : 0.0f;
            const int count = block % 2 == 0 ? 128 : 37;
            int numIn = count, numOut = maxOut;
            reference.process (expected.data(), input.data(), numIn, numOut);
            std::fill (actual.begin(), actual.end(), 1.0f);
            int shortcutIn = count, shortcutOut = maxOut;
            if (! sounding && shortcut.processSilence (actual.data(), count, maxOut))
                ++accepted;
            else
                shortcut.process (actual.data(), input.data(), shortcutIn, shortcutOut);
            ASSERT_EQ (numIn, count);
            ASSERT_EQ (std::memcmp (expected.data(), actual.data(), (size_t) numOut * sizeof (float)), 0) << "block " << block;
        }
        // Silence before the sound, and again once the history has settled after it.
        EXPECT_EQ (accepted > 0, c.acceptsSilence);
        if (c.acceptsSilence)
        {
            EXPECT_GE (accepted, 9);
        }
    }

    // No room for every input's outputs: refused.
    CatmullRomResampler up;
    up.prepare (48000.0f, 96000.0f);
    std::vector<float> out (64);
    EXPECT_FALSE (up.processSilence (out.data(), 40, 64));
    EXPECT_TRUE (up.processSilence (out.data(), 32, 64));
}

TEST (Oversampling, OutputDoesNotDependOnHowTheHostCutsBlocks)
{
    const int length = 2000;
    auto reference = makeStage (44100.0f);
    const auto whole = renderInBlocks (*reference, length, { length });

    for (const auto& blocks : { std::vector<int> { 1 }, std::vector<int> { 7, 300, 129 }, std::vector<int> { 128, 44 } })
    {
        auto stage = makeStage (44100.0f);
        EXPECT_EQ (renderInBlocks (*stage, length, blocks), whole) << blocks.size();
    }

    // The 1 kHz sine comes back at its level (0.5 peak).
    double sumOfSquares = 0.0;
    for (int i = 1000; i < length; ++i)
        sumOfSquares += whole[(size_t) i] * whole[(size_t) i];
    EXPECT_NEAR (std::sqrt (sumOfSquares / 1000.0), 0.5 / std::sqrt (2.0), 0.005);
}

// Bursts started between ranges at 48 kHz: two mid-block, one at a block's start, long
// silences between them.
TEST (Oversampling, SilenceWhileIdleSkipsTheProcessAndChangesNoSample)
{
    struct Start { int block, sample, length; };
    const Start starts[] = { { 3, 100, 300 }, { 40, 0, 1000 }, { 41, 255, 40 } };
    constexpr int blockSize = 256, numBlocks = 80;

    const auto render = [&] (bool mayIdle, int& processCalls)
    {
        OversampledDspProcess<BurstProcess> stage (std::make_unique<BurstProcess> (mayIdle));
        stage.setTargetSampleRate (88200.0f);
        stage.prepare (48000.0f, 2);
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int block = 0; block < numBlocks; ++block)
        {
            buffer.clear();
            int last = 0;
            for (const auto& start : starts)
                if (start.block == block)
                {
                    stage.process (buffer, last, start.sample);
                    stage.getProcess().start (start.length);
                    last = start.sample;
                }
            stage.process (buffer, last, blockSize);
            out.insert (out.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + blockSize);
        }
        processCalls = stage.getProcess().processCalls;
        return out;
    };

    int skippingCalls = 0, renderingCalls = 0;
    const auto skipping = render (true, skippingCalls);
    const auto rendering = render (false, renderingCalls);

    ASSERT_EQ (skipping.size(), rendering.size());
    EXPECT_EQ (std::memcmp (skipping.data(), rendering.data(), skipping.size() * sizeof (float)), 0);
    EXPECT_LT (skippingCalls, renderingCalls / 4);

    // The first burst after silence: +0 up to its sample, sound right after it.
    const int first = 3 * blockSize + 100;
    for (int i = 0; i < first; ++i)
        ASSERT_TRUE (skipping[(size_t) i] == 0.0f && ! std::signbit (skipping[(size_t) i])) << "sample " << i;
    const auto firstSound = std::find_if (skipping.begin() + first, skipping.end(), [] (float x) { return x != 0.0f; });
    EXPECT_LE (firstSound - skipping.begin(), first + 2);
}

// Every channel is resampled on its own: two stereo inputs that agree for a while and then
// part give, channel by channel, what a mono stage gives for each.
TEST (Oversampling, EachChannelAsAloneWhetherTheChannelsAgreeOrNot)
{
    constexpr int numSamples = 1000, partAt = 300;
    juce::AudioBuffer<float> stereo (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        stereo.setSample (0, i, 0.25f * (float) std::sin (0.05 * i));
        stereo.setSample (1, i, i < partAt ? stereo.getSample (0, i) : 0.5f * (float) std::cos (0.03 * i));
    }

    auto both = makeStage (48000.0f, 2);
    juce::AudioBuffer<float> rendered (stereo);
    both->process (rendered, 0, numSamples);

    for (int channel = 0; channel < 2; ++channel)
    {
        auto alone = makeStage (48000.0f, 1);
        juce::AudioBuffer<float> mono (1, numSamples);
        mono.copyFrom (0, 0, stereo, channel, 0, numSamples);
        alone->process (mono, 0, numSamples);
        EXPECT_EQ (std::memcmp (mono.getReadPointer (0), rendered.getReadPointer (channel), numSamples * sizeof (float)), 0)
            << "channel " << channel;
    }
}
