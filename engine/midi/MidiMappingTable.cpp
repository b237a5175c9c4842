/*
 * Files mapping pointers in a multimap under a packed key, guarded by one mutex. addMapping and
 * removeMapping compute the key from the mapping and work under the lock. processMidiMessage
 * decodes a message into the same key and, holding the lock, writes every match through
 * forEachMapping, which falls back from the exact channel to channel 0. Unmapped controllers drive
 * a per-channel RPN/NRPN selection that later data-entry messages use in applyDataEntry.
 */
#include "engine/midi/MidiMappingTable.h"

#include "engine/parameters/ParameterSlot.h"

#include <algorithm>
#include <cmath>

namespace
{
using Mapping = Quellmark::Parameter::MidiMapping;

// Clears the channel byte, which turns any key into the any-channel key with the same type and
// number.
constexpr MidiMappingTable::Key anyChannelMask = (1u << 24) - 1;

void writeTarget (const Mapping& mapping, int raw)
{
    // A mapping with no target still counts as taking the message; nothing is written.
    if (mapping.target != nullptr)
        mapping.target->setValue (mapping.getNormalisedValue (raw));
}
} // namespace

MidiMappingTable::MidiMappingTable() = default;
MidiMappingTable::~MidiMappingTable() = default;

MidiMappingTable::Key MidiMappingTable::getKey (int type, int number, int channel) noexcept
{
    switch (type)
    {
        case Mapping::controller:
            // A number outside the type's range gives 0, so such a mapping is filed under key 0,
            // which no message looks up.
            if (! juce::isPositiveAndNotGreaterThan (number, 127))
                return 0;
            break;

        case Mapping::channelPressure:
        case Mapping::pitchBend:
            number = 0;
            break;

        case Mapping::rpn:
        case Mapping::nrpn:
            if (! juce::isPositiveAndNotGreaterThan (number, 16383))
                return 0;
            break;

        default:
            return 0;
    }

    const Key channelPart = juce::isPositiveAndNotGreaterThan (channel, 16) ? (Key) channel : 0u;
    return (channelPart << 24) | ((Key) type << 16) | (Key) number;
}

MidiMappingTable::Key MidiMappingTable::getKey (const Mapping& mapping) noexcept
{
    return getKey (mapping.type, mapping.number, mapping.channel);
}

MidiMappingTable::Mappings::iterator MidiMappingTable::findEntry (Key key, const Mapping* mapping)
{
    const auto [first, last] = mappings.equal_range (key);
    const auto found = std::find_if (first, last, [mapping] (const auto& entry) { return entry.second == mapping; });
    return found != last ? found : mappings.end();
}

void MidiMappingTable::addMapping (Mapping* mapping)
{
    if (mapping == nullptr)
        return;

    // The key is taken from the mapping's type, number and channel now, so these must stay
    // unchanged while it is filed, or removeMapping looks under another key and misses it.
    const auto key = getKey (*mapping);
    const std::lock_guard<std::mutex> guard (lock);

    // A multimap inserts behind the entries already under the key.
    if (findEntry (key, mapping) == mappings.end())
        mappings.emplace (key, mapping);
}

void MidiMappingTable::removeMapping (Mapping* mapping)
{
    if (mapping == nullptr)
        return;

    const auto key = getKey (*mapping);
    const std::lock_guard<std::mutex> guard (lock);

    if (const auto found = findEntry (key, mapping); found != mappings.end())
        mappings.erase (found);
}

template <typename Function>
bool MidiMappingTable::forEachMapping (Key key, Function&& function)
{
    // The exact channel wins; any-channel mappings are only the fallback.
    auto range = mappings.equal_range (key);

    // Only on a miss; a key already on channel 0 just repeats the same lookup.
    if (range.first == range.second)
        range = mappings.equal_range (key & anyChannelMask);

    for (auto it = range.first; it != range.second; ++it)
        function (*it->second);

    return range.first != range.second;
}

