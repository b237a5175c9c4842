/*
 * Owns a fixed array of voice nodes and moves them between the free list, the parked list and the
 * managers' active lists. Voices are created and prepared off the audio thread under creationLock;
 * resize only splices nodes that already exist and parks the surplus. process renders each
 * manager's voices in groups of up to maxRenderGroup per chunk, mixes them into the buffer and
 * retires finished ones. takeVoice hands out the oldest free voice or steals one picked by
 * chooseVictim and tells the donor. Requests from other threads wait in atomics until
 * applyPendingChanges applies the pool's, then each manager's.
 */
#include "engine/allocation/VoicePool.h"

#include <algorithm>

VoiceManager::VoicePool::VoicePool() = default;

VoiceManager::VoicePool::~VoicePool()
{
    // A manager left behind would hand its voices back into a pool that is gone.
    jassert (managers.empty());
}

void VoiceManager::VoicePool::prepare (float sampleRate, int)
{
    // Under creationLock, so a voice created at the same moment on another thread is prepared
    // either there with the new rate or by the loop below.
    const std::lock_guard<std::mutex> lock (creationLock);
    voiceRate = sampleRate;
    releaseAllVoices();

    // Parked voices too, so that a larger count later needs no preparing on the audio thread.
    for (int i = 0; i < numCreated; ++i)
        nodes[(size_t) i].voice->prepare (sampleRate);
}

void VoiceManager::VoicePool::process (juce::AudioBuffer<float>& buffer, int startSample, int endSample)
{
    // Voices render mono and the same samples go to each of at most two channels; a mono buffer
    // gets channel 0 only.
    const int numOutputs = std::min (buffer.getNumChannels(), 2);
    std::array<VoiceNode*, maxRenderGroup> group {};
    std::array<Voice*, maxRenderGroup> groupVoices {};
    std::array<float*, maxRenderGroup> outputs {};
    for (size_t i = 0; i < outputs.size(); ++i)
        outputs[i] = scratch[i].data();

    // 1200 samples run as chunks of 512, 512 and 176, each followed by advance.
    for (int chunkStart = startSample; chunkStart < endSample; chunkStart += maxChunkSize)
    {
        const int numSamples = std::min (maxChunkSize, endSample - chunkStart);
        int count = 0;

        // Voices are added and retired in list order, as if each rendered alone.
        const auto renderGroup = [&]
        {
            renderVoices (groupVoices.data(), outputs.data(), count, numSamples);
            for (int i = 0; i < count; ++i)
            {
                // addFrom copies into a buffer flagged as cleared and drops the flag.
                for (int channel = 0; channel < numOutputs; ++channel)
                    buffer.addFrom (channel, chunkStart, outputs[(size_t) i], numSamples);

                // Retired only after its samples are mixed, so its last output is still heard.
                if (groupVoices[(size_t) i]->getState() == Voice::finished)
                    retire (group[(size_t) i]);
            }
            count = 0;
        };

        for (auto* manager : managers)
        {
            for (auto* node = manager->activeVoices.front(); node != nullptr;)
            {
                // Read before a retire can move the node to the free list.
                auto* next = node->next;
                group[(size_t) count] = node;
                groupVoices[(size_t) count] = node->voice.get();
                // A full group renders at once; a group may hold voices of more than one manager.
                if (++count == maxRenderGroup)
                    renderGroup();
                node = next;
            }
        }
        // Renders the last partial group of the chunk.
        if (count > 0)
            renderGroup();

        advance (numSamples);
    }
}

// Free and parked voices do not count.
bool VoiceManager::VoicePool::isIdle() const noexcept
{
    for (const auto* manager : managers)
        if (! manager->activeVoices.empty())
            return false;
    return true;
}

// The chunks process would take, so that whatever advances per chunk moves the same.
void VoiceManager::VoicePool::skip (int numSamples) noexcept
{
    // 1200 samples give advance (512), advance (512), advance (176), the same sequence process
    // would produce.
    for (int chunkStart = 0; chunkStart < numSamples; chunkStart += maxChunkSize)
        advance (std::min (maxChunkSize, numSamples - chunkStart));
}

void VoiceManager::VoicePool::renderVoices (Voice* const* voices, float* const* outputs, int count, int numSamples)
{
    // Each voice renders alone into its own output.
    for (int i = 0; i < count; ++i)
        voices[i]->render (outputs[i], numSamples);
}

void VoiceManager::VoicePool::advance (int)
{
}

void VoiceManager::VoicePool::requestNumberOfVoices (int count)
{
    // 0 becomes 1 and 250 becomes 100; voices are created before the store, so resize on the audio
    // thread finds every node it needs.
    count = std::clamp (count, minVoices, maxVoices);
    createVoicesUpTo (count);
    requestedNumberOfVoices.store (count, std::memory_order_release);
}

void VoiceManager::VoicePool::createVoicesUpTo (int count)
{
    const std::lock_guard<std::mutex> lock (creationLock);

    // numCreated only grows, so a smaller count creates nothing.
    for (; numCreated < count; ++numCreated)
    {
        auto voice = createVoice();
        jassert (voice != nullptr);

        // -1 means prepare has not run yet; prepare then prepares these voices itself.
        if (voiceRate != -1.0f)
            voice->prepare (voiceRate);

        nodes[(size_t) numCreated].voice = std::move (voice);
    }
}

