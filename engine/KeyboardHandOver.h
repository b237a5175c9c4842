#pragma once

// The on-screen keyboard's notes on their way from the thread that plays it to the
// voice controllers on the audio thread.
//
// Each note is queued as a call, so notes keep their order. The queue is bounded: when
// it is full (the host has stopped calling processBlock while audio still counts as
// running) nothing more is queued until the audio thread has caught up. Meanwhile only
// the keys the keyboard holds are recorded, and the audio thread, after running the
// queued calls of its next block, releases every key that the keyboard had pressed and
// no longer holds. So no note-off is ever lost; a note-on that found no room is.
//
// Threads: keyChanged and queue on the thread that plays the keyboard; runPending on
// the audio thread (or a thread that may change the voice lists while audio stops);
// apply and reset where the voice lists may be changed.

#include "common/FunctionCallPostponer.h"
#include "engine/allocation/VoiceManager.h"

#include <array>
#include <atomic>

class KeyboardHandOver
{
public:
    // The global controller, then one per device.
    static constexpr int numControllers = 5;
    using Controllers = std::array<VoiceManager*, numControllers>;

    // Both must outlive the hand-over.
    KeyboardHandOver (Quellmark::Misc::FunctionCallPostponer& queue, const Controllers& controllers);

    // Records the key as the keyboard now has it; before queue or apply, for every note.
    void keyChanged (int controller, int note, bool down);
    // Queues the note. False when it was not queued; a note-off then still arrives.
    bool queue (int controller, int note, float velocity, bool on);

    // Plays the note on its controller now.
    void apply (int controller, int note, float velocity, bool on);
    // Runs the queued calls, then, after an overflow, releases the keys let go meanwhile.
    void runPending();
    // Forgets every key: the keyboard state was reset.
    void reset();

private:
    void releaseKeysLetGo();

    Quellmark::Misc::FunctionCallPostponer& calls;
    const Controllers controllers;

    // Written by the playing thread. Sequentially consistent with `overflowed`, so that
    // a key recorded while the queue was closed is seen by the release that reopens it.
    std::array<std::array<std::atomic<bool>, VoiceManager::numNotes>, numControllers> keysDown {};
    std::atomic<bool> overflowed { false };

    // Keys the keyboard has pressed on each controller; where the voice lists change.
    std::array<std::array<bool, VoiceManager::numNotes>, numControllers> keysPlayed {};
};
