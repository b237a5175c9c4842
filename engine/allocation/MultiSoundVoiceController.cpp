/*
 * Spreads the global channel's notes over the four device sounds. For each start it collects the
 * enabled devices, or only the least-loaded ones when fill applies in Revolver or Random. It picks
 * one of them by the mode, moves the voice into that device's list and starts the voice with the
 * shared pitch bend. activeCount tracks this controller's held voices per device; every start,
 * legato takeover, release and chord reassignment must keep it in step, because fill reads it.
 * Settings arrive as relaxed atomics from any thread, except the mode, which goes through a
 * counted request that applyPendingSettings takes over on the audio thread.
 */
#include "engine/allocation/MultiSoundVoiceController.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
}

MultiSoundVoiceController::MultiSoundVoiceController (VoicePool& poolToUse,
                                                      const std::array<Synth404::Sound*, numDevices>& devicesToUse,
                                                      std::uint32_t randomSeed)
    : VoiceManager (poolToUse, numDevices),
      devices (devicesToUse),
      randomState (randomSeed != 0 ? randomSeed : 1u)
{
    for (auto& flag : enabled)
        flag.store (true, relaxed);

    for (int i = 0; i < numSplitPoints; ++i)
        splitPoints[(size_t) i].store ((i * 128 + 128) / numDevices, relaxed);

    for (auto& device : noteDevice)
        device.store (0, relaxed);
}

void MultiSoundVoiceController::setPitchBend (float value)
{
    pitchBend.store (value, relaxed);
}

void MultiSoundVoiceController::requestVoiceMode (tVoiceAllocationMode newMode)
{
    constexpr std::uint32_t modeMask = (1u << modeBits) - 1u;
    auto request = requestedMode.load (relaxed);

    // The same mode as the latest request is no change; any other counts one more.
    do
    {
        // On a failed exchange, request is reloaded, so this check runs again against the newest
        // request.
        if ((request & modeMask) == (std::uint32_t) newMode)
            return;
    } while (! requestedMode.compare_exchange_weak (request, ((request >> modeBits) + 1u) << modeBits | (std::uint32_t) newMode,
                                                    std::memory_order_release, relaxed));
}

void MultiSoundVoiceController::applyPendingSettings()
{
    const auto request = requestedMode.load (std::memory_order_acquire);
    const auto changes = request >> modeBits;

    // Only the count is compared, so requests that lead back to the mode in effect still reset the
    // revolver.
    if (changes == appliedModeChanges)
        return;

    appliedModeChanges = changes;
    mode.store ((tVoiceAllocationMode) (request & ((1u << modeBits) - 1u)), relaxed);
    // The revolver restarts at device index 0.
    revolverPosition = 0;
}

void MultiSoundVoiceController::setDirection (bool down)
{
    directionDown.store (down, relaxed);
}

void MultiSoundVoiceController::setFill (bool on)
{
    fill.store (on, relaxed);
}

void MultiSoundVoiceController::setDeviceEnabled (int device, bool on)
{
    if (device >= 0 && device < numDevices)
        enabled[(size_t) device].store (on, relaxed);
}

void MultiSoundVoiceController::setSplitPoint (int index, int note)
{
    if (index >= 0 && index < numSplitPoints)
        splitPoints[(size_t) index].store (note, relaxed);
}

int MultiSoundVoiceController::getSplitPoint (int index) const
{
    return index >= 0 && index < numSplitPoints ? splitPoints[(size_t) index].load (relaxed) : 0;
}

int MultiSoundVoiceController::getNoteDevice (int note) const
{
    return note >= 0 && note < numNotes ? noteDevice[(size_t) note].load (relaxed) : 0;
}

int MultiSoundVoiceController::getNumVoiceSlots() const
{
    return getVoiceMode() == tVoiceAllocationMode::Unison ? numDevices : 1;
}

int MultiSoundVoiceController::deviceIndexOf (const Synth404::Sound* sound) const
{
    if (sound == nullptr)
        return -1;

    const auto found = std::find (devices.begin(), devices.end(), sound);
    return found != devices.end() ? (int) (found - devices.begin()) : -1;
}

int MultiSoundVoiceController::splitDevice (int note) const
{
    // Split points are checked in index order, and the first one above the note wins. With points
    // 32, 64 and 96, note 40 gives device 1 and note 100 gives device 3.
    for (int i = 0; i < numSplitPoints; ++i)
        if (splitPoints[(size_t) i].load (relaxed) > note)
            return i;

    return numDevices - 1;
}

