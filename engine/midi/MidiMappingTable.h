#pragma once

// Turns MIDI controller, channel-pressure, pitch-bend, RPN and NRPN messages into
// parameter values.
//
// The table files the engine's MidiMapping objects under a 32-bit key
// (channel << 24 | type << 16 | number); mappings under one key keep the order they were
// added in. A message first looks for mappings on its own channel and only when there are
// none for mappings on any channel (channel 0), never both. A mapped message writes its
// record directly (value, changed flag, setter), without marking the preset and without
// telling the host.
//
// Threads: one lock guards the mappings and the per-channel RPN/NRPN state. The message
// thread takes it to add or remove mappings; the audio thread only tries it, and a busy
// table skips the message. Setters run on the audio thread with the lock held. The table
// owns no mapping; a removed mapping may be deleted at once.

#include "common/MidiMapping.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <map>
#include <mutex>

class MidiMappingTable
{
public:
    using Key = std::uint32_t;

    MidiMappingTable();
    ~MidiMappingTable();

    // Message thread. Adding a mapping already filed, or removing one not filed, does
    // nothing; null is ignored.
    void addMapping (Quellmark::Parameter::MidiMapping* mapping);
    void removeMapping (Quellmark::Parameter::MidiMapping* mapping);

    // 0 (which no message produces) for a type outside 1..5 or a number out of its
    // range; a channel outside 1..16 counts as any channel.
    static Key getKey (int type, int number, int channel) noexcept;
    static Key getKey (const Quellmark::Parameter::MidiMapping& mapping) noexcept;

    // Audio thread; never waits, never allocates. True when a mapping took the message.
    bool processMidiMessage (const juce::MidiMessage& message);

private:
    using Mapping = Quellmark::Parameter::MidiMapping;

    struct ChannelState
    {
        int rpn = 0;
        int nrpn = 0;
        int data = 0;
        bool nrpnSelected = false;
    };

    using Mappings = std::multimap<Key, Mapping*>;

    // The entry of this very mapping under the key, or end(). Caller holds the lock.
    Mappings::iterator findEntry (Key key, const Mapping* mapping);
    template <typename Function>
    bool forEachMapping (Key key, Function&& function);
    bool applyDataEntry (ChannelState& state, int channel, int controller, int value);

    Mappings mappings;
    std::array<ChannelState, 16> channelStates {};
    std::mutex lock;

    JUCE_DECLARE_NON_COPYABLE (MidiMappingTable)
};
