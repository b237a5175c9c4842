#pragma once

// The voice manager of the global receive channel: spreads notes over the four devices
// by the voice allocation mode, the direction, the fill setting and each device's MIDI
// switch.
//
// Threads: the VoiceManager operations run on the audio thread. The setters below may
// be called from any thread; each writes one atomic value that the audio thread reads
// at its next note. The mode is handed over (requestVoiceMode) because a change also
// resets the revolver, which the audio thread steps.

#include "engine/voice/Synth404.h"
#include "engine/allocation/VoiceManager.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>

class MultiSoundVoiceController : public VoiceManager
{
public:
    enum class tVoiceAllocationMode : int
    {
        Unison = 0,
        Split = 1,
        Revolver = 2,
        Random = 3,
        ChordBlow = 4,
        ChordGrow = 5,
    };

    static constexpr int numDevices = 4;
    static constexpr int numSplitPoints = numDevices - 1;

    // The sounds stay the engine's. The random mode's sequence follows from the seed
    // (0 counts as 1), so tests can fix it.
    MultiSoundVoiceController (VoicePool& pool,
                               const std::array<Synth404::Sound*, numDevices>& devices,
                               std::uint32_t randomSeed = (std::uint32_t) std::rand());

    // -1..+1, two semitones per unit; voices read it while they render.
    void setPitchBend (float value);
    // Takes effect at the pool's next applyPendingChanges; a change of mode restarts the
    // revolver at device 1, also when later changes lead back to the mode in effect before
    // the audio thread sees them. The engine recomputes the monophonic flags alongside.
    void requestVoiceMode (tVoiceAllocationMode mode);
    // The mode in effect.
    tVoiceAllocationMode getVoiceMode() const { return mode.load (std::memory_order_relaxed); }
    // false = Up, true = Down.
    void setDirection (bool down);
    void setFill (bool on);
    // The device's MIDI switch; device 0..3.
    void setDeviceEnabled (int device, bool on);
    // Split point 0..2 as a MIDI note; a note below point i (and not below an earlier
    // one) plays on device i, a note not below any of them on device 3.
    void setSplitPoint (int index, int note);
    int getSplitPoint (int index) const;
    // The device (0..3) that last started or took over the note; for the keyboard colours.
    int getNoteDevice (int note) const;

    // Four in Unison (one voice per device), one otherwise.
    int getNumVoiceSlots() const override;

protected:
    bool startVoice (Voice* voice, int note, float velocity, bool legato, int slot, float glideFromNote) override;
    void stopVoice (Voice* voice, bool quick) override;
    void voiceFinished (Voice* voice) override;
    bool canStart (int note, int slot) const override;
    void applyPendingSettings() override;

private:
    bool isEnabled (int device) const { return enabled[(size_t) device].load (std::memory_order_relaxed); }
    int deviceIndexOf (const Synth404::Sound* sound) const;
    int splitDevice (int note) const;
    // Fills `candidates` in device order and returns how many there are.
    int collectCandidates();
    // -1 refuses the note.
    int chooseDevice (int note, int slot, int numCandidates);
    int chooseChordDevice (int note, int numCandidates, bool blow);
    // Moves this controller's held voices of the note to the device without restarting them.
    void reassignHeldNote (int note, int device);
    std::uint32_t stepRandom();

    std::atomic<float> pitchBend { 0.0f };
    std::atomic<tVoiceAllocationMode> mode { tVoiceAllocationMode::Revolver };
    std::atomic<bool> directionDown { false };
    std::atomic<bool> fill { false };
    const std::array<Synth404::Sound*, numDevices> devices;
    std::array<std::atomic<bool>, numDevices> enabled;
    std::array<std::atomic<int>, numSplitPoints> splitPoints;
    std::array<std::atomic<int>, numNotes> noteDevice;

    // The latest requested mode in the low byte, above it a count of mode changes, in one
    // word so that mode and count are always read together.
    static constexpr std::uint32_t modeBits = 8;
    std::atomic<std::uint32_t> requestedMode { (std::uint32_t) tVoiceAllocationMode::Revolver };

    // Audio thread only.
    std::array<int, numDevices> activeCount {}; // this controller's held voices per device
    std::array<int, numDevices> candidates {};
    std::uint32_t randomState;
    unsigned revolverPosition = 0;
    std::uint32_t appliedModeChanges = 0;
};
