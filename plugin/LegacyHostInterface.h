#pragma once

// The control numbering, control values and state chunk of the older host interface the
// plug-in was first made for. No Linux host speaks it; these helpers keep its contract
// testable, so a bridge to such a host would need nothing new from the engine.
//
// Controls: 1 is the master bypass, 2 + i is host parameter i (0..91). A control value is a
// signed 32-bit integer spread over the parameter range. The state chunk is a 56-byte
// header followed by the engine's state blob.

#include <juce_core/juce_core.h>

#include <cstdint>

namespace LegacyHostInterface
{

constexpr int bypassControl = 1;
constexpr int firstParameterControl = 2;
constexpr size_t chunkHeaderSize = 56;
constexpr std::uint32_t chunkType = 0x6a756365; // 'juce'
constexpr const char* chunkName = "Juce Audio Plugin Data";

constexpr int controlOfParameter (int parameterIndex) noexcept { return parameterIndex + firstParameterControl; }
constexpr int parameterOfControl (int control) noexcept { return control - firstParameterControl; }

// (v + 2^31) / (2^32 - 1): the whole int32 range onto 0..1.
float controlValueToParameter (std::int32_t value) noexcept;

// x (2^32 - 1) - 2^31, rounded to the nearest integer and clamped to int32; NaN gives the
// control value of 0.
std::int32_t parameterToControlValue (float value) noexcept;

// Header (little-endian): total size, header size, type 'juce', manufacturer 'Qmrk',
// product 'Z404', a reserved word, then the name in 32 bytes padded with zeros.
juce::MemoryBlock wrapStateChunk (const juce::MemoryBlock& state);

// The state bytes inside a chunk; empty for a chunk of the header alone, one too short, or
// one of another type, so nothing is restored from it.
juce::MemoryBlock unwrapStateChunk (const void* chunk, size_t sizeInBytes);

} // namespace LegacyHostInterface