bool MidiMappingTable::processMidiMessage (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    const auto size = message.getRawDataSize();

    if (size < 2)
        return false;

    const int kind = data[0] & 0xF0;
    const int channel = (data[0] & 0x0F) + 1;
    const int data1 = data[1] & 0x7F;
    // Channel pressure has only one data byte, so data2 stays 0 there and its value comes from
    // data1.
    const int data2 = size > 2 ? (data[2] & 0x7F) : 0;

    Key key = 0;
    int raw = 0;

    switch (kind)
    {
        case 0xB0:
            if (size < 3)
                return false;
            key = getKey (Mapping::controller, data1, channel);
            // The 7-bit value repeated in both halves of 14 bits, so 127 reaches the maximum.
            raw = data2 * 129;
            break;

        case 0xD0:
            key = getKey (Mapping::channelPressure, 0, channel);
            // Example: pressure 64 gives 64 * 129 = 8256.
            raw = data1 * 129;
            break;

        case 0xE0:
            if (size < 3)
                return false;
            key = getKey (Mapping::pitchBend, 0, channel);
            // LSB first, then MSB: the centre bytes 0x00, 0x40 give 64 * 128 = 8192.
            raw = data2 * 128 + data1;
            break;

        default:
            return false;
    }

    const std::unique_lock<std::mutex> guard (lock, std::try_to_lock);

    // A busy table drops the message rather than waiting; it is not queued for later.
    if (! guard.owns_lock())
        return false;

    if (forEachMapping (key, [raw] (const Mapping& mapping) { writeTarget (mapping, raw); }))
        return true;

    // A mapped controller has already returned above, so a controller 6, 38 or 96..101 that has
    // its own mapping never touches the RPN/NRPN state.
    if (kind != 0xB0)
        return false;

    auto& state = channelStates[(size_t) (channel - 1)];

    // Parameter-number selection: MSB and LSB of the NRPN or RPN, which then stays selected.
    switch (data1)
    {
        case 99:
            // Example: NRPN 5 with MSB 2 becomes 5 + 256 = 261; the LSB is kept.
            state.nrpn = (state.nrpn & 0x7F) + data2 * 128;
            state.nrpnSelected = true;
            return false;

        case 98:
            state.nrpn = (state.nrpn & 0x3F80) + data2;
            state.nrpnSelected = true;
            return false;

        case 101:
            state.rpn = (state.rpn & 0x7F) + data2 * 128;
            state.nrpnSelected = false;
            return false;

        case 100:
            state.rpn = (state.rpn & 0x3F80) + data2;
            state.nrpnSelected = false;
            return false;

        case 6:  // data entry MSB
        case 38: // data entry LSB
        case 96: // increment
        case 97: // decrement
            return applyDataEntry (state, channel, data1, data2);

        default:
            return false;
    }
}

bool MidiMappingTable::applyDataEntry (ChannelState& state, int channel, int controller, int value)
{
    // Before any selection on a channel the state is zero and RPN-selected, so data entry goes to
    // RPN 0.
    const auto key = state.nrpnSelected ? getKey (Mapping::nrpn, state.nrpn, channel)
                                        : getKey (Mapping::rpn, state.rpn, channel);

    // state.data is shared by every mapping under the key and kept between messages, so an LSB
    // completes whichever value the channel last held.
    return forEachMapping (key, [&state, controller, value] (const Mapping& mapping)
    {
        // Data entry is 14-bit; larger maxima step within that range.
        constexpr int fullScale = (int) Mapping::fourteenBitMaximum;
        const int maximum = (int) std::min (mapping.maximum, Mapping::fourteenBitMaximum);

        if (controller == 96 || controller == 97)
        {
            // Steps start from the parameter's present value. Stored values are unclamped,
            // so bound it before it becomes an integer.
            const float present = mapping.target != nullptr ? std::clamp (mapping.target->getValue(), 0.0f, 1.0f) : 0.0f;
            // Rounds half up; example: a maximum of 1000 and a value of 0.25 give 250, which an
            // increment turns into 379.
            state.data = (int) std::trunc ((float) maximum * present + 0.5f);
        }

        switch (controller)
        {
            case 6:
                state.data = value * 129;
                break;

            case 38:
                // Keeps the upper seven bits: after MSB 64 (8256), LSB 5 gives 8192 + 5 = 8197.
                state.data = (state.data & 0x3F80) + value;
                break;

            // A step past either end stays at that end instead of wrapping around.
            case 96:
                // A maximum of 0 takes no step: increment sends the full scale, decrement 0.
                state.data = maximum != 0 ? std::min (state.data + 129, maximum) : fullScale;
                break;

            default:
                state.data = maximum != 0 ? std::max (state.data - 129, 0) : 0;
                break;
        }

        writeTarget (mapping, state.data);
    });
}
