// Real-time safety of processBlock: after a warm-up it neither allocates nor frees memory
// on the audio thread, whatever other threads do meanwhile, and it never waits for a lock
// that another thread holds. Nor does a host's parameter change made on the audio thread,
// which marks the current preset as edited.
//
// This binary replaces the global allocation functions: every standard form of operator
// new and delete, and outside sanitizer builds (whose runtimes own malloc) also malloc,
// calloc, realloc and free. They count on the calling thread while its counting flag is
// set, and a thread may ask to stop at each of its own allocations and frees, so that
// the test can act while that thread is inside whatever section allocates. Outside
// sanitizer builds it also counts the blocking locks (pthread_mutex_lock, under every
// juce::CriticalSection and std::mutex) taken on the counting thread.

#include "MessageLoop.h"
#include "ScratchEngine.h"
#include "engine/AudioEngine.h"
#include "engine/parameters/ParameterTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <new>
#include <dlfcn.h>
#include <pthread.h>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define ZARN_COUNT_MALLOC 0
#else
 #define ZARN_COUNT_MALLOC 1
#endif

namespace
{

// Stops a thread at points of its choosing; defined below.
class Pauses;

thread_local bool counting = false;
thread_local long numAllocations = 0;
thread_local long numFrees = 0;
thread_local long numLocks = 0;
thread_local Pauses* pauseAtAllocations = nullptr;

void noteAllocation() noexcept;
void noteFree (const void* pointer) noexcept;

} // namespace

// The replacements below pair operator new with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#if ZARN_COUNT_MALLOC
// glibc's own entry points, so that the replacements below forward to the one heap.
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void __libc_free (void*);

extern "C" void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

extern "C" void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* pointer, std::size_t size)
{
    noteFree (pointer);
    noteAllocation();
    return __libc_realloc (pointer, size);
}

extern "C" void free (void* pointer)
{
    noteFree (pointer);
    __libc_free (pointer);
}

namespace
{
void* rawAllocate (std::size_t size) noexcept { return __libc_malloc (size); }
void rawFree (void* pointer) noexcept { __libc_free (pointer); }
} // namespace

// glibc's own, found behind this replacement at the first lock, while start-up runs on one
// thread.
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    using Lock = int (*) (pthread_mutex_t*);
    static const auto libcLock = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));

    if (counting)
        ++numLocks;
    return libcLock (mutex);
}
#else
namespace
{
void* rawAllocate (std::size_t size) noexcept { return std::malloc (size); }
void rawFree (void* pointer) noexcept { std::free (pointer); }
} // namespace
#endif

namespace
{
void* allocate (std::size_t size) noexcept
{
    noteAllocation();
    return rawAllocate (size == 0 ? 1 : size);
}

void* allocateAligned (std::size_t size, std::align_val_t alignment) noexcept
{
    noteAllocation();
    void* pointer = nullptr;
    const auto align = std::max ((std::size_t) alignment, sizeof (void*));
    return posix_memalign (&pointer, align, size == 0 ? 1 : size) == 0 ? pointer : nullptr;
}

void release (void* pointer) noexcept
{
    noteFree (pointer);
    rawFree (pointer);
}

void* orThrow (void* pointer)
{
    if (pointer == nullptr)
        throw std::bad_alloc();
    return pointer;
}
} // namespace

void* operator new (std::size_t size) { return orThrow (allocate (size)); }
void* operator new[] (std::size_t size) { return orThrow (allocate (size)); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t a) { return orThrow (allocateAligned (size, a)); }
void* operator new[] (std::size_t size, std::align_val_t a) { return orThrow (allocateAligned (size, a)); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAligned (size, a); }

void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }

namespace
{

// A thread stopped at a point of its choosing until the test lets it go on, one stop at a
// time. Waiting here neither allocates nor frees.
class Pauses
{
public:
    // The stopping thread.
    void pause()
    {
        std::unique_lock<std::mutex> lock (mutex);
        if (released)
            return;
        paused = true;
        changed.notify_all();
        changed.wait (lock, [this] { return ! paused; });
    }

    void finish()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        finished = true;
        changed.notify_all();
    }

