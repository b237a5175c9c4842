/*
 * Encodes a byte buffer as the length-prefixed six-bit text and decodes it back, the decoder
 * rejecting malformed text before it allocates. Both walk the same bit positions: character c
 * covers bits 6c to 6c + 5 of the byte stream, split over two bytes when the bit offset within a
 * byte is above 2.
 */
#include "plugin/Lv2StateText.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace Quellmark::Plugin
{

namespace
{
constexpr char alphabet[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
constexpr std::uint64_t largestCount = 0x7fffffff; // the engine takes its size as an int

constexpr size_t charactersFor (std::uint64_t numBytes)
{
    // Rounds up: 1 byte needs (8 + 5) / 6 = 2 characters, 3 bytes exactly 4.
    return (size_t) ((numBytes * 8 + 5) / 6);
}

// The value of every character, -1 for those outside the alphabet.
std::array<int, 256> makeValues()
{
    std::array<int, 256> values {};
    values.fill (-1);
    for (int v = 0; v < 64; ++v)
        values[(unsigned char) alphabet[v]] = v;
    return values;
}
} // namespace

std::string encodeLv2StateText (const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    auto text = std::to_string (size) + ".";
    const auto numCharacters = charactersFor (size);
    text.reserve (text.size() + numCharacters);

    for (size_t c = 0; c < numCharacters; ++c)
    {
        const size_t bit = c * 6, byte = bit / 8, shift = bit % 8;
        unsigned value = (unsigned) bytes[byte] >> shift;
        // Example for 1 byte: character 1 starts at bit 6 and takes the byte's top two bits; with
        // no next byte, its upper bits stay 0.
        if (shift > 2 && byte + 1 < size)
            value |= (unsigned) bytes[byte + 1] << (8 - shift);
        text += alphabet[value & 63];
    }
    return text;
}

std::optional<std::vector<unsigned char>> decodeLv2StateText (const char* text, size_t size)
{
    if (text == nullptr)
        return std::nullopt;
    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, size)))
        size = (size_t) (zero - text);

    size_t position = 0;
    std::uint64_t numBytes = 0;
    for (; position < size && text[position] >= '0' && text[position] <= '9'; ++position)
    {
        numBytes = numBytes * 10 + (std::uint64_t) (text[position] - '0');
        // Checking at every digit stops the count before it can overflow, so "3000000000" fails at
        // its tenth digit.
        if (numBytes > largestCount)
            return std::nullopt;
    }

    // No digits (such as "-1"), a zero count, or text that ends or goes on without a dot all fail.
    if (position == 0 || numBytes == 0 || position == size || text[position] != '.')
        return std::nullopt;
    ++position;
    if (size - position != charactersFor (numBytes))
        return std::nullopt;

    // Built once, on the first call.
    static const auto values = makeValues();
    std::vector<unsigned char> bytes ((size_t) numBytes, 0);
    for (size_t c = 0; position < size; ++c, ++position)
    {
        const int value = values[(unsigned char) text[position]];
        if (value < 0)
            return std::nullopt;

        const size_t bit = c * 6, byte = bit / 8, shift = bit % 8;
        bytes[byte] = (unsigned char) (bytes[byte] | (value << shift));
        // Bits that would fall past the last byte are dropped, matching the encoder's zero
        // padding.
        if (shift > 2 && byte + 1 < bytes.size())
            bytes[byte + 1] = (unsigned char) (bytes[byte + 1] | (value >> (8 - shift)));
    }
    return bytes;
}

} // namespace Quellmark::Plugin
