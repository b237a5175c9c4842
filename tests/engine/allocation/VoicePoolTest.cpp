// The voice pool: free-list order, stealing, release-all, voice count and rendering,
// with scriptable voices.

#include "FakeVoices.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{

using namespace fakes;
using Ids = std::vector<int>;
using Calls = std::vector<Call>;

TEST (VoicePoolFreeList, HandsOutTheVoiceFreeLongestFirst)
{
    // Voices 0 to 2 hold the three notes, and voice 3 is the only free one.
    OneManager fixture (4, { 60, 61, 62 });
    auto& [pool, manager] = fixture;
    ASSERT_EQ (manager.activeIds(), (Ids { 0, 1, 2 }));

    // Voice 2 falls silent in one chunk, voice 0 in a later one.
    juce::AudioBuffer<float> buffer (2, 64);
    // The fake reports itself finished after its next render, and process then appends it to the
    // free list, so voice 2 goes in ahead of voice 0.
    pool.voice (2).finishAfterRender = true;
    pool.process (buffer, 0, 64);
    pool.voice (0).finishAfterRender = true;
    pool.process (buffer, 0, 64);

    EXPECT_EQ (pool.freeIds(), (Ids { 3, 2, 0 }));
    EXPECT_EQ (manager.activeIds(), (Ids { 1 }));

    for (int note : { 60, 61, 62 })
        manager.noteOff (note);
    manager.calls.clear();
    manager.noteOn (70, 1.0f);
    manager.noteOn (71, 1.0f);
    // 70 takes voice 3 from the head of the free list, and 71 takes voice 2.
    EXPECT_EQ (manager.activeIds(), (Ids { 1, 3, 2 }));
    // Taking a free voice tells nobody but the requester.
    EXPECT_EQ (manager.calls, (Calls { started (3, 70, 1.0f, false, 0, -1.0f), started (2, 71, 1.0f, false, 0, 70.0f) }));
}

// Stealing: every row starts the voices in order (each on manager 0 or 1), scripts
// their states and levels, then lets `requester` ask for one more.
struct StealRow
{
    const char* name;
    struct Scripted
    {
        // Index into managers: 0 for first, 1 for second.
        int manager;
        // A Voice state constant, set after the voice has started.
        int state;
        float level;
    };
    // Voice i is started for note 40 + i, and the ids come out in order because the free list
    // starts as 0, 1, 2, ...
    std::vector<Scripted> voices;
    int requester;
    int expectedVictim;
};

void PrintTo (const StealRow& row, std::ostream* os)
{
    *os << row.name;
}

class VoicePoolStealing : public ::testing::TestWithParam<StealRow>
{
};

TEST_P (VoicePoolStealing, PicksTheVictimAndTellsTheDonor)
{
    const auto& row = GetParam();
    FakePool pool;
    RecordingManager first (pool), second (pool);
    RecordingManager* managers[] = { &first, &second };
    pool.setNumberOfVoices ((int) row.voices.size());

    for (size_t i = 0; i < row.voices.size(); ++i)
        managers[row.voices[i].manager]->noteOn (40 + (int) i, 1.0f);

    for (size_t i = 0; i < row.voices.size(); ++i)
    {
        pool.voice ((int) i).state = row.voices[i].state;
        pool.voice ((int) i).level = row.voices[i].level;
    }

    const auto victimState = row.voices[(size_t) row.expectedVictim].state;
    // The donor is the manager that owned the expected victim, which is the only one that should
    // hear about it.
    auto& donor = *managers[row.voices[(size_t) row.expectedVictim].manager];
    first.calls.clear();
    second.calls.clear();

    auto& requester = *managers[row.requester];
    // Asks the pool itself for a voice while every voice is busy, which forces a steal.
    auto* voice = pool.getVoice (requester);

    ASSERT_NE (voice, nullptr);
    EXPECT_EQ (static_cast<FakeVoice*> (voice)->id, row.expectedVictim);
    // The stolen voice becomes the requester's newest active voice.
    EXPECT_EQ (requester.activeIds().back(), row.expectedVictim);
    EXPECT_EQ (pool.getNumFreeVoices(), 0);

    // Only a held victim is stopped, always quickly; every victim is reported finished.
    std::vector<Call> expected;
    if (victimState == Voice::held)
        expected.push_back (stopped (row.expectedVictim, true));
    expected.push_back (finishedCall (row.expectedVictim));
    EXPECT_EQ (donor.calls, expected);
    EXPECT_TRUE ((&donor == &first ? second : first).calls.empty());
}