    // The test: true at the next stop, false once the thread has finished.
    bool waitForStop()
    {
        std::unique_lock<std::mutex> lock (mutex);
        changed.wait (lock, [this] { return paused || finished; });
        return paused;
    }

    // With `forGood`, later stops are skipped: after a failure the thread runs to its end.
    void resume (bool forGood = false)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        paused = false;
        released = released || forGood;
        changed.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool paused = false, finished = false, released = false;
};

thread_local bool insidePause = false;

void pauseIfAsked() noexcept
{
    if (pauseAtAllocations == nullptr || insidePause)
        return;

    insidePause = true;
    pauseAtAllocations->pause();
    insidePause = false;
}

void noteAllocation() noexcept
{
    if (counting)
        ++numAllocations;
    pauseIfAsked();
}

void noteFree (const void* pointer) noexcept
{
    if (pointer == nullptr)
        return;
    if (counting)
        ++numFrees;
    pauseIfAsked();
}

//==============================================================================
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// Controllers with default mappings: parameter i < 88 on i + 1, then master volume 89,
// voice mode 90, direction 91, fill 92, monophonic 93; 64 is the sustain pedal's alone.
constexpr int firstMappedController = 1, lastMappedController = 93, sustainController = 64;

class Random
{
public:
    explicit Random (unsigned seed) : engine (seed) {}
    int pick (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (engine); }
    float unit() { return std::uniform_real_distribution<float> (0.0f, 1.0f) (engine); }

private:
    std::mt19937 engine;
};

// Notes on the global channel and the devices' own, mapped controllers, the pedal, pitch
// bend, channel pressure, all-notes-off and now and then a system-exclusive message.
juce::MidiBuffer randomMidi (Random& random)
{
    juce::MidiBuffer midi;
    for (int e = random.pick (0, 8); e > 0; --e)
    {
        const int channel = random.pick (1, 5);
        const int roll = random.pick (0, 99);
        juce::MidiMessage message;

        if (roll < 30)
            message = juce::MidiMessage::noteOn (channel, random.pick (24, 108), (juce::uint8) random.pick (1, 127));
        else if (roll < 55)
            message = juce::MidiMessage::noteOff (channel, random.pick (24, 108));
        else if (roll < 75)
            message = juce::MidiMessage::controllerEvent (channel, random.pick (firstMappedController, lastMappedController), random.pick (0, 127));
        else if (roll < 82)
            message = juce::MidiMessage::controllerEvent (channel, sustainController, random.pick (0, 1) * 127);
        else if (roll < 90)
            message = juce::MidiMessage::pitchWheel (channel, random.pick (0, 16383));
        else if (roll < 95)
            message = juce::MidiMessage::channelPressureChange (channel, random.pick (0, 127));
        else if (roll < 98)
            message = juce::MidiMessage::allNotesOff (channel);
        else
        {
            const juce::uint8 data[] = { 0x7D, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 };
            message = juce::MidiMessage::createSysExMessage (data, (int) sizeof (data));
        }

        midi.addEvent (message, random.pick (0, blockSize - 1));
    }
    return midi;
}

juce::MidiBuffer chord()
{
    juce::MidiBuffer midi;
    for (const int note : { 48, 55, 60, 64, 67 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 10, 64), 1);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 9000), 2);
    return midi;
}

class RealTimeSafetyBase : protected ScratchEngine
{
protected:
    RealTimeSafetyBase()
        : ScratchEngine ("ZarnRealTimeSafetyTest")
    {
        listenOnFiveChannels();
        prepare (sampleRate, blockSize);

        // Warm-up: every path of the block loop has run once.
        Random random (1);
        auto midi = chord();
        render (midi);
        for (int block = 0; block < 8; ++block)
        {
            auto more = randomMidi (random);
            render (more);
        }
    }

    void render (juce::MidiBuffer& midi)
    {
        engine->processBlock (buffer, midi);
    }

    struct Counts
    {
        long allocations = 0, frees = 0, locks = 0;
    };

