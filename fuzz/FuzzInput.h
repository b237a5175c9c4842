#pragma once

// The byte layouts the fuzz targets read, shared with the seed generator.
//
// State target: byte 0 chooses the reader (low two bits, see StateMode), the rest is its
// data. The wrapped modes put the bytes behind a valid blob header (magic, length) and
// add the closing 0, so mutations land in the XML rather than in the header.
//
// MIDI target: byte 0 holds set-up bits (see MidiSetup), then events follow, each
//   [position] [status] [data bytes]
// position: bit 7 starts a new block before the event; bits 0..6 give the position in
//   the block as a fraction (n / 128) of its length. A position before the previous
//   event's also starts a new block, since hosts deliver each block's events in order.
// status 0x80..0xEF: a channel message with its one or two data bytes;
// status below 0x80: running status, the byte is the first data byte of a message with
//   the last channel status (skipped when there was none);
// status 0xF0: a system-exclusive message; the next byte (low 6 bits) gives the number of
//   data bytes, which follow; the message is delivered with 0xF7 at its end;
// status 0xF7: skipped (hosts never deliver a lone end of exclusive);
// status 0xF1..0xFF: system messages with their usual lengths.
// A message cut short by the end of the input is dropped: hosts deliver whole messages.
//
// Layout target: the bytes are a COMPONENT record (gui/ComponentLayout.h) named
// layoutInputName, applied to a fresh parent that already holds the children below,
// made by code as the editor makes its own widgets. The resource table also holds
// layoutPageName, a small record of every simple kind, and the image layoutImageName,
// so nested records and images have something to find; the input may name itself.

#include <cstdint>

namespace ZarnFuzz
{

enum class StateMode : std::uint8_t
{
    rawState = 0,     // setStateInformation (bytes)
    wrappedState = 1, // setStateInformation (header + bytes + 0)
    wrappedPreset = 2, // setPresetData (header + bytes + 0)
    rawPreset = 3,    // setPresetData (bytes)
};

namespace MidiSetup
{
constexpr std::uint8_t perDeviceChannels = 0x01; // global on 1, devices on 2..5; else all omni
constexpr std::uint8_t rawDataBytes = 0x02;      // data bytes unmasked, as a careless LV2 host passes them
constexpr std::uint8_t blockSizeShift = 2;       // bits 2..3 index blockSizes
constexpr int blockSizes[4] = { 256, 97, 32, 1 };
} // namespace MidiSetup

constexpr std::uint8_t newBlock = 0x80;

constexpr const char* layoutInputName = "Fuzz";
constexpr const char* layoutPageName = "Page";
constexpr const char* layoutImageName = "Picture";
constexpr const char* layoutKeyboardName = "Keyboard"; // a juce::MidiKeyboardComponent
constexpr const char* layoutSliderName = "Knob";       // a juce::Slider

} // namespace ZarnFuzz
