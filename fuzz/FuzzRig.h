#pragma once

// What every fuzz target shares: one engine per process, built on first use with a
// scratch preset tree and prepared once (44.1 kHz, 256 samples, stereo). Building an
// engine per input would cost far more than the input itself, so each input instead ends
// with reset(), which brings the engine back to its start-up sound.
//
// Every rendered block is checked: a non-finite sample prints where it was and aborts, so
// libFuzzer keeps the input as a crash.
//
// Single-threaded: the fuzzing thread plays both the message thread (state, settings) and
// the audio thread (processBlock), as a host does with its own threads taking turns.

#include "engine/AudioEngine.h"

#include <cstddef>
#include <cstdint>

// libFuzzer's entry point, which each target defines.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size);

namespace ZarnFuzz
{

constexpr double sampleRate = 44100.0;
constexpr int maxBlockSize = 256;

class Rig
{
public:
    static Rig& get();

    AudioEngine& getEngine() noexcept { return *engine; }

    // Renders numSamples (1..maxBlockSize) with the events; aborts on a non-finite sample.
    // what names the block in that report.
    void render (juce::MidiBuffer& events, int numSamples, const char* what);

    // No voices, no held notes, pitch bend centred, sustain up, and the start-up state
    // (records 0..92, voice count, split points, master volume) restored.
    void reset();

    // The fresh engine's state blob, as getStateInformation wrote it.
    const juce::MemoryBlock& getInitialState() const noexcept { return initialState; }

private:
    Rig();

    std::unique_ptr<AudioEngine> engine;
    juce::MemoryBlock initialState;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer resetEvents;
};

// A fresh engine whose settings, presets and favourites are a scratch preset tree (see
// FuzzRig.cpp) kept for the whole run, so no set-up or preset of the machine's user leaks in
// and a restored state's preset paths, save target and open folders name real items.
std::unique_ptr<AudioEngine> makeEngine();

} // namespace ZarnFuzz
