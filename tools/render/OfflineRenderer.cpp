/*
 * Feeds timed MIDI events to an audio processor block after block and writes each block's stereo
 * output, timing processBlock with the calling thread's CPU clock. renderOffline walks the
 * timeline in blockSize steps, and collectBlockEvents moves a shared event index forward, so each
 * event is given to at most one block. That works only while the sequence stays in time order.
 */
#include "OfflineRenderer.h"

#include <ctime>

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1e-9 * (double) now.tv_nsec;
}

namespace
{
// The events whose sample position falls into [blockStart, blockStart + length).
void collectBlockEvents (const juce::MidiMessageSequence& events, int& next, juce::int64 blockStart, int length,
                         double sampleRate, juce::MidiBuffer& buffer)
{
    buffer.clear();
    // next persists across blocks, so each call starts at the first event not yet delivered.
    for (; next < events.getNumEvents(); ++next)
    {
        const auto& message = events.getEventPointer (next)->message;
        // The sample position is floor(t * rate): 0.01 s at 44100 Hz is sample 441.
        const auto position = (juce::int64) std::floor (message.getTimeStamp() * sampleRate);
        if (position >= blockStart + length)
            break;
        buffer.addEvent (message, (int) juce::jmax<juce::int64> (0, position - blockStart));
    }
}
} // namespace

bool renderOffline (juce::AudioProcessor& processor, const MidiFileEvents& midi, const OfflineRenderSettings& settings,
                    juce::AudioFormatWriter& writer, RenderStatistics& statistics)
{
    // Rounded up: 1.0 s plus a 2.0 s tail at 44100 Hz is 132300 samples, i.e. 258 full blocks of
    // 512 and one of 204.
    const auto totalSamples = (juce::int64) std::ceil ((midi.endSeconds + settings.tailSeconds) * settings.sampleRate);
    juce::AudioBuffer<float> buffer (2, settings.blockSize);
    juce::MidiBuffer events;
    int nextEvent = 0;

    statistics = {};
    statistics.blockPeriodSeconds = settings.blockSize / settings.sampleRate;
    for (juce::int64 start = 0; start < totalSamples; start += settings.blockSize)
    {
        const int length = (int) juce::jmin<juce::int64> (settings.blockSize, totalSamples - start);
        // A shorter final block reuses the buffer's memory instead of reallocating it.
        buffer.setSize (2, length, false, false, true);
        collectBlockEvents (midi.events, nextEvent, start, length, settings.sampleRate, events);

        const double before = threadCpuSeconds();
        processor.processBlock (buffer, events);
        const double spent = threadCpuSeconds() - before;

        statistics.processSeconds += spent;
        // Scales a short final block up to a full one: 1 ms for 204 of 512 samples counts as about
        // 2.5 ms, so it compares with the block period.
        statistics.worstBlockSeconds = juce::jmax (statistics.worstBlockSeconds, spent * settings.blockSize / length);
        if (settings.countSoundingVoices)
            statistics.voicesPeak = juce::jmax (statistics.voicesPeak, settings.countSoundingVoices());
        if (! writer.writeFromAudioSampleBuffer (buffer, 0, length))
            return false;
    }
    statistics.audioSeconds = (double) totalSamples / settings.sampleRate;
    return true;
}
