#pragma once

// The voice manager of one device's own receive channel: every note plays on that device.
//
// Threads: the VoiceManager operations run on the audio thread; the setters may be
// called from any thread.

#include "engine/voice/Synth404.h"
#include "engine/allocation/VoiceManager.h"

#include <atomic>

class SingleSoundVoiceController : public VoiceManager
{
public:
    // The sound stays the engine's.
    SingleSoundVoiceController (VoicePool& pool, Synth404::Sound& device);

    // -1..+1, two semitones per unit; voices read it while they render.
    void setPitchBend (float value);
    // The device's MIDI switch: while off, notes start nothing.
    void setEnabled (bool on);
    bool isEnabled() const { return enabled.load (std::memory_order_relaxed); }

protected:
    bool startVoice (Voice* voice, int note, float velocity, bool legato, int slot, float glideFromNote) override;
    void stopVoice (Voice* voice, bool quick) override;
    void voiceFinished (Voice* voice) override;
    bool canStart (int note, int slot) const override;

private:
    Synth404::Sound& device;
    std::atomic<float> pitchBend { 0.0f };
    std::atomic<bool> enabled { true };
};