    // What fn does with this thread's counters on.
    template <typename Fn>
    static Counts counted (Fn&& fn)
    {
        const Counts before { numAllocations, numFrees, numLocks };
        counting = true;
        fn();
        counting = false;
        return { numAllocations - before.allocations, numFrees - before.frees, numLocks - before.locks };
    }

    // processBlock counted; the buffers are made beforehand.
    Counts renderCounted (juce::MidiBuffer& midi)
    {
        return counted ([&] { engine->processBlock (buffer, midi); });
    }

    juce::AudioBuffer<float> buffer { 2, blockSize };
};

//==============================================================================
class RealTimeSafety : public RealTimeSafetyBase, public ::testing::Test
{
};

TEST_F (RealTimeSafety, ProcessBlockNeitherAllocatesNorFreesWhileOtherThreadsChangeEverything)
{
    constexpr int numBlocks = 1500; // 8 s of audio
    constexpr int lead = 8;         // blocks a control thread may run ahead; the call queue never fills

    juce::MemoryBlock defaults, other;
    engine->getStateInformation (defaults);
    engine->setNumberOfVoices (40);
    engine->setParameterValue (ParameterTable::voiceModeIndex, 0.0f); // Unison
    engine->setParameterValue (ParameterTable::monophonIndex, 1.0f);
    engine->getStateInformation (other);
    engine->setStateInformation (defaults.getData(), (int) defaults.getSize());

    std::atomic<int> blocksRendered { 0 };
    const auto paced = [&] (int numSteps, unsigned seed, std::function<void (Random&)> step)
    {
        return std::thread ([&, numSteps, seed, step]
        {
            Random random (seed);
            for (int i = 0; i < numSteps; ++i)
            {
                while (blocksRendered.load() < (int) ((long long) i * numBlocks / numSteps) - lead)
                    std::this_thread::yield();
                step (random);
            }
        });
    };

    // Host and editor: every parameter through both paths.
    auto parameters = paced (numBlocks * 4, 2, [this] (Random& random)
    {
        if (random.pick (0, 1) == 0)
            engine->getHostParameter (random.pick (0, ParameterTable::numHostParameters - 1))->setValueNotifyingHost (random.unit());
        else
            engine->setParameterValue (random.pick (0, ParameterTable::numSettableParameters - 1), random.unit());
    });

    // Message thread: the on-screen keyboard, stop-all, the voice count and saved states.
    auto message = paced (numBlocks, 3, [&] (Random& random)
    {
        const int roll = random.pick (0, 99);
        if (roll < 45)
            engine->getKeyboardState().noteOn (random.pick (1, 5), random.pick (36, 96), random.unit());
        else if (roll < 85)
            engine->getKeyboardState().noteOff (random.pick (1, 5), random.pick (36, 96), 0.0f);
        else if (roll < 88)
            engine->stopAllVoices();
        else if (roll < 95)
            engine->setNumberOfVoices (random.pick (1, 100));
        else
        {
            const auto& state = random.pick (0, 1) == 0 ? defaults : other;
            engine->setStateInformation (state.getData(), (int) state.getSize());
        }
    });

    Random random (4);
    Counts total;
    int firstBlockThatAllocated = -1;

    for (int block = 0; block < numBlocks; ++block)
    {
        auto midi = randomMidi (random);
        const auto counts = renderCounted (midi);
        total.allocations += counts.allocations;
        total.frees += counts.frees;
        if (counts.allocations + counts.frees > 0 && firstBlockThatAllocated < 0)
            firstBlockThatAllocated = block;
        ++blocksRendered;
    }

    parameters.join();
    message.join();

    EXPECT_EQ (total.allocations, 0) << "first at block " << firstBlockThatAllocated;
    EXPECT_EQ (total.frees, 0) << "first at block " << firstBlockThatAllocated;
}

// The counters are no vacuous zero: they see this thread's allocations and frees in every
// form, and none of another thread's.
void escape (void* pointer) { asm volatile ("" : : "g" (pointer) : "memory"); }