constexpr int held = Voice::held, rel = Voice::releasing, quick = Voice::releasingQuickly;

// A releasing voice wins over any held one, whatever its age or level. Among releasing voices the
// quietest wins, with quick and normal releases treated alike. On a tie the first one found wins:
// voices 1 and 2 are both at 0.4, yet the last row picks 2, because manager 0 registered first and
// is searched first.
INSTANTIATE_TEST_SUITE_P (
    Rows, VoicePoolStealing,
    ::testing::Values (
        StealRow { "AllHeldTakesTheRequestersOldest", { { 1, held, 0.9f }, { 0, held, 0.9f }, { 0, held, 0.9f } }, 0, 1 },
        StealRow { "RequesterWithoutVoicesTakesTheFirstManagersOldest", { { 0, held, 0.9f }, { 0, held, 0.9f } }, 1, 0 },
        StealRow { "ReleasingBeatsAnOlderHeldVoice", { { 0, held, 0.1f }, { 0, held, 0.9f }, { 1, rel, 0.95f } }, 0, 2 },
        StealRow { "QuietestReleasingWins", { { 0, rel, 0.5f }, { 1, quick, 0.2f }, { 0, rel, 0.3f } }, 0, 1 },
        StealRow { "EqualLevelsKeepTheFirstFound", { { 0, held, 0.9f }, { 0, rel, 0.4f }, { 1, rel, 0.4f } }, 0, 1 },
        StealRow { "ManagersAreSearchedInRegistrationOrder", { { 0, held, 0.9f }, { 1, rel, 0.4f }, { 0, rel, 0.4f } }, 0, 2 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (VoicePoolReleaseAll, StopsHeldVoicesQuicklyAndSilencesEverything)
{
    OneManager fixture (3, { 60, 64 });
    auto& [pool, manager] = fixture;
    // Voice 0 is now releasing, and voice 1 still holds 64.
    manager.noteOff (60);
    manager.calls.clear();

    pool.releaseAllVoices();

    // The releasing voice is only reported finished; the held one is first stopped quickly. Both
    // go back in voice order behind voice 2.
    EXPECT_EQ (manager.calls, (Calls { finishedCall (0), stopped (1, true), finishedCall (1) }));
    EXPECT_EQ (pool.freeIds(), (Ids { 2, 0, 1 }));
    EXPECT_EQ (manager.getNumActiveVoices(), 0);
    EXPECT_FALSE (manager.isKeyHeld (64));

    // Nothing is rendered any more, and a later note-off finds nothing to stop.
    juce::AudioBuffer<float> buffer (1, 32);
    buffer.clear();
    pool.process (buffer, 0, 32);
    // The voices are no longer active, so process renders nothing for them.
    EXPECT_EQ (pool.voice (0).renderedSamples + pool.voice (1).renderedSamples, 0);
    manager.calls.clear();
    manager.noteOff (64);
    EXPECT_TRUE (manager.calls.empty());
}

TEST (VoicePoolVoiceCount, ShrinkingKeepsTheHeadOfTheFreeListAndGrowingReusesParkedVoices)
{
    // The resize hands back every voice. Voice 0 joins the end of the free list, so shrinking to
    // four keeps 1 to 4 and parks it.
    OneManager fixture (16, { 60 }); // voice 0 goes to the end of the free list at the resize
    auto& [pool, manager] = fixture;

    pool.setNumberOfVoices (4);
    EXPECT_EQ (pool.getNumberOfVoices(), 4);
    EXPECT_EQ (manager.getNumActiveVoices(), 0);
    EXPECT_EQ (pool.freeIds(), (Ids { 1, 2, 3, 4 }));

    pool.setNumberOfVoices (20);
    EXPECT_EQ (pool.getNumFreeVoices(), 20);
    // Growing to 20 brings back the 16 voices already made and creates only four more.
    EXPECT_EQ (pool.created.size(), 20u) << "parked voices come back before new ones are made";
}

struct CountRow
{
    int requested;
    int expected;
};

class VoicePoolCountClamp : public ::testing::TestWithParam<CountRow>
{
};

// Counts below 1 become 1, and counts above 100 become 100.
TEST_P (VoicePoolCountClamp, KeepsTheCountInsideOneToHundred)
{
    FakePool pool;
    pool.setNumberOfVoices (GetParam().requested);
    EXPECT_EQ (pool.getNumberOfVoices(), GetParam().expected);
    EXPECT_EQ (pool.getNumFreeVoices(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (Rows, VoicePoolCountClamp,
                          ::testing::Values (CountRow { 0, 1 }, CountRow { -7, 1 }, CountRow { 1, 1 }, CountRow { 100, 100 },
                                             CountRow { 101, 100 }, CountRow { 1 << 30, 100 }));

TEST (VoicePoolPrepare, PreparesEveryVoiceAtTheVoiceRateIncludingLaterOnes)
{
    FakePool pool;
    pool.setNumberOfVoices (2);
    // -1 marks a voice that has never been prepared.
    EXPECT_EQ (pool.voice (0).sampleRate, -1.0f) << "no rate is known before the first prepare";

    pool.setNumberOfVoices (1);
    pool.prepare (88200.0f, 2);
    // Voice 1 was parked by the shrink, yet prepare still reaches it.
    EXPECT_EQ (pool.voice (1).sampleRate, 88200.0f) << "a parked voice is ready for a later count";

    pool.setNumberOfVoices (3);
    EXPECT_EQ (pool.voice (2).sampleRate, 88200.0f);
}

TEST (VoicePoolPrepare, ReturnsEveryVoice)
{
    OneManager fixture (2, { 60 });
    auto& [pool, manager] = fixture;

    pool.prepare (96000.0f, 1);

    EXPECT_EQ (manager.getNumActiveVoices(), 0);
    EXPECT_EQ (pool.getNumFreeVoices(), 2);
}

TEST (VoicePoolProcess, AddsEveryVoiceIntoBothChannelsInChunksOf512)
{
    FakePool pool;
    RecordingManager first (pool), second (pool);
    // Each manager starts one voice for note 60: voice 0 with value 0.25 and voice 1 with value
    // 0.5.
    pool.setNumberOfVoices (3);
    first.noteOn (60, 1.0f);
    second.noteOn (60, 1.0f);
    pool.voice (0).value = 0.25f;
    pool.voice (1).value = 0.5f;

    juce::AudioBuffer<float> buffer (3, 1200);
    for (int c = 0; c < 3; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.0f, 1200);

    // Renders samples 50 up to but not including 1150, which is 1100 samples: chunks of 512, 512
    // and 76.
    pool.process (buffer, 50, 1150);

    EXPECT_EQ (pool.advances, (Ids { 512, 512, 76 }));
    for (int c = 0; c < 3; ++c)
    {
        // Each of the first two channels gets 1 + 0.25 + 0.5 = 1.75 added into what was there.
        const float expected = c < 2 ? 1.75f : 1.0f; // a third channel is left alone
        EXPECT_EQ (buffer.getSample (c, 49), 1.0f);
        EXPECT_EQ (buffer.getSample (c, 50), expected) << "channel " << c;
        EXPECT_EQ (buffer.getSample (c, 1149), expected) << "channel " << c;
        EXPECT_EQ (buffer.getSample (c, 1150), 1.0f);
    }
}

TEST (VoicePoolProcess, IsIdleOnlyWithoutVoicesAndASkipAdvancesInTheChunksOfARender)
{
    FakePool pool;
    RecordingManager manager (pool);
    pool.setNumberOfVoices (2);
    // No voice is active after setting the count.
    EXPECT_TRUE (pool.isIdle());

    manager.noteOn (60, 1.0f);
    EXPECT_FALSE (pool.isIdle());
    manager.noteOff (60); // released, not finished: its tail still sounds
    EXPECT_FALSE (pool.isIdle());

    juce::AudioBuffer<float> buffer (2, 64);
    pool.voice (0).finishAfterRender = true;
    pool.process (buffer, 0, 64);
    EXPECT_TRUE (pool.isIdle());

    pool.advances.clear();
    // A skip of 1100 advances the voices in the same chunks as a render of 1100 samples.
    pool.skip (1100);
    EXPECT_EQ (pool.advances, (Ids { 512, 512, 76 }));
}

TEST (VoicePoolProcess, OverwritesABufferFlaggedAsCleared)
{
    FakePool pool;
    RecordingManager manager (pool);
    pool.setNumberOfVoices (1);
    manager.noteOn (60, 1.0f);
    pool.voice (0).value = 0.5f;

    juce::AudioBuffer<float> buffer (1, 16);
    // clear() sets the buffer's cleared flag. process must write over it and drop the flag rather
    // than add onto whatever the memory holds.
    buffer.clear();
    pool.process (buffer, 0, 16);

    EXPECT_FALSE (buffer.hasBeenCleared());
    EXPECT_EQ (buffer.getSample (0, 15), 0.5f);
}

TEST (VoicePoolProcess, RetiresAVoiceAfterTheChunkInWhichItFellSilent)
{
    FakePool pool;
    // Two slots: note 60 starts voices 0 and 1, and voice 2 stays free.
    RecordingManager manager (pool, 2);
    pool.setNumberOfVoices (3);
    manager.noteOn (60, 1.0f); // voices 0 and 1 in slots 0 and 1
    pool.voice (0).pitch = 58.5f;
    pool.voice (0).finishAfterRender = true;
    manager.calls.clear();

    juce::AudioBuffer<float> buffer (1, 600);
    // 600 samples are rendered as chunks of 512 and 88. Voice 0 finishes in the first chunk and is
    // retired before the second.
    pool.process (buffer, 0, 600);

    EXPECT_EQ (pool.voice (0).renderedSamples, 512) << "a retired voice renders no further chunk";
    EXPECT_EQ (pool.voice (1).renderedSamples, 600);
    EXPECT_EQ (manager.calls, (Calls { finishedCall (0) }));
    EXPECT_EQ (pool.freeIds(), (Ids { 2, 0 }));

    // Its slot no longer names it: the next note in slot 0 glides from the last note, not from it.
    manager.noteOn (62, 1.0f);
    // calls[0] is voice 0's finish, so calls[1] is the slot-0 start for 62. It glides from 60, the
    // last note, not from the retired voice's 58.5.
    EXPECT_EQ (manager.calls[1], started (2, 62, 1.0f, false, 0, 60.0f));
}

TEST (VoicePoolHandOver, RequestsWaitForApplyAndTheLatestCountWins)
{
    OneManager fixture (4, { 60 });
    auto& [pool, manager] = fixture;

    // Only the latest count, 6, survives. Count and release-all wait for applyPendingChanges.
    pool.requestNumberOfVoices (10);
    pool.requestNumberOfVoices (6);
    pool.requestReleaseAllVoices();
    EXPECT_EQ (pool.getNumberOfVoices(), 4);
    EXPECT_EQ (manager.getNumActiveVoices(), 1);

    pool.applyPendingChanges();
    EXPECT_EQ (pool.getNumberOfVoices(), 6);
    // The release-all was applied together with the resize, so all six voices are free.
    EXPECT_EQ (pool.getNumFreeVoices(), 6);

    // Consumed: a second apply changes nothing.
    manager.noteOn (62, 1.0f);
    pool.applyPendingChanges();
    // The requests were used up by the first apply, so the voice just taken for 62 stays active.
    EXPECT_EQ (manager.getNumActiveVoices(), 1);
}

TEST (VoicePoolHandOver, StopAllAndMonophonicRequestsApplyAtTheNextBlock)
{
    OneManager fixture (4, { 60, 64, 67 });
    auto& [pool, manager] = fixture;

    // The request waits for the next apply; until then the manager stays polyphonic.
    manager.requestMonophonic (true);
    EXPECT_FALSE (manager.isMonophonic());
    pool.applyPendingChanges();
    EXPECT_TRUE (manager.isMonophonic());
    // The highest note, 67 on voice 2, stays held, and the voices of 60 and 64 are stopped
    // quickly.
    EXPECT_EQ (pool.voice (0).state, Voice::releasingQuickly);
    EXPECT_EQ (pool.voice (1).state, Voice::releasingQuickly);
    EXPECT_EQ (pool.voice (2).state, Voice::held);

    pool.requestReleaseAllVoices();
    // Release-all also waits for apply.
    EXPECT_EQ (manager.getNumActiveVoices(), 3);
    pool.applyPendingChanges();
    EXPECT_EQ (manager.getNumActiveVoices(), 0);
}

} // namespace
