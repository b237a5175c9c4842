/*
 * Keeps the note side of voice allocation for one manager: held keys, the sustain pedal,
 * highest-note monophonic playing with legato fall-back, and a per-slot record of the voice each
 * slot last started. noteOn marks the key and calls startInSlot for each slot. In monophonic mode
 * startInSlot re-pitches a sounding voice of that slot; otherwise it borrows one from the pool.
 * noteOff and pedal release pass held voices to releaseOrFallBack. Voices reach or leave the
 * active list only through VoiceList splices, and subclasses decide through startVoice, stopVoice
 * and canStart what a start or stop does.
 */
#include "engine/allocation/VoicePool.h"

#include <algorithm>

// Appends at the tail, so the active list stays oldest first; the node's old links are
// overwritten, so it must not still be in another list.
void VoiceManager::VoiceList::pushBack (VoiceNode* node)
{
    node->previous = tail;
    node->next = nullptr;

    if (tail != nullptr)
        tail->next = node;
    else
        head = node;

    tail = node;
    ++count;
}

// Inserts at the head; the pool parks voices this way and takes them back from the front, so the
// voice parked last returns first.
void VoiceManager::VoiceList::pushFront (VoiceNode* node)
{
    node->previous = nullptr;
    node->next = head;

    if (head != nullptr)
        head->previous = node;
    else
        tail = node;

    head = node;
    ++count;
}

// The node must be in this list; head, tail and lone nodes are all handled, and the cleared links
// let a later push start clean.
void VoiceManager::VoiceList::remove (VoiceNode* node)
{
    if (node->previous != nullptr)
        node->previous->next = node->next;
    else
        head = node->next;

    if (node->next != nullptr)
        node->next->previous = node->previous;
    else
        tail = node->previous;

    node->previous = nullptr;
    node->next = nullptr;
    --count;
}

// numSlots is at least 1, so slot 0 always exists; both arrays start as null pointers.
VoiceManager::VoiceManager (VoicePool& poolToUse, int numSlotsToUse)
    : pool (poolToUse),
      numSlots (std::max (1, numSlotsToUse)),
      slotVoices (std::make_unique<Voice*[]> ((size_t) numSlots)),
      slotKept (std::make_unique<Voice*[]> ((size_t) numSlots))
{
    pool.managers.push_back (this);
}

// Splices voices to the free list one at a time, then unregisters so the pool no longer renders or
// steals from this manager.
VoiceManager::~VoiceManager()
{
    while (auto* node = activeVoices.front())
    {
        activeVoices.remove (node);
        node->owner = nullptr;
        pool.freeVoices.pushBack (node);
    }

    pool.managers.erase (std::remove (pool.managers.begin(), pool.managers.end(), this), pool.managers.end());
}

bool VoiceManager::isKeyHeld (int note) const
{
    // Out-of-range notes, such as the -1 of a voice that never played, read as not held.
    return note >= 0 && note < numNotes && heldKeys[(size_t) note];
}

int VoiceManager::getHighestHeldKey() const
{
    // Scans downward, so the first hit is the highest key.
    for (int note = numNotes - 1; note >= 0; --note)
        if (heldKeys[(size_t) note])
            return note;

    return -1;
}

int VoiceManager::countHeldKeys() const
{
    return (int) std::count (heldKeys.begin(), heldKeys.end(), true);
}

int VoiceManager::getNumVoiceSlots() const
{
    // A subclass may return more; every loop caps it at numSlots.
    return 1;
}

bool VoiceManager::canStart (int, int) const
{
    return true;
}

void VoiceManager::applyPendingSettings()
{
}

