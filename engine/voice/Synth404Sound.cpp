/*
 * Keeps one set of sound parameters for a list of Synth404 voices and pushes them to those voices.
 * Each setter stores its value in an atomic and sets that parameter's bit in pendingUpdates.
 * applyPendingUpdates clears the mask in one step and re-sends every flagged value to every voice.
 * Voices form an intrusive doubly linked list (firstVoice, lastVoice, previousInSound,
 * nextInSound) that addVoice and removeVoice maintain. The Sound also carries two LFO phases,
 * advanced per block, and a summary of the voices' glide, hold and level for readers that only
 * poll.
 */
#include "engine/voice/Synth404.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
} // namespace

Synth404::Sound::Sound() = default;

Synth404::Sound::~Sound()
{
    // removeVoice unlinks the head and sets firstVoice to the next voice, so this loop ends when
    // the list is empty and leaves no voice pointing at the destroyed Sound.
    while (firstVoice != nullptr)
        removeVoice (firstVoice);
}

//==============================================================================
void Synth404::Sound::markPending (Update update) noexcept
{
    // Release: the audio thread that takes the bit also sees the stored value.
    pendingUpdates.fetch_or (1u << update, std::memory_order_release);
}

void Synth404::Sound::store (std::atomic<float>& field, float value, Update update) noexcept
{
    // A NaN or infinite value is dropped without marking its bit, so the voices keep the last
    // finite value.
    if (! std::isfinite (value))
        return;
    field.store (value, relaxed);
    markPending (update);
}

void Synth404::Sound::setGlide (float seconds)        { store (glide, seconds, glideUpdate); }
void Synth404::Sound::setTune (float semitones)       { store (tune, semitones, tuneUpdate); }
void Synth404::Sound::setPulseWidth (float width)     { store (pulseWidth, width, pulseWidthUpdate); }
void Synth404::Sound::setLfo1Level (float level)      { store (lfo1Level, level, lfo1LevelUpdate); }
// The cutoff base and emphasis updates both pass frequency and emphasis together, so either bit
// delivers the current pair.
void Synth404::Sound::setFrequency (float value)      { store (frequency, value, cutoffBaseUpdate); }
void Synth404::Sound::setEnvelope (float amount)      { store (envelope, amount, envelopeUpdate); }
void Synth404::Sound::setLfo2Level (float level)      { store (lfo2Level, level, lfo2LevelUpdate); }
void Synth404::Sound::setEmphasis (float value)       { store (emphasis, value, emphasisUpdate); }
void Synth404::Sound::setAccent (float value)         { store (accent, value, accentUpdate); }
void Synth404::Sound::setAttack (float seconds)       { store (attack, seconds, attackUpdate); }
// Decay and sustain share one bit, and applying it sends both values.
void Synth404::Sound::setDecay (float value)          { store (decay, value, decaySustainUpdate); }
void Synth404::Sound::setSustain (float value)        { store (sustain, value, decaySustainUpdate); }
void Synth404::Sound::setRelease (float seconds)      { store (release, seconds, releaseUpdate); }
void Synth404::Sound::setDrive (float value)          { store (drive, value, driveUpdate); }

// Mode setters take enum values unchecked; they only store and mark.
void Synth404::Sound::setOscillatorMode (tOscillatorMode mode)
{
    oscillatorMode.store (mode, relaxed);
    markPending (oscillatorModeUpdate);
}

void Synth404::Sound::setOscillatorModulationMode (tOscillatorModulationMode mode)
{
    modulationMode.store (mode, relaxed);
    markPending (modulationModeUpdate);
}

void Synth404::Sound::setTracking (tTrackingMode mode)
{
    tracking.store (mode, relaxed);
    markPending (trackingUpdate);
}

void Synth404::Sound::setLfo1Rate (float hz) { setLfoRate (lfo1Increment, hz); }
void Synth404::Sound::setLfo2Rate (float hz) { setLfoRate (lfo2Increment, hz); }

void Synth404::Sound::setLfoRate (std::atomic<float>& increment, float hz) noexcept
{
    if (! std::isfinite (hz))
        return;
    // One cycle is a phase distance of 2. Held to the float range; the phase wrap
    // copes with any finite step.
    constexpr double largest = std::numeric_limits<float>::max();
    // The increment is computed from the sample rate at call time, so setLfoRate must run again
    // after setSampleRate for the rate to follow. Example: 2 Hz at 48000 gives 4 / 48000 ≈ 8.33e-5
    // per sample, a full cycle of 2 in 24000 samples.
    const double step = 2.0 * hz / sampleRate.load (relaxed);
    increment.store ((float) std::clamp (step, -largest, largest), relaxed);
}

