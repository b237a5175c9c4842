/*
 * Provides test doubles for VoicePool and VoiceManager. FakePool creates FakeVoices whose ids
 * equal their creation index, keeps non-owning pointers to them in created, and logs each advance.
 * RecordingManager appends every start, stop and finish the base manager asks for to calls, and
 * plays the fakes: a start sets the voice held at its note's pitch, and a stop sets it releasing.
 * Call's equality and printing let tests compare whole call sequences and print them on failure.
 * OneManager sizes the pool, plays the held notes and clears calls, so a test sees only the calls
 * of its own steps.
 */
#pragma once

// Scriptable voices and a recording manager for the pool and base-manager tests.

#include "engine/allocation/VoicePool.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace fakes
{

using Voice = VoiceManager::Voice;

// A voice whose state, level and pitch the test sets; it renders a constant.
class FakeVoice : public Voice
{
public:
    explicit FakeVoice (int idToUse) : id (idToUse) {}

    void prepare (float rate) override { sampleRate = rate; }

    // Fills the block with value and counts the samples; with finishAfterRender set, the voice
    // reports finished after its next render.
    void render (float* output, int numSamples) override
    {
        std::fill (output, output + numSamples, value);
        renderedSamples += numSamples;

        if (finishAfterRender)
            state = finished;
    }

    int getState() const override { return state; }
    float getLevel() const override { return level; }
    float getPitch() const override { return pitch; }

    // Equal to the voice's position in FakePool::created.
    const int id;
    // Starts finished until a manager starts it.
    int state = finished;
    float level = 0.0f;
    float pitch = 0.0f;
    float value = 0.0f;
    bool finishAfterRender = false;
    // -1 until prepare is called.
    float sampleRate = -1.0f;
    int renderedSamples = 0;
};

class FakePool : public VoiceManager::VoicePool
{
public:
    // Creation order; the pool owns them.
    std::vector<FakeVoice*> created;
    // numSamples of each advance call, in call order.
    std::vector<int> advances;

    // id must be below created.size(); it is not range-checked.
    FakeVoice& voice (int id) const { return *created[(size_t) id]; }

    std::vector<int> freeIds() const
    {
        std::vector<int> ids;
        // The cast holds because createVoice only ever makes FakeVoice objects.
        forEachFreeVoice ([&ids] (const Voice& v) { ids.push_back (static_cast<const FakeVoice&> (v).id); });
        return ids;
    }

protected:
    std::unique_ptr<Voice> createVoice() override
    {
        // The id is taken before the push, giving ids 0, 1, 2 in creation order.
        auto voice = std::make_unique<FakeVoice> ((int) created.size());
        created.push_back (voice.get());
        return voice;
    }

    void advance (int numSamples) override { advances.push_back (numSamples); }
};

// What the pool and the base manager asked of a manager, in order.
struct Call
{
    enum Kind { start, stop, finish } kind;
    int voice;
    int note = -1;
    float velocity = 0.0f;
    bool legato = false; // for stop: quick
    int slot = 0;
    float glideFrom = 0.0f;

    // Compares every field, so the unused fields of a stop or finish call must keep their defaults
    // on both sides.
    bool operator== (const Call& other) const
    {
        return kind == other.kind && voice == other.voice && note == other.note && velocity == other.velocity
            && legato == other.legato && slot == other.slot && glideFrom == other.glideFrom;
    }
};

inline Call started (int voice, int note, float velocity, bool legato, int slot, float glideFrom)
{
    return { Call::start, voice, note, velocity, legato, slot, glideFrom };
}

// note stays -1 and slot and glideFrom stay 0, as equality with recorded calls needs.
inline Call stopped (int voice, bool quick) { return { Call::stop, voice, -1, 0.0f, quick }; }
inline Call finishedCall (int voice) { return { Call::finish, voice }; }

inline std::ostream& operator<< (std::ostream& os, const Call& c)
{
    // Indexed by kind, so it must follow the enum's order.
    static const char* const names[] = { "start", "stop", "finish" };
    os << names[c.kind] << "(voice " << c.voice;
    if (c.kind == Call::start)
        os << ", note " << c.note << ", vel " << c.velocity << (c.legato ? ", legato" : "") << ", slot " << c.slot
           << ", glide " << c.glideFrom;
    if (c.kind == Call::stop)
        os << (c.legato ? ", quick" : "");
    return os << ")";
}

// A manager that plays the fakes like a voice would: a start holds the voice at its
// note's pitch, a stop releases it.
class RecordingManager : public VoiceManager
{
public:
    // slots goes both to the base manager and into numSlots, which getNumVoiceSlots reports.
    explicit RecordingManager (VoicePool& pool, int slots = 1) : VoiceManager (pool, slots), numSlots (slots) {}

    std::vector<Call> calls;
    int numSlots;
    // The start is still recorded, but the voice's state and pitch are left unchanged.
    bool refuseStarts = false;
    // canStart then returns false whatever its arguments.
    bool refuseAtCanStart = false;

    int getNumVoiceSlots() const override { return numSlots; }

    std::vector<int> activeIds() const
    {
        std::vector<int> ids;
        forEachActiveVoice ([&ids] (const Voice& v) { ids.push_back (static_cast<const FakeVoice&> (v).id); });
        return ids;
    }

protected:
    bool startVoice (Voice* v, int note, float velocity, bool legato, int slot, float glideFrom) override
    {
        auto& fake = static_cast<FakeVoice&> (*v);
        calls.push_back (started (fake.id, note, velocity, legato, slot, glideFrom));

        // Recording comes before the refusal, so refused starts also appear in calls.
        if (refuseStarts)
            return false;

        fake.state = Voice::held;
        fake.pitch = (float) note;
        return true;
    }

    void stopVoice (Voice* v, bool quick) override
    {
        auto& fake = static_cast<FakeVoice&> (*v);
        calls.push_back (stopped (fake.id, quick));
        fake.state = quick ? Voice::releasingQuickly : Voice::releasing;
    }

    void voiceFinished (Voice* v) override { calls.push_back (finishedCall (static_cast<FakeVoice&> (*v).id)); }

    bool canStart (int, int) const override { return ! refuseAtCanStart; }
};

// A pool of fakes and one manager that holds some notes, its calls cleared.
struct OneManager
{
    // Voices are made before any noteOn so the notes can start; the calls from the held notes are
    // then cleared.
    OneManager (int numVoices, std::initializer_list<int> heldNotes)
    {
        pool.setNumberOfVoices (numVoices);
        for (int note : heldNotes)
            manager.noteOn (note, 1.0f);
        manager.calls.clear();
    }

    FakePool pool;
    // Built after pool, from declaration order, with one voice slot.
    RecordingManager manager { pool };
};

} // namespace fakes