void VoiceManager::noteOn (int note, float velocity)
{
    // A second note-on for a key already down is ignored, so one key never starts twice without a
    // note-off between.
    if (note < 0 || note >= numNotes || heldKeys[(size_t) note])
        return;

    heldKeys[(size_t) note] = true;

    // Highest-note priority: a lower key is only recorded, for when the top key goes up.
    if (monophonic && getHighestHeldKey() > note)
        return;

    // A detached note starts at its own pitch; only a key that is still held glides.
    const int glideSource = countHeldKeys() > 1 ? lastNote : -1;
    lastNote = note;

    for (int slot = 0; slot < std::min (getNumVoiceSlots(), numSlots); ++slot)
    {
        const auto* slotVoice = slotVoices[(size_t) slot];
        // Each slot glides from the current pitch of its last voice, which may be mid-glide, and
        // not from lastNote: keys 60 then 64 give glideSource 60, but if slot 0's voice is at 62.0
        // the glide starts at 62.0; -1 means no glide.
        const float glideFrom = slotVoice != nullptr && glideSource != -1 ? slotVoice->getPitch()
                                                                            : (float) glideSource;
        startInSlot (slot, note, velocity, glideFrom);
    }
}

void VoiceManager::startInSlot (int slot, int note, float velocity, float glideFromNote)
{
    // A held or releasing voice of this slot restarts legato at the new note, so no new attack is
    // heard; the oldest match wins.
    if (monophonic)
    {
        for (auto* node = activeVoices.front(); node != nullptr; node = node->next)
        {
            auto* voice = node->voice.get();
            const int state = voice->getState();

            if ((state == Voice::held || state == Voice::releasing) && voice->slot == slot
                && startVoice (voice, note, velocity, true, slot, glideFromNote))
            {
                voice->note = note;
                slotVoices[(size_t) slot] = voice;
                return;
            }
        }
    }

    // Checked before takeVoice, so no voice is borrowed or stolen only to be refused.
    if (! canStart (note, slot))
        return;

    bool stolen = false;
    // takeVoice has already put the node on activeVoices, which is why a refusal must take it off
    // again below.
    auto* node = pool.takeVoice (*this, stolen);

    if (node == nullptr)
        return;

    auto* voice = node->voice.get();

    // A stolen voice that still sounds carries on from its level and filter state, as a
    // legato start does: restarting it from silence would cut it off with a click.
    const bool carryOn = stolen && voice->getState() != Voice::finished;

    if (startVoice (voice, note, velocity, carryOn, slot, glideFromNote))
    {
        voice->note = note;
        voice->slot = slot;
        slotVoices[(size_t) slot] = voice;
        return;
    }

    // Refused: the node goes back to the free list's end with its owner cleared, so it no longer
    // renders for this manager.
    activeVoices.remove (node);
    node->owner = nullptr;
    pool.freeVoices.pushBack (node);
}

void VoiceManager::noteOff (int note)
{
    if (note < 0 || note >= numNotes)
        return;

    heldKeys[(size_t) note] = false;

    // With the pedal down only the key flag drops; setSustainPedal releases the voice when the
    // pedal goes up.
    if (sustainPedal)
        return;

    // Legato starts and releases change no list, so the walk is safe.
    for (auto* node = activeVoices.front(); node != nullptr; node = node->next)
        if (node->voice->note == note && node->voice->getState() == Voice::held)
            releaseOrFallBack (*node->voice, false);
}

void VoiceManager::setSustainPedal (bool down)
{
    sustainPedal = down;

    if (down)
        return;

    // Pedal up releases each held voice whose key is no longer down; voices of keys still pressed
    // keep sounding.
    for (auto* node = activeVoices.front(); node != nullptr; node = node->next)
        if (! isKeyHeld (node->voice->note) && node->voice->getState() == Voice::held)
            releaseOrFallBack (*node->voice, true);
}

