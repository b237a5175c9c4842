#pragma once

// The pool that owns every voice, lends them to the VoiceManagers and renders them.
//
// Voice count: a pool holds at most maxVoices. Voices are created on the thread that
// asks for more (never the audio thread) and are only ever spliced between lists
// afterwards; a smaller count parks the surplus instead of deleting it, so the audio
// thread never allocates or frees. Parked voices are deleted with the pool.
//
// Threads:
// - audio thread: process, getVoice, applyPendingChanges, applyManagerChanges, releaseAllVoices;
// - any thread: requestReleaseAllVoices, getNumberOfVoices;
// - any thread but the audio thread: requestNumberOfVoices (it may create voices);
// - a thread that holds the processor's callback lock while audio is not running:
//   prepare, setNumberOfVoices, and the audio-thread operations above.
// Managers register in their constructors and leave in their destructors, both while
// audio is not running; the pool renders and steals in registration order.

#include "engine/allocation/VoiceManager.h"

#include <mutex>
#include <vector>

class VoiceManager::VoicePool : public Quellmark::DSP::DspProcessBase
{
public:
    // The range the preferences offer; nothing outside it reaches the lists.
    static constexpr int minVoices = 1;
    static constexpr int maxVoices = 100;
    // Voices render in chunks of this many samples, and advance follows each chunk.
    static constexpr int maxChunkSize = 512;
    // At most this many voices go to one renderVoices call: the widest lane group of a
    // voice code path.
    static constexpr int maxRenderGroup = 16;

    VoicePool();
    // The managers must be gone by now; deletes every voice.
    ~VoicePool() override;

    VoicePool (const VoicePool&) = delete;
    VoicePool& operator= (const VoicePool&) = delete;

    // Stores the voice rate, returns every voice and prepares all of them. The channel
    // count is not used.
    void prepare (float sampleRate, int numChannels) override;
    // Adds every active voice into channels 0 and 1 over [startSample, endSample).
    void process (juce::AudioBuffer<float>& buffer, int startSample, int endSample) override;
    // No voice on any manager's list: a chunk then only advances.
    bool isIdle() const noexcept override;
    void skip (int numSamples) noexcept override;

    // Hand-over. The count is clamped to minVoices..maxVoices; any missing voices are
    // created and prepared on the calling thread before the request is published. At
    // the next applyPendingChanges every voice is returned and the count changes.
    void requestNumberOfVoices (int count);
    // Every voice returns to the pool at the next applyPendingChanges.
    void requestReleaseAllVoices();
    // Applies the pool's requests (stop-all, voice count), then each manager's.
    void applyPendingChanges();
    // Applies each manager's requests (voice mode, monophonic) but not the pool's; same
    // threads as applyPendingChanges.
    void applyManagerChanges();

    // The direct forms, for callers that may change the lists themselves.
    // setNumberOfVoices also creates voices, so never on the audio thread.
    void setNumberOfVoices (int count);
    void releaseAllVoices();

    // A voice already on the requester's active list: the longest free one, else one
    // stolen (the quietest releasing voice, else the requester's oldest); null only
    // while the pool has no voices.
    Voice* getVoice (VoiceManager& requester);

    // The count last applied.
    int getNumberOfVoices() const { return numberOfVoices.load (std::memory_order_relaxed); }

    // Audio-thread views of the free list, longest free first.
    int getNumFreeVoices() const { return freeVoices.size(); }
    template <typename Fn>
    void forEachFreeVoice (Fn&& fn) const
    {
        for (auto* node = freeVoices.front(); node != nullptr; node = node->next)
            fn (*node->voice);
    }

protected:
    // A new voice; called on the thread that asks for more voices.
    virtual std::unique_ptr<Voice> createVoice() = 0;
    // Called after every rendered chunk, on the audio thread.
    virtual void advance (int numSamples);
    // Renders count voices (at most maxRenderGroup), numSamples into each output, which
    // it overwrites. The default renders them one by one; a pool whose voices can share
    // the work renders them together. Audio thread.
    virtual void renderVoices (Voice* const* voices, float* const* outputs, int count, int numSamples);

private:
    friend class VoiceManager;

    // stolen tells whether the voice came from another note rather than the free list.
    VoiceNode* takeVoice (VoiceManager& requester, bool& stolen);
    VoiceNode* chooseVictim (VoiceManager& requester) const;
    // Moves the voice to the end of the free list and tells its manager.
    void retire (VoiceNode* node);
    void resize (int count);
    void applyPoolRequests();
    void createVoicesUpTo (int count);

    std::array<VoiceNode, maxVoices> nodes;
    VoiceList freeVoices;
    VoiceList parkedVoices;
    // Nodes below this index have been in a list; audio-thread side.
    int numLinked = 0;
    std::atomic<int> numberOfVoices { 0 };

    // Managers in registration order. Changed only while audio is not running.
    std::vector<VoiceManager*> managers;

    // One output per voice of a render group; a member, so the audio thread's stack stays small.
    std::array<std::array<float, maxChunkSize>, maxRenderGroup> scratch {};

    // Guards voice creation and the voice rate against each other, off the audio thread.
    std::mutex creationLock;
    int numCreated = 0;
    float voiceRate = -1.0f;

    static constexpr int noRequest = -1;
    std::atomic<int> requestedNumberOfVoices { noRequest };
    std::atomic<bool> releaseAllRequested { false };
};
