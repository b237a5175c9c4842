// Fuzzes the readers of the engine state and of preset data with arbitrary bytes (see
// FuzzInput.h), then plays a chord through whatever sound they produced and checks that
// every output sample is finite.

#include "FuzzInput.h"
#include "FuzzRig.h"

#include "common/StateBlob.h"

#include <cstddef>
#include <cstdint>

namespace
{
juce::MemoryBlock wrapInBlob (const std::uint8_t* data, size_t size)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) Quellmark::Misc::stateBlobMagic);
    out.writeInt ((int) size);
    out.write (data, size);
    out.writeByte (0);
    return out.getMemoryBlock();
}

// One note in each zone of the default split points and one more: enough for every
// device and allocation mode, few enough to keep the fuzzer fast.
constexpr int chord[] = { 24, 48, 60, 84, 108 };
constexpr int blockSize = 128;
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    auto& rig = ZarnFuzz::Rig::get();
    auto& engine = rig.getEngine();

    const auto mode = (ZarnFuzz::StateMode) (data[0] & 3);
    const auto* body = data + 1;
    const auto bodySize = size - 1;

    switch (mode)
    {
        case ZarnFuzz::StateMode::rawState:
            engine.setStateInformation (body, (int) bodySize);
            break;
        case ZarnFuzz::StateMode::wrappedState:
        {
            const auto blob = wrapInBlob (body, bodySize);
            engine.setStateInformation (blob.getData(), (int) blob.getSize());
            break;
        }
        case ZarnFuzz::StateMode::wrappedPreset:
            engine.setPresetData (wrapInBlob (body, bodySize));
            break;
        case ZarnFuzz::StateMode::rawPreset:
            engine.setPresetData (juce::MemoryBlock (body, bodySize));
            break;
    }

    // Attack and release within one block, so both halves of the envelopes see the values.
    juce::MidiBuffer events;
    for (const int note : chord)
    {
        events.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        events.addEvent (juce::MidiMessage::noteOff (1, note), 3 * blockSize / 4);
    }
    rig.render (events, blockSize, "the block after the state");

    rig.reset();
    return 0;
}