bool MultiSoundVoiceController::canStart (int note, int slot) const
{
    switch (getVoiceMode())
    {
        // In Unison the slot names the device. The remaining modes accept a note while any device
        // is enabled.
        case tVoiceAllocationMode::Unison: return slot < numDevices && isEnabled (slot);
        case tVoiceAllocationMode::Split: return isEnabled (splitDevice (note));
        case tVoiceAllocationMode::Revolver:
        case tVoiceAllocationMode::Random:
        case tVoiceAllocationMode::ChordBlow:
        case tVoiceAllocationMode::ChordGrow: break;
    }

    for (int device = 0; device < numDevices; ++device)
        if (isEnabled (device))
            return true;

    return false;
}

int MultiSoundVoiceController::collectCandidates()
{
    const auto currentMode = getVoiceMode();
    // Fill narrows the choice only in the modes that rotate or draw among devices.
    const bool fewestOnly = fill.load (relaxed)
                         && (currentMode == tVoiceAllocationMode::Revolver || currentMode == tVoiceAllocationMode::Random);
    int fewest = 0;

    if (fewestOnly)
    {
        // The minimum is taken over enabled devices only. With none enabled, no candidate is
        // collected and startVoice refuses the note.
        fewest = std::numeric_limits<int>::max();

        for (int device = 0; device < numDevices; ++device)
            if (isEnabled (device))
                fewest = std::min (fewest, activeCount[(size_t) device]);
    }

    int count = 0;

    // Example: enabled devices 0, 1 and 3 holding 2, 1 and 1 voices, with fill in Revolver, give
    // the candidates 1 and 3.
    for (int device = 0; device < numDevices; ++device)
        if (isEnabled (device) && (! fewestOnly || activeCount[(size_t) device] == fewest))
            candidates[(size_t) count++] = device;

    return count;
}

std::uint32_t MultiSoundVoiceController::stepRandom()
{
    const auto bit = [this] (int index) { return (randomState >> index) & 1u; };
    // The state shifts left and feeds the xor of bits 31, 29, 18 and 7 into bit 0.
    randomState = (randomState << 1) | (bit (31) ^ bit (29) ^ bit (18) ^ bit (7));
    return randomState;
}

int MultiSoundVoiceController::chooseDevice (int note, int slot, int numCandidates)
{
    const bool down = directionDown.load (relaxed);

    switch (getVoiceMode())
    {
        case tVoiceAllocationMode::Unison:
            return slot < numDevices && isEnabled (slot) ? slot : -1;

        case tVoiceAllocationMode::Split:
        {
            const int device = splitDevice (note);
            return isEnabled (device) ? device : -1;
        }

        case tVoiceAllocationMode::Revolver:
        {
            const auto isCandidate = [this, numCandidates] (int device)
            {
                return std::find (candidates.begin(), candidates.begin() + numCandidates, device)
                    != candidates.begin() + numCandidates;
            };

            // Ends within four steps, as there is a candidate.
            int device = 0;

            do
            {
                device = (int) revolverPosition;
                // revolverPosition is unsigned, so stepping down from 0 wraps to 2^32 - 1. Since
                // 2^32 is a multiple of 4, the remainder is 3.
                revolverPosition = (down ? revolverPosition - 1u : revolverPosition + 1u) % (unsigned) numDevices;
            } while (! isCandidate (device));

            return device;
        }

        case tVoiceAllocationMode::Random:
            for (int step = 0; step < 4; ++step)
                stepRandom();

            // Four steps are taken per note, and the state modulo the candidate count picks one:
            // with three candidates, a state of 10 picks candidates[1].
            return candidates[(size_t) (randomState % (std::uint32_t) numCandidates)];

        case tVoiceAllocationMode::ChordBlow: return chooseChordDevice (note, numCandidates, true);
        case tVoiceAllocationMode::ChordGrow: return chooseChordDevice (note, numCandidates, false);
    }

    return -1;
}