TEST_F (RealTimeSafety, CountersSeeEveryFormOnTheCountingThreadOnly)
{
    std::atomic<int> step { 0 };
    std::thread other ([&step]
    {
        while (step.load() == 0)
            std::this_thread::yield();
        std::vector<int> elsewhere (1000);
        escape (elsewhere.data());
        step = 2;
    });

    struct alignas (64) Wide { float values[16]; };
    counting = true;
    const Counts start { numAllocations, numFrees, numLocks };
    step = 1;
    while (step.load() != 2)
        std::this_thread::yield();
    const Counts fromOtherThread { numAllocations - start.allocations, numFrees - start.frees };

    auto* plain = new int (1);
    auto* wide = new Wide();
    auto* array = new (std::nothrow) double[8];
    escape (plain), escape (wide), escape (array);
    delete plain;
    delete wide;
    delete[] array;
    long expected = 3;
#if ZARN_COUNT_MALLOC
    auto* block = std::malloc (32);
    escape (block);
    std::free (block);
    ++expected;

    const juce::CriticalSection section;
    std::mutex mutex;
    {
        const juce::ScopedLock locked (section);
        const std::lock_guard<std::mutex> guarded (mutex);
        const juce::ScopedTryLock tried (section); // a try never waits, so it does not count
    }
#endif
    const Counts own { numAllocations - start.allocations, numFrees - start.frees, numLocks - start.locks };
    counting = false;
    other.join();

    EXPECT_EQ (fromOtherThread.allocations + fromOtherThread.frees + fromOtherThread.locks, 0);
    EXPECT_EQ (own.allocations, expected);
    EXPECT_EQ (own.frees, expected);
#if ZARN_COUNT_MALLOC
    EXPECT_EQ (own.locks, 2);
#endif
}

//==============================================================================
// JUCE's VST3 and LV2 wrappers hand the host's parameter changes to the parameter objects
// inside their process call, on the audio thread, just before processBlock. Each change
// below the master volume marks the current preset as edited, which must be as safe there
// as the block itself: a message posted for the label would lock the message queue (and may
// allocate), so it must not happen on this thread. A message manager exists, as it does in
// every plug-in, and delivers what is pending between blocks, as the message thread does, so
// such a post would really happen at every change.
struct HostEditRow
{
    const char* name;
    int index;
};

std::ostream& operator<< (std::ostream& os, const HostEditRow& row) { return os << row.name; }

const HostEditRow hostEditRows[] {
    { "SoundParameter", ParameterTable::deviceParameterIndex (2, ParameterTable::frequency) },
    { "Macro", ParameterTable::firstMacroIndex },
    // Its setter hands a request to the voice pool as well.
    { "VoiceMode", ParameterTable::voiceModeIndex },
};

class HostEditOnTheAudioThread : public RealTimeSafetyBase, public ::testing::TestWithParam<HostEditRow>
{
protected:
    // Gone while the message manager still exists.
    ~HostEditOnTheAudioThread() override { engine = nullptr; }

    const juce::ScopedJuceInitialiser_GUI messageManager;
};

TEST_P (HostEditOnTheAudioThread, MarksThePresetWithoutAllocatingOrLocking)
{
    auto* parameter = engine->getHostParameter (GetParam().index);
    ASSERT_NE (parameter, nullptr);
    engine->setPresetSaved (true);

    Counts total;
    for (int block = 0; block < 16; ++block)
    {
        deliverPendingMessages();
        const float value = (float) (block % 5) / 4.0f;
        const auto counts = counted ([&] { parameter->setValue (value); });
        total.allocations += counts.allocations;
        total.frees += counts.frees;
        total.locks += counts.locks;

        if (block == 0)
        {
            EXPECT_TRUE (engine->isPresetChanged());
        }
        auto midi = chord();
        render (midi);
    }

    EXPECT_EQ (total.allocations, 0);
    EXPECT_EQ (total.frees, 0);
    EXPECT_EQ (total.locks, 0);
}

