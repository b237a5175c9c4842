// Fuzzes the readers of the engine state and of preset data with arbitrary bytes (see
// FuzzInput.h) on an engine with a preset tree (FuzzPresetTree.h), writes the state back
// (the open folders, current preset and save target the input left), opens the preset after
// the current one, then drags every macro through whatever links they produced and plays a
// chord through the sound that leaves; every parameter value and every output sample must
// stay finite.

#include "FuzzInput.h"
#include "FuzzRig.h"

#include "common/StateBlob.h"
#include "presets/tree/PresetTreeItemBase.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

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

// What the input left of the tree goes into a state again, and next from the current
// preset loads one from the folders, the corrupt one among them.
void walkThePresetTree (AudioEngine& engine)
{
    juce::MemoryBlock state;
    engine.getStateInformation (state);

    if (auto* current = engine.getPresetManager().getCurrentItem())
        current->openAdjacentPreset (false);
}

// With a knob on every linkable parameter, as the editor has them, each macro goes up and
// back down in one drag, moving its group with it.
void dragMacros (AudioEngine& engine)
{
    std::vector<std::unique_ptr<ParameterLinkManager::ParameterController>> knobs;
    for (int index = 0; index < ParameterLinkManager::numLinkableParameters; ++index)
        knobs.push_back (std::make_unique<ParameterLinkManager::ParameterController> (engine.getLinkManager(), index));

    for (int macro = 0; macro < ParameterTable::numMacros; ++macro)
    {
        auto& knob = *knobs[(size_t) (ParameterTable::firstMacroIndex + macro)];
        knob.beginGesture();
        knob.setValue (knob.getValue() + 0.75f, true);
        knob.setValue (knob.getValue() - 1.5f, true);
        knob.endGesture();
    }

    for (int index = 0; index < ParameterTable::numSettableParameters; ++index)
        if (! std::isfinite (engine.getParameterValue (index)))
        {
            std::fprintf (stderr, "zarn-fuzz: non-finite value %g of parameter %d after a macro drag\n",
                          (double) engine.getParameterValue (index), index);
            std::abort();
        }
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

    walkThePresetTree (engine);
    dragMacros (engine);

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
