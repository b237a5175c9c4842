#pragma once

// The peak follower behind the level meter: per channel the squared peak with a
// 150 ms decay, and a clip counter that holds for 2 s after a full-scale sample.
//
// Threads: prepare and clear while audio is stopped; process on the audio thread once per
// finished block; the display reads levels and counters on the message thread.

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

class LevelMeterSource
{
public:
    static constexpr int numChannels = 2;

    LevelMeterSource() noexcept;

    // Host rate; clears levels and counters.
    void prepare (float sampleRate) noexcept;
    // Levels and counters to 0: when audio stops, nothing plays that the meter could show.
    void clear() noexcept;
    // Follows the first numChannels channels that the buffer has.
    void process (const juce::AudioBuffer<float>& buffer) noexcept;

    int getNumChannels() const noexcept { return numChannels; }
    // The followed squared peak; 10 log10 of it is the level in dB.
    float getLevel (int channel) const noexcept;
    // Samples left in the clip hold; a clip shows while it is not 0.
    int getClipCounter (int channel) const noexcept;

private:
    void followSilence (int channels, int numSamples) noexcept;

    float decay = 0.0f;
    int holdLength = 0;
    std::array<std::atomic<float>, numChannels> levels;
    std::array<std::atomic<int>, numChannels> clipCounters;
};
