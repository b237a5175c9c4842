#pragma once

// Note bookkeeping over a shared pool of voices.
//
// One VoicePool per engine owns every voice and renders them; several VoiceManagers
// (the allocation controllers) keep held keys, the sustain pedal, monophonic playing
// and legato glide, and borrow voices from the pool. A voice is in exactly one list at
// any time: the pool's free list or one manager's active list (plus the pool's private
// list of voices parked by a smaller voice count).
//
// Threads: note handling and rendering run on the audio thread. The lists are changed
// only there, or by a thread that holds the processor's callback lock while audio is
// not running. Other threads hand list-changing settings over through the request
// calls (requestMonophonic here, the voice count, stop-all and voice mode elsewhere):
// each stores a latest value that VoicePool::applyPendingChanges applies, on the audio
// thread at block start or directly by a thread that may change the lists.

#include "common/dsp/DspProcessBase.h"

#include <array>
#include <atomic>
#include <memory>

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

    static constexpr int numNotes = 128;

    // Registers with the pool; numSlots is the largest getNumVoiceSlots will return.
    VoiceManager (VoicePool& pool, int numSlots);
    // Hands the active voices back to the pool without stopping or telling them.
    // Message thread, while audio is not running.
    virtual ~VoiceManager();

    VoiceManager (const VoiceManager&) = delete;
    VoiceManager& operator= (const VoiceManager&) = delete;

    // Audio thread (or under the callback lock while audio is not running).
    void noteOn (int note, float velocity);
    void noteOff (int note);
    void setSustainPedal (bool down);
    void setMonophonic (bool on);
    // Keeps one voice per slot for the highest held note (the switch to monophonic).
    void reduceToSingleNote();

    // Any thread. The next applyPendingChanges stores the flag and, when on, reduces
    // the notes to one; only the latest request counts.
    void requestMonophonic (bool on);

    // Applies this manager's pending requests; VoicePool::applyPendingChanges calls it
    // for every manager. Same threads as noteOn.
    void applyPendingChanges();

    // Voices started per note-on.
    virtual int getNumVoiceSlots() const;

    // Same threads as noteOn.
    bool isMonophonic() const { return monophonic; }
    bool isKeyHeld (int note) const;
    int getNumActiveVoices() const { return activeVoices.size(); }

    // Oldest first; fn may start or stop a voice but must not move it to another list.
    template <typename Fn>
    void forEachActiveVoice (Fn&& fn) const
    {
        for (auto* node = activeVoices.front(); node != nullptr; node = node->next)
            fn (*node->voice);
    }

protected:
    // Binds the voice to a device and starts it; false refuses (the voice goes back).
    // legato: the voice goes on from its envelope and filter state instead of from silence
    // (a legato note, or a stolen voice that still sounds).
    virtual bool startVoice (Voice* voice, int note, float velocity, bool legato, int slot, float glideFromNote) = 0;
    // Puts the voice into release; quick selects the 5 ms release.
    virtual void stopVoice (Voice* voice, bool quick) = 0;
    // The pool took the voice back (finished, stolen or all released).
    virtual void voiceFinished (Voice* voice) = 0;

    // False when startVoice would refuse this note in this slot whatever the voice, so
    // that no voice is borrowed, or stolen from a sounding note, only to be handed back.
    virtual bool canStart (int note, int slot) const;

    // Applies the subclass's own pending requests; runs before the monophonic request.
    virtual void applyPendingSettings();

    // Highest held key, or -1.
    int getHighestHeldKey() const;
    int countHeldKeys() const;

    // True when a voice on the device's voice list (any manager's) has its key held.
    template <typename Device>
    static bool isAnyVoiceHeld (const Device& device)
    {
        for (int i = 0; i < device.getNumVoices(); ++i)
            if (device.getVoice (i)->getState() == Voice::held)
                return true;

        return false;
    }

private:
    struct VoiceNode
    {
        std::unique_ptr<Voice> voice;
        VoiceNode* previous = nullptr;
        VoiceNode* next = nullptr;
        VoiceManager* owner = nullptr; // null while free or parked
    };

    // Intrusive, so that moving a voice between lists is a splice and never allocates.
    class VoiceList
    {
    public:
        VoiceNode* front() const { return head; }
        VoiceNode* back() const { return tail; }
        int size() const { return count; }
        bool empty() const { return count == 0; }

        void pushBack (VoiceNode* node);
        void pushFront (VoiceNode* node);
        void remove (VoiceNode* node);

    private:
        VoiceNode* head = nullptr;
        VoiceNode* tail = nullptr;
        int count = 0;
    };

    void startInSlot (int slot, int note, float velocity, float glideFromNote);
    void releaseOrFallBack (Voice& voice, bool fromPedal);
    // Clears every slot pointer to the voice.
    void forgetVoice (const Voice* voice);

    VoicePool& pool;
    VoiceList activeVoices;
    bool monophonic = false;
    bool sustainPedal = false;
    std::array<bool, numNotes> heldKeys {};
    int lastNote = -1;
    const int numSlots;
    std::unique_ptr<Voice*[]> slotVoices;
    std::unique_ptr<Voice*[]> slotKept; // scratch of reduceToSingleNote

    static constexpr int noRequest = -1;
    std::atomic<int> requestedMonophonic { noRequest };
};
