/*
 * Converts between the legacy host interface's 32-bit control values and 0..1 parameter values,
 * and wraps or unwraps the engine's state blob in that interface's chunk header.
 */
#include "plugin/LegacyHostInterface.h"

#include <cmath>
#include <limits>

namespace LegacyHostInterface
{
namespace
{
constexpr double twoPow31 = 2147483648.0;
constexpr double twoPow32Minus1 = 4294967295.0;
constexpr std::uint32_t manufacturerCode = 0x516d726b; // 'Qmrk'
constexpr std::uint32_t productCode = 0x5a343034;      // 'Z404'
constexpr size_t nameBytes = 32;
} // namespace

float controlValueToParameter (std::int32_t value) noexcept
{
    // Example: the int32 minimum gives 0 and the maximum gives (2^32 - 1) / (2^32 - 1) = 1.
    return (float) (((double) value + twoPow31) / twoPow32Minus1);
}

std::int32_t parameterToControlValue (float value) noexcept
{
    if (std::isnan (value))
        value = 0.0f;

    const double scaled = std::round ((double) value * twoPow32Minus1 - twoPow31);
    // Clamping in double keeps values outside 0..1 from overflowing the cast; 1.0 gives exactly
    // the int32 maximum and 0.0 the minimum.
    return (std::int32_t) juce::jlimit ((double) std::numeric_limits<std::int32_t>::min(),
                                        (double) std::numeric_limits<std::int32_t>::max(),
                                        scaled);
}

juce::MemoryBlock wrapStateChunk (const juce::MemoryBlock& state)
{
    juce::MemoryBlock chunk;
    juce::MemoryOutputStream out (chunk, false);
    out.writeInt ((int) (chunkHeaderSize + state.getSize()));
    out.writeInt ((int) chunkHeaderSize);
    out.writeInt ((int) chunkType);
    out.writeInt ((int) manufacturerCode);
    out.writeInt ((int) productCode);
    // Six 4-byte words plus the 32-byte name make up the 56 bytes of chunkHeaderSize.
    out.writeInt (0);

    char name[nameBytes] {};
    std::char_traits<char>::copy (name, chunkName, std::char_traits<char>::length (chunkName));
    out.write (name, nameBytes);
    out.write (state.getData(), state.getSize());
    // Flushed so that chunk's size matches the bytes written before it is returned.
    out.flush();
    return chunk;
}

juce::MemoryBlock unwrapStateChunk (const void* chunk, size_t sizeInBytes)
{
    if (chunk == nullptr || sizeInBytes <= chunkHeaderSize)
        return {};

    const auto* bytes = static_cast<const char*> (chunk);
    // Only the type word at byte 8 is checked; the size, manufacturer and product words are not
    // read.
    if ((std::uint32_t) juce::ByteOrder::littleEndianInt (bytes + 8) != chunkType)
        return {};

    return juce::MemoryBlock (bytes + chunkHeaderSize, sizeInBytes - chunkHeaderSize);
}

} // namespace LegacyHostInterface
