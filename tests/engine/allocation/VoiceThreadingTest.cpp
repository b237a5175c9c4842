// Changes from another thread while the audio thread renders: notes and the pedal
// through an order-preserving queue (as the engine's postponer carries them), mode,
// monophonic switch, voice count and stop-all through the pool's hand-over. Meant to
// run under ThreadSanitizer too.

#include "Synth404Rig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <set>
#include <thread>

namespace
{

using namespace rig;

struct NoteEvent
{
    enum Kind { noteOn, noteOff, pedal } kind;
    int manager; // 0 the multi-device controller, 1..4 the single ones
    int value;
};

// Single producer, single consumer, bounded: the audio side never waits.
class EventQueue
{
public:
    bool push (const NoteEvent& e)
    {
        const auto scope = fifo.write (1);
        if (scope.blockSize1 + scope.blockSize2 == 0)
            return false;
        events[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = e;
        return true;
    }

    template <typename Fn>
    void drain (Fn&& fn)
    {
        const auto scope = fifo.read (fifo.getNumReady());
        for (int i = 0; i < scope.blockSize1; ++i)
            fn (events[(size_t) (scope.startIndex1 + i)]);
        for (int i = 0; i < scope.blockSize2; ++i)
            fn (events[(size_t) (scope.startIndex2 + i)]);
    }

private:
    static constexpr int capacity = 256;
    juce::AbstractFifo fifo { capacity };
    std::array<NoteEvent, capacity> events {};
};

VoiceManager& managerOf (Synth404Rig& rig, int index)
{
    return index == 0 ? static_cast<VoiceManager&> (rig.multi) : rig.singles[index - 1];
}

TEST (VoiceThreading, ListsStayWholeUnderChangesFromAnotherThread)
{
    Synth404Rig rig (16);
    // Long enough that notes overlap their releases and steals find releasing voices.
    for (auto& sound : rig.sounds)
        sound.setRelease (0.05f);
    rig.applySoundUpdates();
    EventQueue queue;
    std::atomic<bool> done { false };
    std::atomic<int> changesMade { 0 };
    std::atomic<int> blocksRendered { 0 };
    constexpr int numChanges = 4000, changesPerBlock = 4;

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        // Both sides are paced at a few changes per block, so that changes and blocks
        // interleave however the threads are scheduled.
        for (int block = 0; ! done.load(); ++block)
        {
            while (changesMade.load() < changesPerBlock * block && ! done.load())
                std::this_thread::yield();

            rig.pool.applyPendingChanges();
            rig.applySoundUpdates();
            queue.drain ([&] (const NoteEvent& e)
            {
                auto& manager = managerOf (rig, e.manager);
                switch (e.kind)
                {
                    case NoteEvent::noteOn: manager.noteOn (e.value, 0.8f); break;
                    case NoteEvent::noteOff: manager.noteOff (e.value); break;
                    case NoteEvent::pedal: manager.setSustainPedal (e.value != 0); break;
                }
            });
            buffer.clear();
            rig.pool.process (buffer, 0, buffer.getNumSamples());
            ++blocksRendered;
        }
    });

    std::thread control ([&]
    {
        std::mt19937 random (2024);
        const auto pick = [&random] (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (random); };
        const auto send = [&queue] (NoteEvent e)
        {
            while (! queue.push (e))
                std::this_thread::yield();
        };

        for (int i = 0; i < numChanges; ++i)
        {
            while (blocksRendered.load() < i / changesPerBlock - 8)
                std::this_thread::yield();

            const int manager = pick (0, 9) < 7 ? 0 : pick (1, 4);
            const int roll = pick (0, 99);

            if (roll < 70)
                send ({ pick (0, 99) < 55 ? NoteEvent::noteOn : NoteEvent::noteOff, manager, pick (36, 84) });
            else if (roll < 74)
                send ({ NoteEvent::pedal, manager, pick (0, 1) });
            else if (roll < 78)
            {
                const bool mono = pick (0, 1) == 1;
                for (int m = 0; m < 5; ++m)
                    managerOf (rig, m).requestMonophonic (mono);
            }
            else if (roll < 84)
                rig.multi.requestVoiceMode ((Mode) pick (0, 5));
            else if (roll < 86)
                rig.pool.requestNumberOfVoices (pick (0, 10) == 0 ? pick (-3, 120) : pick (1, 24));
            else if (roll < 87)
                rig.pool.requestReleaseAllVoices();
            else if (roll < 91)
                rig.multi.setDeviceEnabled (pick (0, 3), pick (0, 3) != 0);
            else if (roll < 94)
                rig.multi.setDirection (pick (0, 1) == 1);
            else if (roll < 97)
                rig.multi.setFill (pick (0, 1) == 1);
            else
                rig.multi.setPitchBend ((float) pick (-100, 100) / 100.0f);

            ++changesMade;
        }
    });

    control.join();
    while (blocksRendered.load() <= numChanges / changesPerBlock)
        std::this_thread::yield();
    done.store (true);
    audio.join();
    rig.pool.applyPendingChanges();

    // Every voice in exactly one list, and a free voice on no device.
    std::multiset<const VoiceManager::Voice*> seen;
    rig.pool.forEachFreeVoice ([&] (const VoiceManager::Voice& v)
    {
        seen.insert (&v);
        EXPECT_EQ (static_cast<const Synth404&> (v).getSound(), nullptr);
    });
    for (int m = 0; m < 5; ++m)
        managerOf (rig, m).forEachActiveVoice ([&] (const VoiceManager::Voice& v) { seen.insert (&v); });

    EXPECT_EQ ((int) seen.size(), rig.pool.getNumberOfVoices());
    EXPECT_EQ (std::set<const VoiceManager::Voice*> (seen.begin(), seen.end()).size(), seen.size());
    EXPECT_GE (rig.pool.getNumberOfVoices(), VoiceManager::VoicePool::minVoices);
    EXPECT_LE (rig.pool.getNumberOfVoices(), VoiceManager::VoicePool::maxVoices);

    // The per-device held counts came back to zero with the voices: fill now deals
    // eight notes evenly.
    rig.pool.setNumberOfVoices (16);
    for (int m = 0; m < 5; ++m)
        managerOf (rig, m).requestMonophonic (false);
    rig.setMode (Mode::Revolver);
    rig.multi.setFill (true);
    for (int d = 0; d < 4; ++d)
        rig.multi.setDeviceEnabled (d, true);

    std::vector<int> perDevice (4, 0);
    for (int note = 40; note < 48; ++note)
    {
        rig.multi.noteOn (note, 1.0f);
        ++perDevice[(size_t) rig.multi.getNoteDevice (note)];
    }
    EXPECT_EQ (perDevice, (std::vector<int> { 2, 2, 2, 2 }));
}

} // namespace
