#pragma once

// An engine whose settings folder is a temporary one of its own, removed with it, so tests
// never read or write the user's settings, presets or favourites, nor another test
// process's.

#include "ScratchFolder.h"
#include "ScratchLocations.h"
#include "engine/AudioEngine.h"

#include <memory>

namespace
{

struct ScratchEngine
{
    explicit ScratchEngine (const char* folderName)
        : scratch (folderName),
          folder (scratch.getFolder()),
          engine (std::make_unique<AudioEngine> (scratchLocations (folder)))
    {
    }

    // As a host prepares it.
    void prepare (double sampleRate, int blockSize)
    {
        engine->setRateAndBufferSizeDetails (sampleRate, blockSize);
        engine->prepareToPlay (sampleRate, blockSize);
    }

    // Global channel 1 and device d on channel d + 1, so every controller can get notes.
    void listenOnFiveChannels()
    {
        engine->setMidiReceiveChannel (0, 1, false);
        for (int device = 1; device <= AudioEngine::numDevices; ++device)
            engine->setMidiReceiveChannel (device, device + 1, false);
    }

    const ScratchFolder scratch; // declared first, so removed after the engine is gone
    const juce::File folder;
    std::unique_ptr<AudioEngine> engine;
};

} // namespace
