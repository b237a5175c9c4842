// The base manager's note bookkeeping: held keys, glide source, monophonic priority
// and legato, the sustain pedal and the switch to monophonic, with scriptable voices.

#include "FakeVoices.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{

using namespace fakes;
using Calls = std::vector<Call>;
using Ids = std::vector<int>;

// One scripted step. a carries the note, voice id, pedal flag or slot count, and b is read only
// for pitch.
struct Event
{
    enum Kind { on, off, pedal, pitch, mono, slots } kind;
    int a = 0;
    float b = 0.0f;
};

Event on (int note) { return { Event::on, note }; }
Event off (int note) { return { Event::off, note }; }
Event pedal (bool down) { return { Event::pedal, down ? 1 : 0 }; }
// Puts a voice mid-glide.
Event pitch (int voice, float semitones) { return { Event::pitch, voice, semitones }; }
// Switches to monophonic as the engine does: flag, then reduce.
Event mono() { return { Event::mono }; }
// Sets the voices started per note; with three slots, one key starts three voices.
Event slots (int count) { return { Event::slots, count }; }

// The setup events run first and their calls are thrown away, so expected lists only what the
// action triggers.
struct ScriptRow
{
    const char* name;
    std::vector<Event> setup;
    std::vector<Event> action;
    Calls expected; // what the action asks of the manager
};

void PrintTo (const ScriptRow& row, std::ostream* os)
{
    *os << row.name;
}

// Applies the events in order. A pitch event writes the fake voice's pitch directly, as if it were
// part-way through a glide.
void play (FakePool& pool, RecordingManager& manager, const std::vector<Event>& events)
{
    for (const auto& e : events)
    {
        switch (e.kind)
        {
            case Event::on: manager.noteOn (e.a, 1.0f); break;
            case Event::off: manager.noteOff (e.a); break;
            case Event::pedal: manager.setSustainPedal (e.a != 0); break;
            case Event::pitch: pool.voice (e.a).pitch = e.b; break;
            case Event::mono:
                manager.setMonophonic (true);
                manager.reduceToSingleNote();
                break;
            // Changes the slot count directly, with no bookkeeping of its own, so voices already
            // started stay as they are.
            case Event::slots: manager.numSlots = e.a; break;
        }
    }
}

class VoiceManagerScript : public ::testing::TestWithParam<ScriptRow>
{
};

TEST_P (VoiceManagerScript, AsksTheManagerForExactlyTheseStartsAndStops)
{
    FakePool pool;
    RecordingManager manager (pool, 3);
    // Eight voices and one slot mean no row runs out of voices or has to steal.
    manager.numSlots = 1;
    pool.setNumberOfVoices (8);

    play (pool, manager, GetParam().setup);
    manager.calls.clear();
    play (pool, manager, GetParam().action);

    EXPECT_EQ (manager.calls, GetParam().expected);
}

