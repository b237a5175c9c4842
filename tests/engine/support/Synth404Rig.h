#pragma once

// Four devices, a pool of real voices and the five controllers, wired as the engine
// wires them, for the allocation and threading tests.

#include "engine/allocation/MultiSoundVoiceController.h"
#include "engine/allocation/SingleSoundVoiceController.h"
#include "engine/allocation/VoicePool.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace rig
{

class Synth404Pool : public VoiceManager::VoicePool
{
public:
    std::array<Synth404::Sound, 4>* sounds = nullptr;

protected:
    std::unique_ptr<VoiceManager::Voice> createVoice() override { return std::make_unique<Synth404>(); }

    // What the engine's pool does after each chunk.
    void advance (int numSamples) override
    {
        for (auto& sound : *sounds)
        {
            sound.advanceLfos (numSamples);
            sound.publishVoiceSummary();
        }
    }
};

using Mode = MultiSoundVoiceController::tVoiceAllocationMode;

struct Synth404Rig
{
    static constexpr float voiceRate = 88200.0f;

    explicit Synth404Rig (int numVoices, std::uint32_t seed = 1)
        : multi (pool, { &sounds[0], &sounds[1], &sounds[2], &sounds[3] }, seed)
    {
        pool.sounds = &sounds;
        for (auto& sound : sounds)
        {
            sound.setSampleRate (voiceRate);
            sound.setRelease (0.001f);
        }
        pool.setNumberOfVoices (numVoices);
        pool.prepare (voiceRate, 2);
        applySoundUpdates();
    }

    void applySoundUpdates()
    {
        for (auto& sound : sounds)
            sound.applyPendingUpdates();
    }

    // The mode takes effect as the audio thread would apply it.
    void setMode (Mode mode)
    {
        multi.requestVoiceMode (mode);
        pool.applyPendingChanges();
    }

    int deviceNumberOf (const Synth404* voice) const
    {
        for (int d = 0; d < 4; ++d)
            if (voice->getSound() == &sounds[(size_t) d])
                return d + 1;
        return 0;
    }

    // Device numbers (1..4) of the manager's held voices of the note, ascending.
    std::vector<int> devicesPlaying (const VoiceManager& manager, int note) const
    {
        std::vector<int> found;
        manager.forEachActiveVoice ([&] (const VoiceManager::Voice& v)
        {
            if (v.note == note && v.getState() == VoiceManager::Voice::held)
                found.push_back (deviceNumberOf (static_cast<const Synth404*> (&v)));
        });
        std::sort (found.begin(), found.end());
        return found;
    }

    std::vector<int> devicesPlaying (int note) const { return devicesPlaying (multi, note); }

    // The one held voice of the note.
    Synth404* voiceOf (int note) const
    {
        Synth404* found = nullptr;
        multi.forEachActiveVoice ([&] (VoiceManager::Voice& v)
        {
            if (v.note == note && v.getState() == VoiceManager::Voice::held)
                found = static_cast<Synth404*> (&v);
        });
        return found;
    }

    void render (int numSamples)
    {
        buffer.setSize (2, numSamples, false, false, true);
        buffer.clear();
        pool.process (buffer, 0, numSamples);
    }

    // Declared in the engine's order, so that they go in reverse.
    std::array<Synth404::Sound, 4> sounds;
    Synth404Pool pool;
    MultiSoundVoiceController multi;
    SingleSoundVoiceController singles[4] { { pool, sounds[0] }, { pool, sounds[1] }, { pool, sounds[2] }, { pool, sounds[3] } };
    juce::AudioBuffer<float> buffer;
};

} // namespace rig