void Synth404::Sound::setSampleRate (float voiceRate)
{
    // Zero, negative and non-finite rates are ignored, which keeps them out of the divisor in
    // setLfoRate.
    if (voiceRate > 0.0f && std::isfinite (voiceRate))
        sampleRate.store (voiceRate, relaxed);
}

//==============================================================================
void Synth404::Sound::applyUpdate (Synth404& voice, Update update) const noexcept
{
    switch (update)
    {
        case glideUpdate:          voice.updateGlide (glide.load (relaxed)); break;
        case tuneUpdate:           voice.updateTune (tune.load (relaxed)); break;
        case pulseWidthUpdate:     voice.updatePulseWidth (pulseWidth.load (relaxed)); break;
        case oscillatorModeUpdate: voice.updateOscillatorMode (oscillatorMode.load (relaxed)); break;
        case modulationModeUpdate: voice.updateModulationMode (modulationMode.load (relaxed)); break;
        case lfo1LevelUpdate:      voice.updateLfo1Level (lfo1Level.load (relaxed)); break;
        case lfo2LevelUpdate:      voice.updateLfo2Level (lfo2Level.load (relaxed)); break;
        case cutoffBaseUpdate:     voice.updateCutoffBase (frequency.load (relaxed), emphasis.load (relaxed)); break;
        case emphasisUpdate:       voice.updateEmphasis (frequency.load (relaxed), emphasis.load (relaxed)); break;
        case trackingUpdate:       voice.updateTracking (tracking.load (relaxed)); break;
        case envelopeUpdate:       voice.updateEnvelope (envelope.load (relaxed)); break;
        case accentUpdate:         voice.updateAccent (accent.load (relaxed)); break;
        case attackUpdate:         voice.updateAttack (attack.load (relaxed)); break;
        case decaySustainUpdate:   voice.updateDecaySustain (decay.load (relaxed), sustain.load (relaxed)); break;
        case releaseUpdate:        voice.updateRelease (release.load (relaxed)); break;
        case driveUpdate:          voice.updateDrive (drive.load (relaxed)); break;
        case numUpdates:           break;
    }
}

void Synth404::Sound::applyPendingUpdates() noexcept
{
    // One exchange takes and clears every bit at once. A bit set after it waits for the next call,
    // and acquire pairs with markPending's release so the loaded values are at least as new as the
    // bits.
    const auto pending = pendingUpdates.exchange (0, std::memory_order_acquire);
    if (pending == 0)
        return;

    // Every voice receives every flagged update, walking backwards from the most recently added
    // voice.
    for (auto* voice = lastVoice; voice != nullptr; voice = voice->previousInSound)
        for (unsigned update = 0; update < numUpdates; ++update)
            if ((pending & (1u << update)) != 0)
                applyUpdate (*voice, (Update) update);
}

void Synth404::Sound::addVoice (Synth404* voice) noexcept
{
    if (voice == nullptr)
        return;
    // A voice belongs to at most one Sound; adding it here first unlinks it from any other.
    if (voice->sound != nullptr)
        voice->sound->removeVoice (voice);

    voice->sound = this;
    voice->previousInSound = lastVoice;
    voice->nextInSound = nullptr;
    (lastVoice != nullptr ? lastVoice->nextInSound : firstVoice) = voice;
    lastVoice = voice;
    ++numVoices;

    // A newly added voice gets every current value, not only the pending ones, so it starts fully
    // in step with the Sound.
    for (unsigned update = 0; update < numUpdates; ++update)
        applyUpdate (*voice, (Update) update);
}

void Synth404::Sound::removeVoice (Synth404* voice) noexcept
{
    // Voices of another Sound, or of none, are ignored, so numVoices counts only this list's
    // members.
    if (voice == nullptr || voice->sound != this)
        return;

    (voice->previousInSound != nullptr ? voice->previousInSound->nextInSound : firstVoice) = voice->nextInSound;
    (voice->nextInSound != nullptr ? voice->nextInSound->previousInSound : lastVoice) = voice->previousInSound;
    voice->sound = nullptr;
    voice->previousInSound = nullptr;
    voice->nextInSound = nullptr;
    --numVoices;
}