// In started, the arguments after voice and note are velocity, legato, slot and glide start, and
// -1 means no glide. A second held key glides from the slot voice's current pitch, and a detached
// key gets no glide. In mono, a lower key is only recorded; releasing the top key falls back to
// the highest lower key with velocity 0. Switching to mono keeps the highest held note, or the
// highest sounding one if no key is held, and quickly stops the rest, including slots beyond the
// current count.
INSTANTIATE_TEST_SUITE_P (
    Rows, VoiceManagerScript,
    ::testing::Values (
        ScriptRow { "RepeatedNoteOnIsIgnored", { on (60) }, { on (60) }, {} },
        ScriptRow { "SecondHeldKeyGlidesFromTheSlotVoice", { on (60), pitch (0, 61.5f) }, { on (64) },
                    { started (1, 64, 1.0f, false, 0, 61.5f) } },
        ScriptRow { "DetachedNoteStartsAtItsOwnPitch", { on (60), off (60) }, { on (64) }, { started (1, 64, 1.0f, false, 0, -1.0f) } },
        ScriptRow { "EverySlotGetsAVoice", { slots (3) }, { on (60) },
                    { started (0, 60, 1.0f, false, 0, -1.0f), started (1, 60, 1.0f, false, 1, -1.0f),
                      started (2, 60, 1.0f, false, 2, -1.0f) } },
        ScriptRow { "NoteOffUnderThePedalChangesNothing", { pedal (true), on (60) }, { off (60) }, {} },
        ScriptRow { "PedalUpReleasesExactlyTheKeysThatAreUp", { pedal (true), on (60), on (64), off (60) }, { pedal (false) },
                    { stopped (0, false) } },
        ScriptRow { "MonoLowerKeyIsOnlyRecorded", { mono(), on (60) }, { on (55) }, {} },
        ScriptRow { "MonoLegatoReusesTheSoundingVoice", { mono(), on (60) }, { on (64) }, { started (0, 64, 1.0f, true, 0, 60.0f) } },
        ScriptRow { "MonoDetachedNoteReusesTheReleasingVoiceWithoutGlide", { mono(), on (60), off (60) }, { on (62) },
                    { started (0, 62, 1.0f, true, 0, -1.0f) } },
        ScriptRow { "MonoTopKeyUpGlidesToTheLowerKeyFromTheVoicesPitch", { mono(), on (60), on (55), pitch (0, 60.75f) }, { off (60) },
                    { started (0, 55, 0.0f, true, 0, 60.75f) } },
        ScriptRow { "MonoTopKeyUpFallsBackToTheHighestHeldLowerKey", { mono(), on (55), on (60), on (64) }, { off (64) },
                    { started (0, 60, 0.0f, true, 0, 64.0f) } },
        ScriptRow { "MonoLowerKeyUpLeavesTheTopNote", { mono(), on (60), on (55) }, { off (55) }, {} },
        ScriptRow { "MonoLastKeyUpReleases", { mono(), on (60) }, { off (60) }, { stopped (0, false) } },
        ScriptRow { "MonoPedalUpFallsBackToAHeldKeyWithoutGlide", { mono(), pedal (true), on (60), on (64), off (64) },
                    { pedal (false) }, { started (0, 60, 0.0f, true, 0, -1.0f) } },
        ScriptRow { "SwitchToMonoKeepsTheHighestHeldNote", { on (60), on (67), on (64) }, { mono() },
                    { stopped (0, true), stopped (2, true) } },
        ScriptRow { "SwitchToMonoWithNoKeyKeepsTheHighestSoundingNote", { pedal (true), on (60), on (67), off (60), off (67) },
                    { mono() }, { stopped (0, true) } },
        ScriptRow { "SwitchToMonoKeepsTheHeldVoiceRatherThanAReleasingOne", { on (60), off (60), on (60) }, { mono() },
                    { stopped (0, true) } },
        ScriptRow { "SwitchToMonoKeepsVoicesInSlotsBeyondTheCount", { slots (2), on (60), on (64), slots (1) }, { mono() },
                    { stopped (0, true), stopped (1, true) } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (VoiceManagerRefusal, ARefusedStartReturnsTheVoiceToTheEndOfTheFreeList)
{
    FakePool pool;
    RecordingManager manager (pool);
    pool.setNumberOfVoices (3);
    // The manager takes the voice and is asked to start it, but refuses the start.
    manager.refuseStarts = true;

    manager.noteOn (60, 1.0f);

    EXPECT_EQ (manager.calls, (Calls { started (0, 60, 1.0f, false, 0, -1.0f) }));
    // The refused voice goes back to the end of the free list, behind the voices that were already
    // free.
    EXPECT_EQ (pool.freeIds(), (Ids { 1, 2, 0 }));
    EXPECT_EQ (manager.getNumActiveVoices(), 0);
    EXPECT_TRUE (manager.isKeyHeld (60)) << "the key stays down for later legato and glide";
}

TEST (VoiceManagerRefusal, ANoteThatCannotStartStealsNothing)
{
    // Two voices, both taken by held keys 60 and 64 (voice ids 0 and 1).
    OneManager fixture (2, { 60, 64 });
    auto& [pool, manager] = fixture;
    // The refusal comes before any voice is taken, so the pool is never asked to steal.
    manager.refuseAtCanStart = true;
    manager.noteOn (67, 1.0f);

    EXPECT_TRUE (manager.calls.empty());
    EXPECT_EQ (manager.activeIds(), (Ids { 0, 1 }));
}

// A stolen voice that still sounds goes on from where it is (a legato start); only a
// silent one starts afresh. Voices 0 and 1 hold 60 and 64; 67 steals voice 0.
struct StolenRow
{
    const char* name;
    int victimState;
    Calls expected;
};

void PrintTo (const StolenRow& row, std::ostream* os)
{
    *os << row.name;
}

class VoiceManagerStealing : public ::testing::TestWithParam<StolenRow>
{
};

TEST_P (VoiceManagerStealing, OnlyASilentVictimRestartsFromSilence)
{
    OneManager fixture (2, { 60, 64 });
    auto& [pool, manager] = fixture;
    // The pool has no free voice, so note 67 steals voice 0, the oldest, in whatever state this
    // row gives it.
    pool.voice (0).state = GetParam().victimState;

    manager.noteOn (67, 1.0f);

    EXPECT_EQ (manager.calls, GetParam().expected);
}

// Both rows glide from 64, the last note played. Only a held victim is stopped first, and only it
// carries on as a legato start.
INSTANTIATE_TEST_SUITE_P (
    Rows, VoiceManagerStealing,
    ::testing::Values (
        StolenRow { "HeldVictimCarriesOn", Voice::held,
                    { stopped (0, true), finishedCall (0), started (0, 67, 1.0f, true, 0, 64.0f) } },
        StolenRow { "SilentVictimStartsAfresh", Voice::finished, { finishedCall (0), started (0, 67, 1.0f, false, 0, 64.0f) } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (VoiceManagerStealing, AVoiceFromTheFreeListStartsAfreshThoughItWasCutOffSounding)
{
    OneManager fixture (2, { 60, 64 });
    auto& [pool, manager] = fixture;
    // Release-all also lets go of the keys, so the new note finds no held key to glide from.
    pool.releaseAllVoices(); // both back on the free list, releasing quickly but no longer heard
    manager.calls.clear();

    manager.noteOn (67, 1.0f);

    EXPECT_EQ (manager.calls, (Calls { started (0, 67, 1.0f, false, 0, -1.0f) }));
}

TEST (VoiceManagerLifetime, DestructionHandsTheVoicesBackToTheEndOfTheFreeList)
{
    FakePool pool;
    pool.setNumberOfVoices (3);
    {
        // After the two notes the free list is just {2}; destruction appends 0 and 1 in order.
        RecordingManager manager (pool);
        manager.noteOn (60, 1.0f);
        manager.noteOn (64, 1.0f);
    }

    EXPECT_EQ (pool.freeIds(), (Ids { 2, 0, 1 }));
    // The voice keeps its held state because the manager does not stop it on the way out.
    EXPECT_EQ (pool.voice (0).state, Voice::held) << "handed back as they are, not stopped";
}

} // namespace