int MultiSoundVoiceController::chooseChordDevice (int note, int numCandidates, bool blow)
{
    const bool down = directionDown.load (relaxed);
    const auto candidateAt = [this, down, numCandidates] (int k)
    {
        // A k past the last candidate stays on the last one. Down reads the candidates from the
        // top.
        k = std::min (k, numCandidates - 1);
        return candidates[(size_t) (down ? numCandidates - k - 1 : k)];
    };

    // Blow: the lowest keys form the first groups; the first `extra` devices take one
    // key more than the rest. Grow: the keys deal round the devices.
    const int numHeld = countHeldKeys();
    // Blow example: 5 held keys and 2 candidates give perDevice 2, extra 1 and a starting quota of
    // 3. The first candidate takes 3 keys; when k reaches 1 the quota drops to 2 for the second.
    // With extra 0 the quota drops at the very first key.
    const int perDevice = numHeld / numCandidates;
    const int extra = numHeld % numCandidates;
    int quota = perDevice + 1;
    bool quotaDropped = false;
    int k = 0;
    int inGroup = 0;
    // A note that is not among the held keys goes to the first candidate in the current direction.
    int chosen = candidateAt (0);

    for (int key = 0; key < numNotes; ++key)
    {
        if (! isKeyHeld (key))
            continue;

        const int device = candidateAt (k);

        // The note being started is not moved here; its device is returned. Every other held key
        // is moved to its group's device.
        if (key == note)
            chosen = device;
        else
            reassignHeldNote (key, device);

        if (! blow)
        {
            k = (k + 1) % numCandidates;
            continue;
        }

        if (k == extra && ! quotaDropped)
        {
            quota = perDevice;
            quotaDropped = true;
        }

        if (++inGroup >= quota)
        {
            ++k;
            inGroup = 0;
        }
    }

    return chosen;
}

void MultiSoundVoiceController::reassignHeldNote (int note, int device)
{
    auto* target = devices[(size_t) device];

    forEachActiveVoice ([&] (Voice& voice)
    {
        auto* synth = dynamic_cast<Synth404*> (&voice);

        // Only held voices move, so releasing voices finish on their old device. A voice already
        // on the target device leaves the counts alone.
        if (synth == nullptr || voice.note != note || voice.getState() != Voice::held || synth->getSound() == target)
            return;

        if (const int from = deviceIndexOf (synth->getSound()); from >= 0)
            --activeCount[(size_t) from];

        ++activeCount[(size_t) device];
        target->addVoice (synth); // leaves the old device; envelope and pitch run on
        noteDevice[(size_t) note].store (device, relaxed);
    });
}

bool MultiSoundVoiceController::startVoice (Voice* voice, int note, float velocity, bool legato, int slot, float glideFromNote)
{
    auto* synth = dynamic_cast<Synth404*> (voice);

    if (synth == nullptr)
        return false;

    const int numCandidates = collectCandidates();

    if (numCandidates == 0)
        return false;

    const int device = chooseDevice (note, slot, numCandidates);

    if (device < 0)
        return false;

    auto& target = *devices[(size_t) device];

    // A device that starts from silence starts its LFOs from the same point every time.
    if (! isAnyVoiceHeld (target))
        target.resetLfoPhases();

    // A legato start takes over a held voice, so its count moves with it. A voice on no
    // device counts nowhere.
    if (legato && synth->getState() == Voice::held)
        if (const int from = deviceIndexOf (synth->getSound()); from >= 0)
            --activeCount[(size_t) from];

    // The voice joins the device list first, then the count and the keyboard-colour entry follow.
    target.addVoice (synth);
    ++activeCount[(size_t) device];
    noteDevice[(size_t) note].store (device, relaxed);

    synth->start (&pitchBend, velocity, ! legato);
    synth->setNote (note, glideFromNote);
    return true;
}

void MultiSoundVoiceController::stopVoice (Voice* voice, bool quick)
{
    auto* synth = dynamic_cast<Synth404*> (voice);

    if (synth == nullptr)
        return;

    // Only a held voice is counted, so releasing a voice twice, or a voice already releasing,
    // takes nothing more off.
    if (const int device = deviceIndexOf (synth->getSound()); device >= 0 && synth->getState() == Voice::held)
        --activeCount[(size_t) device];

    synth->release (quick);
}

void MultiSoundVoiceController::voiceFinished (Voice* voice)
{
    // The device list is found through the voice's own sound, so the voice leaves whichever device
    // it ended on.
    if (auto* synth = dynamic_cast<Synth404*> (voice))
        if (auto* sound = synth->getSound())
            sound->removeVoice (synth);
}
