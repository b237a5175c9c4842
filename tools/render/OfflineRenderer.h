#pragma once

// Renders a list of timed MIDI events through an audio processor, block by block as a
// host would, and measures the time spent inside processBlock.

#include "MidiFileEvents.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// CPU time of the calling thread: what processBlock costs, whatever else the machine does.
double threadCpuSeconds();

struct RenderStatistics
{
    double audioSeconds = 0.0;
    double processSeconds = 0.0;    // thread CPU time inside processBlock
    double worstBlockSeconds = 0.0; // the slowest single block
    double blockPeriodSeconds = 0.0;
    int voicesPeak = 0;
};

struct OfflineRenderSettings
{
    double sampleRate = 44100.0;
    int blockSize = 512;
    double tailSeconds = 2.0;
    std::function<int()> countSoundingVoices; // optional, read after every block
};

// The processor must already be prepared for the settings' rate and block size, with
// two output channels. False when the writer fails.
bool renderOffline (juce::AudioProcessor& processor, const MidiFileEvents& midi, const OfflineRenderSettings& settings,
                    juce::AudioFormatWriter& writer, RenderStatistics& statistics);
