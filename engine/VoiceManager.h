#pragma once

// Note bookkeeping over a shared pool of voices.
//
// One VoicePool per engine owns every voice and renders them; several VoiceManagers
// (the allocation controllers) keep held keys, the sustain pedal, monophonic playing
// and legato glide, and borrow voices from the pool. A voice is in exactly one list at
// any time: the pool's free list or one manager's active list.
//
// Threads: note handling and rendering run on the audio thread. The lists are changed
// only there, or while audio is not running.

#include "common/DspProcessBase.h"

class VoiceManager
{
public:
    // One sounding voice. The managers read and write `note` and `slot`.
    class Voice
    {
    public:
        enum State
        {
            finished = 0,         // silent; the pool takes it back
            held = 1,             // attack, decay or sustain
            releasing = 2,
            releasingQuickly = 3, // the 5 ms release after a steal or stop-all
        };

        virtual ~Voice() = default;

        virtual void prepare (float sampleRate) = 0;
        // Overwrites numSamples mono samples.
        virtual void render (float* output, int numSamples) = 0;
        virtual int getState() const = 0;
        // The raw envelope value, which the stealing policy compares.
        virtual float getLevel() const = 0;
        // The current glide position in semitones, without pitch bend and tune.
        virtual float getPitch() const = 0;

        int note = -1;
        int slot = 0;
    };

    class VoicePool;
};
