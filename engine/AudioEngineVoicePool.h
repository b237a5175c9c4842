#pragma once

// The engine's voice pool: Synth404 voices, and after every rendered chunk the devices'
// LFOs move on and publish what their LEDs show.

#include "engine/AudioEngine.h"
#include "engine/Synth404.h"

class AudioEngine::VoicePool final : public VoiceManager::VoicePool
{
public:
    // The sounds must outlive the pool.
    explicit VoicePool (std::array<Synth404::Sound, numDevices>& soundsToUse) : sounds (soundsToUse) {}

protected:
    std::unique_ptr<VoiceManager::Voice> createVoice() override { return std::make_unique<Synth404>(); }

    void advance (int numSamples) override
    {
        for (auto& sound : sounds)
        {
            sound.advanceLfos (numSamples);
            sound.publishVoiceSummary();
        }
    }

private:
    std::array<Synth404::Sound, numDevices>& sounds;
};
