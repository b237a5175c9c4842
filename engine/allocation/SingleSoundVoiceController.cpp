/*
 * Plays one channel's notes on a single device sound. Each start moves the voice into that
 * device's list and starts it with the controller's pitch bend, and a finished voice leaves
 * whatever device list it is in. The enabled switch and the pitch bend are relaxed atomics that
 * any thread may set and that the audio thread reads at the next note.
 */
#include "engine/allocation/SingleSoundVoiceController.h"

SingleSoundVoiceController::SingleSoundVoiceController (VoicePool& poolToUse, Synth404::Sound& deviceToUse)
    : VoiceManager (poolToUse, 1), device (deviceToUse)
{
}

void SingleSoundVoiceController::setPitchBend (float value)
{
    pitchBend.store (value, std::memory_order_relaxed);
}

void SingleSoundVoiceController::setEnabled (bool on)
{
    enabled.store (on, std::memory_order_relaxed);
}

bool SingleSoundVoiceController::canStart (int, int) const
{
    return isEnabled();
}

bool SingleSoundVoiceController::startVoice (Voice* voice, int note, float velocity, bool legato, int, float glideFromNote)
{
    auto* synth = dynamic_cast<Synth404*> (voice);

    // The switch is read again after canStart, because another thread may turn it off between the
    // two calls.
    if (! isEnabled() || synth == nullptr)
        return false;

    // Every held voice of this controller is on its device, so the device's list
    // answers for both.
    if (! isAnyVoiceHeld (device))
        device.resetLfoPhases();

    device.addVoice (synth); // leaves its previous device
    synth->setNote (note, glideFromNote);
    synth->start (&pitchBend, velocity, ! legato);
    return true;
}

void SingleSoundVoiceController::stopVoice (Voice* voice, bool quick)
{
    if (auto* synth = dynamic_cast<Synth404*> (voice))
        synth->release (quick);
}

void SingleSoundVoiceController::voiceFinished (Voice* voice)
{
    if (auto* synth = dynamic_cast<Synth404*> (voice))
        if (auto* sound = synth->getSound())
            sound->removeVoice (synth);
}