void VoiceManager::VoicePool::requestReleaseAllVoices()
{
    releaseAllRequested.store (true, std::memory_order_release);
}

void VoiceManager::VoicePool::applyPendingChanges()
{
    applyPoolRequests();
    applyManagerChanges();
}

void VoiceManager::VoicePool::applyManagerChanges()
{
    for (auto* manager : managers)
        manager->applyPendingChanges();
}

void VoiceManager::VoicePool::applyPoolRequests()
{
    // Both requests are taken together; a count request also covers stop-all, since resize returns
    // every voice first.
    const int count = requestedNumberOfVoices.exchange (noRequest, std::memory_order_acq_rel);
    const bool releaseAll = releaseAllRequested.exchange (false, std::memory_order_acq_rel);

    if (count != noRequest)
        resize (count); // returns every voice first
    else if (releaseAll)
        releaseAllVoices();
}

void VoiceManager::VoicePool::setNumberOfVoices (int count)
{
    requestNumberOfVoices (count);
    applyPoolRequests();
}

// With 8 free and a count of 6, the last two go to the front of the parked list; a count of 10
// later takes those two back, then links new nodes from nodes[numLinked].
void VoiceManager::VoicePool::resize (int count)
{
    releaseAllVoices();

    while (freeVoices.size() > count)
    {
        auto* node = freeVoices.back();
        freeVoices.remove (node);
        parkedVoices.pushFront (node);
    }

    // Every node below the requested count was created before the request was published.
    while (freeVoices.size() < count)
    {
        auto* node = parkedVoices.front();

        if (node != nullptr)
            parkedVoices.remove (node);
        else if (numLinked < maxVoices && nodes[(size_t) numLinked].voice != nullptr)
            node = &nodes[(size_t) numLinked++];
        else
            break;

        freeVoices.pushBack (node);
    }

    // The count actually reached, which can be lower than requested when the loop broke early.
    numberOfVoices.store (freeVoices.size(), std::memory_order_relaxed);
}

void VoiceManager::VoicePool::releaseAllVoices()
{
    for (auto* manager : managers)
    {
        // The walk changes no list: held voices get the quick release, releasing ones are only
        // forgotten, and every owner is told before the splice below.
        for (auto* node = manager->activeVoices.front(); node != nullptr; node = node->next)
        {
            auto* voice = node->voice.get();

            if (voice->getState() == Voice::held)
                manager->stopVoice (voice, true);

            manager->forgetVoice (voice);
            manager->voiceFinished (voice);
        }

        while (auto* node = manager->activeVoices.front())
        {
            manager->activeVoices.remove (node);
            node->owner = nullptr;
            freeVoices.pushBack (node);
        }

        // No key counts as down afterwards, so stale keys cannot start glides or fall-backs.
        manager->heldKeys.fill (false);
    }
}

VoiceManager::Voice* VoiceManager::VoicePool::getVoice (VoiceManager& requester)
{
    bool stolen = false;
    auto* node = takeVoice (requester, stolen);
    return node != nullptr ? node->voice.get() : nullptr;
}

VoiceManager::VoiceNode* VoiceManager::VoicePool::takeVoice (VoiceManager& requester, bool& stolen)
{
    stolen = false;

    // The front is the voice free longest, since retire appends at the back.
    if (auto* node = freeVoices.front())
    {
        freeVoices.remove (node);
        node->owner = &requester;
        requester.activeVoices.pushBack (node);
        return node;
    }

    auto* victim = chooseVictim (requester);

    if (victim == nullptr)
        return nullptr;

    // The victim moves to the requester's tail before its donor, possibly the requester itself,
    // stops and forgets it.
    auto& donor = *victim->owner;
    donor.activeVoices.remove (victim);
    victim->owner = &requester;
    requester.activeVoices.pushBack (victim);

    auto* voice = victim->voice.get();

    if (voice->getState() == Voice::held)
        donor.stopVoice (voice, true);

    donor.forgetVoice (voice);
    donor.voiceFinished (voice);
    stolen = true;
    return victim;
}

VoiceManager::VoiceNode* VoiceManager::VoicePool::chooseVictim (VoiceManager& requester) const
{
    // The first pick is the requester's oldest voice, else the oldest of the first manager that
    // has one.
    auto* candidate = requester.activeVoices.front();

    for (auto* manager : managers)
        if (candidate == nullptr)
            candidate = manager->activeVoices.front();

    if (candidate == nullptr)
        return nullptr;

    // A releasing voice beats a held one; among releasing voices the quietest wins and,
    // on equal levels, the one found first.
    for (auto* manager : managers)
        for (auto* node = manager->activeVoices.front(); node != nullptr; node = node->next)
        {
            const int state = node->voice->getState();

            // From a held candidate, a releasing voice at 0.3 wins, then one at 0.1; another at
            // 0.1 does not, since only a strictly lower level replaces it.
            if ((state == Voice::releasing || state == Voice::releasingQuickly)
                && (candidate->voice->getState() == Voice::held
                    || candidate->voice->getLevel() > node->voice->getLevel()))
                candidate = node;
        }

    return candidate;
}

void VoiceManager::VoicePool::retire (VoiceNode* node)
{
    // Taken before the owner pointer is cleared.
    auto& owner = *node->owner;
    owner.activeVoices.remove (node);
    node->owner = nullptr;
    freeVoices.pushBack (node);

    owner.forgetVoice (node->voice.get());
    owner.voiceFinished (node->voice.get());
}