// With keys 60 and 64 held and 64 sounding, releasing 64 scans 63, 62, 61, finds 60 and re-pitches
// the voice legato to 60.
void VoiceManager::releaseOrFallBack (Voice& voice, bool fromPedal)
{
    if (! monophonic)
    {
        stopVoice (&voice, false);
        return;
    }

    const int releasedNote = voice.note;
    int lower = releasedNote - 1;

    // Only lower keys are searched: under highest-note priority the sounding note is the highest
    // held one.
    while (lower >= 0 && ! heldKeys[(size_t) lower])
        --lower;

    if (lower >= 0)
    {
        const int slot = voice.slot;
        const bool slotInRange = slot >= 0 && slot < numSlots;

        // After the pedal, the glide source is -1, so the voice starts straight at the lower key,
        // and lastNote and slotVoices stay as they are.
        if (fromPedal)
        {
            // The voice keeps its own slot: slot 0 would move every unison voice to the
            // first device.
            if (startVoice (&voice, lower, 0.0f, true, slot, -1.0f))
            {
                voice.note = lower;
                return;
            }
        }
        else
        {
            const auto* slotVoice = slotInRange ? slotVoices[(size_t) slot] : nullptr;
            const float glideFrom = slotVoice != nullptr ? slotVoice->getPitch() : (float) releasedNote;

            if (startVoice (&voice, lower, 0.0f, true, slot, glideFrom))
            {
                voice.note = lower;

                // lastNote follows only when the released key was the last one played, so the next
                // noteOn glides from the note now sounding.
                if (lastNote == releasedNote)
                    lastNote = lower;

                if (slotInRange)
                    slotVoices[(size_t) slot] = &voice;

                return;
            }
        }
    }

    // Reached when no lower key is held or startVoice refused the fall-back.
    stopVoice (&voice, false);
}

// Only the flag changes; voices already sounding stay until reduceToSingleNote.
void VoiceManager::setMonophonic (bool on)
{
    monophonic = on;
}

void VoiceManager::reduceToSingleNote()
{
    int kept = getHighestHeldKey();

    // With no key down, the highest note among sounding voices is kept, so a switch during release
    // tails leaves one tail.
    if (kept < 0)
        forEachActiveVoice ([&kept] (const Voice& voice) { kept = std::max (kept, voice.note); });

    if (kept < 0)
        return;

    const int slots = std::min (getNumVoiceSlots(), numSlots);
    std::fill (slotKept.get(), slotKept.get() + numSlots, nullptr);

    // Per slot, the oldest held voice of the kept note survives, or failing that its
    // oldest releasing one: a fading tail must not outlive the key that is down.
    for (const bool heldPass : { true, false })
        for (auto* node = activeVoices.front(); node != nullptr; node = node->next)
        {
            auto* voice = node->voice.get();

            if (voice->note == kept && voice->slot < slots
                && (voice->getState() == Voice::held) == heldPass && slotKept[(size_t) voice->slot] == nullptr)
                slotKept[(size_t) voice->slot] = voice;
        }

    // Other notes, and surplus voices of the kept note in a slot, get the quick release.
    for (auto* node = activeVoices.front(); node != nullptr; node = node->next)
    {
        auto* voice = node->voice.get();

        // A slot beyond the current count is left from Unison and keeps sounding.
        const bool keep = voice->note == kept
                       && (voice->slot >= slots || slotKept[(size_t) voice->slot] == voice);

        if (! keep)
            stopVoice (voice, true);
    }
}

void VoiceManager::requestMonophonic (bool on)
{
    // Paired with the exchange in applyPendingChanges; a later request overwrites an earlier one
    // that has not yet been applied.
    requestedMonophonic.store (on ? 1 : 0, std::memory_order_release);
}

void VoiceManager::applyPendingChanges()
{
    applyPendingSettings();

    // Reading and clearing in one step means a request stored meanwhile is not lost.
    const int request = requestedMonophonic.exchange (noRequest, std::memory_order_acq_rel);

    if (request == noRequest)
        return;

    setMonophonic (request != 0);

    // Switching off only clears the flag; switching on also reduces to one note.
    if (monophonic)
        reduceToSingleNote();
}

// Stops a later glide from reading the pitch of a voice that now belongs to another note or lies
// free.
void VoiceManager::forgetVoice (const Voice* voice)
{
    for (int slot = 0; slot < numSlots; ++slot)
        if (slotVoices[(size_t) slot] == voice)
            slotVoices[(size_t) slot] = nullptr;
}