Synth404* Synth404::Sound::getVoice (int index) const noexcept
{
    // A negative index, or one past the end, returns nullptr. With three voices, index 2 returns
    // the third.
    auto* voice = index >= 0 ? firstVoice : nullptr;
    for (; voice != nullptr && index > 0; --index)
        voice = voice->nextInSound;
    return voice;
}

//==============================================================================
void Synth404::Sound::resetLfoPhases() noexcept
{
    // Both phases restart at 0.5, inside the [-1, 1] range that advanceLfos keeps.
    lfo1Phase.store (0.5f, relaxed);
    lfo2Phase.store (0.5f, relaxed);
}

void Synth404::Sound::advanceLfos (int numSamples) noexcept
{
    for (auto [phase, increment] : { std::pair { &lfo1Phase, &lfo1Increment }, std::pair { &lfo2Phase, &lfo2Increment } })
    {
        // The step is summed in double so a long block times a small increment loses little, and
        // the clamp keeps the stored phase in [-1, 1].
        const double moved = phase->load (relaxed) + (double) numSamples * increment->load (relaxed);
        phase->store ((float) std::clamp (wrapLfoPhase (moved), -1.0, 1.0), relaxed);
    }
}

float Synth404::Sound::getLfoPhase (bool lfo2) const noexcept
{
    return (lfo2 ? lfo2Phase : lfo1Phase).load (relaxed);
}

float Synth404::Sound::getLfoIncrement (bool lfo2) const noexcept
{
    return (lfo2 ? lfo2Increment : lfo1Increment).load (relaxed);
}

void Synth404::Sound::publishVoiceSummary() noexcept
{
    // The flags are ORed and the level is the maximum over all voices. An empty list publishes
    // false, false and 0.
    bool gliding = false;
    bool held = false;
    float level = 0.0f;
    for (auto* voice = firstVoice; voice != nullptr; voice = voice->nextInSound)
    {
        gliding = gliding || voice->isGliding();
        held = held || voice->getState() == VoiceManager::Voice::held;
        level = std::max (level, voice->getLevelFollower());
    }
    // Each value is stored separately with relaxed order, so a reader may see one voice summary's
    // flag beside another summary's level.
    anyVoiceGliding.store (gliding, relaxed);
    anyVoiceHeld.store (held, relaxed);
    maxVoiceLevel.store (level, relaxed);
}

//==============================================================================
bool Synth404::Sound::isAnyVoiceGliding() const noexcept
{
    return anyVoiceGliding.load (relaxed);
}

bool Synth404::Sound::isAnyVoiceHeld() const noexcept
{
    return anyVoiceHeld.load (relaxed);
}

float Synth404::Sound::getLfoDisplayValue (bool lfo2) const noexcept
{
    const double phase = getLfoPhase (lfo2);
    // The distance is the phase travelled in 0.1 s. At 2 Hz and 48000 Hz it is 8.33e-5 × 48000 ×
    // 0.1 = 0.4.
    const double distance = (double) getLfoIncrement (lfo2) * sampleRate.load (relaxed) * 0.1;

    // The triangle wraps t into [-1, 1) with period 2; A is the integral of its
    // magnitude, so the mean over the last 0.1 s is exact for any rate.
    const auto wrap = [] (double t) { return t - 2.0 * std::floor ((t + 1.0) / 2.0); };
    // Each unit of x adds 0.5 to the area. Example: phase 0.5 and distance 0.4 give (0.125 −
    // 0.005) / 0.4 = 0.3, the mean of |t| over [0.1, 0.5]. A negative distance works too, since
    // numerator and divisor change sign together.
    const auto integral = [&wrap] (double x)
    {
        const double y = wrap (x);
        return 0.5 * std::floor (x) + (y >= 0.0 ? 0.5 * y * y : 0.5 * (1.0 - y * y));
    };

    // A window too short to resolve reads the triangle where it stands.
    if (std::abs (distance) < 1.0e-6)
        return (float) std::abs (wrap (phase));

    const double mean = (integral (phase) - integral (phase - distance)) / distance;
    return (float) std::clamp (mean, 0.0, 1.0);
}

float Synth404::Sound::getMaxVoiceLevel() const noexcept
{
    // Maps a level of 0.1…1.0 onto 0…1, with anything below 0.1 reading 0. Example: 0.55 gives
    // 0.45 × 1.1111112 ≈ 0.5, and 1.0 gives about 1.
    const float aboveFloor = maxVoiceLevel.load (relaxed) - 0.1f;
    return aboveFloor < 0.0f ? 0.0f : aboveFloor * 1.1111112f;
}
