#pragma once

// The engine's voice pool: Synth404 voices, rendered in groups, and after every rendered
// chunk the devices' LFOs move on and publish what their LEDs show.

#include "engine/AudioEngine.h"
#include "engine/voice/Synth404.h"

class AudioEngine::VoicePool final : public VoiceManager::VoicePool
{
public:
    // The sounds must outlive the pool.
    explicit VoicePool (std::array<Synth404::Sound, numDevices>& soundsToUse) : sounds (soundsToUse) {}

protected:
    std::unique_ptr<VoiceManager::Voice> createVoice() override { return std::make_unique<Synth404>(); }

    // Every voice here is a Synth404 (createVoice), so a group renders together.
    void renderVoices (VoiceManager::Voice* const* voices, float* const* outputs, int count, int numSamples) override
    {
        std::array<Synth404*, maxRenderGroup> synths {};
        count = std::min (count, maxRenderGroup);
        for (int i = 0; i < count; ++i)
            synths[(size_t) i] = static_cast<Synth404*> (voices[i]);
        Synth404::renderGroup (synths.data(), outputs, count, numSamples);
    }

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