INSTANTIATE_TEST_SUITE_P (Rows, HostEditOnTheAudioThread, ::testing::ValuesIn (hostEditRows),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// Locks another thread may hold while the audio thread renders. Each row's holder stops
// while it holds its lock; at every stop the test renders a block with notes, mapped
// controllers and pitch bend on a thread of its own and waits, generously, for it to
// return. A processBlock that waited for the lock would still be waiting: a deadlock.
//
// The call queue's producer lock is held only while a call is copied into its slot (no
// allocation, no outside code), so no thread can be stopped inside it; the keyboard row
// queues through it, and the audio side only reads the queue's counters.
struct LockRow
{
    const char* name;
    std::function<void (AudioEngine&, Pauses&)> hold;
};

std::ostream& operator<< (std::ostream& os, const LockRow& row) { return os << row.name; }

// Stops inside the on-screen keyboard's note-on, which runs with the keyboard's lock held.
class StopInNoteOn final : public juce::MidiKeyboardState::Listener
{
public:
    explicit StopInNoteOn (Pauses& p) : pauses (p) {}
    void handleNoteOn (juce::MidiKeyboardState*, int, int, float) override { pauses.pause(); }
    void handleNoteOff (juce::MidiKeyboardState*, int, int, float) override {}

private:
    Pauses& pauses;
};

// Stops at each allocation and free this thread makes inside fn: any lock held around
// one of them is held at some stop.
void stopAtAllocations (Pauses& pauses, const std::function<void()>& fn)
{
    pauseAtAllocations = &pauses;
    fn();
    pauseAtAllocations = nullptr;
}

const LockRow lockRows[] {
    // Hosts hold it around processBlock and prepareToPlay; the engine takes it when audio
    // is not running. processBlock itself must not.
    { "CallbackLock", [] (AudioEngine& engine, Pauses& pauses)
      {
          const juce::ScopedLock lock (engine.getCallbackLock());
          pauses.pause();
      } },
    // MIDI input has a keyboard state of its own, so the on-screen one's lock is not on
    // the audio path.
    { "OnScreenKeyboardLock", [] (AudioEngine& engine, Pauses& pauses)
      {
          StopInNoteOn listener (pauses);
          engine.getKeyboardState().addListener (&listener);
          engine.getKeyboardState().noteOn (1, 62, 0.9f);
          engine.getKeyboardState().removeListener (&listener);
      } },
    // New voices are made under the pool's creation lock on the requesting thread; each
    // voice is an allocation inside it.
    { "VoiceCreationLock", [] (AudioEngine& engine, Pauses& pauses)
      {
          stopAtAllocations (pauses, [&] { engine.setNumberOfVoices (100); });
      } },
    // A new controller assignment is filed in the mapping table under its mutex (the
    // table's node is allocated there); the audio thread only tries that mutex.
    { "MidiMappingTableLock", [] (AudioEngine& engine, Pauses& pauses)
      {
          stopAtAllocations (pauses, [&] { engine.setMidiControllerForParameter (10, 3); });
      } },
};

class RealTimeLocks : public RealTimeSafetyBase, public ::testing::TestWithParam<LockRow>
{
};

TEST_P (RealTimeLocks, ProcessBlockReturnsWhileAnotherThreadHoldsTheLock)
{
    constexpr auto generous = std::chrono::seconds (30);
    Pauses pauses;
    int stopsChecked = 0;
    int firstStuckStop = -1;

    std::thread holder ([&]
    {
        GetParam().hold (*engine, pauses);
        pauses.finish();
    });

    while (pauses.waitForStop())
    {
        auto rendered = std::async (std::launch::async, [this]
        {
            auto midi = chord();
            render (midi);
        });
        const bool returned = rendered.wait_for (generous) == std::future_status::ready;
        if (! returned && firstStuckStop < 0)
            firstStuckStop = stopsChecked;
        // After a failure the holder runs on and lets its lock go, so the stuck block
        // returns and the test ends instead of hanging.
        pauses.resume (! returned);
        rendered.wait();
        ++stopsChecked;
    }

    holder.join();
    EXPECT_EQ (firstStuckStop, -1) << "processBlock waited at stop " << firstStuckStop << " of " << stopsChecked;
    EXPECT_GT (stopsChecked, 0);
}

INSTANTIATE_TEST_SUITE_P (Locks, RealTimeLocks, ::testing::ValuesIn (lockRows),
                          [] (const auto& info) { return std::string (info.param.name); });

} // namespace
