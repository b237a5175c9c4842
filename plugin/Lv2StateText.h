#pragma once

// The text JUCE's LV2 wrapper keeps a state in (MemoryBlock::toBase64Encoding): the byte
// count in decimal, a dot, then the bytes six bits to a character, least significant bits
// first, in the alphabet ".A-Za-z0-9+"; the last character's unused bits are 0.
//
// JUCE's own reader trusts the count (a "-1" or "3000000000" asks for gigabytes and throws)
// and skips characters it does not know, so this one reads the text strictly instead.
// Plain C++, no JUCE: the mended wrapper includes it before JUCE's headers, and the state
// mutation host links no JUCE.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Quellmark::Plugin
{

std::string encodeLv2StateText (const void* data, size_t size);

// The bytes of a text of `size` bytes (it ends there or at its first 0 byte), or nothing
// unless the text is exactly what the encoder writes: the count of digits only (no sign,
// blank or other character), at least 1 and below 2^31, then the dot and exactly as many
// characters of the alphabet as the count takes.
std::optional<std::vector<unsigned char>> decodeLv2StateText (const char* text, size_t size);

} // namespace Quellmark::Plugin
