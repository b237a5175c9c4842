/*
 * Turns an XML element into the length-prefixed blob and back, and writes and reads the numbers
 * stored inside it. readStateBlob checks the header, the length and the text before parsing. The
 * number readers put a bound on what JUCE's own parsing would do with out-of-range digits.
 */
#include "common/StateBlob.h"

#include "common/checks/XmlTextCheck.h"

#include <charconv>
#include <limits>
#include <string_view>

namespace Quellmark::Misc
{

void writeStateBlob (const juce::XmlElement& xml, juce::MemoryBlock& destination)
{
    const auto text = xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    const auto* utf8 = text.toRawUTF8();
    const auto length = (juce::uint32) text.getNumBytesAsUTF8();

    // With false, the stream replaces the block's content instead of appending to it. writeInt
    // writes little-endian, matching readStateBlob. For "<a/>" the blob is 4 + 4 + 4 + 1 = 13
    // bytes, and the length field is 4, which leaves out the closing 0.
    juce::MemoryOutputStream out (destination, false);
    out.writeInt ((int) stateBlobMagic);
    out.writeInt ((int) length);
    out.write (utf8, length);
    out.writeByte (0);
}

std::unique_ptr<juce::XmlElement> readStateBlob (const void* data, size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;
    const auto* bytes = static_cast<const char*> (data);
    if ((juce::uint32) juce::ByteOrder::littleEndianInt (bytes) != stateBlobMagic)
        return nullptr;
    const auto length = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);
    // The length may fill the rest of the bytes exactly, so the closing 0 is optional: the 13-byte
    // blob above passes with any length from 1 to 5.
    if (length <= 0 || (size_t) length > sizeInBytes - 8)
        return nullptr;
    const std::string_view span (bytes + 8, (size_t) length);
    if (! isSafeToParseAsXml (span))
        return nullptr;

    // The text ends at its first 0 byte, as the string made from it does.
    const auto text = span.substr (0, span.find ('\0'));
    return juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
}

juce::String formatStateNumber (double value)
{
    char text[64];
    // Precision 20 in general notation turns 0.1 into "0.10000000000000000555", which is more
    // digits than a double needs to read back the same.
    const auto result = std::to_chars (text, text + sizeof text, value, std::chars_format::general, 20);
    return juce::String (text, (size_t) (result.ptr - text));
}

int readLeadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;

    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;

    long long value = 0;
    // The sum stops at INT_MAX + 1, so the long long never overflows and "-2147483648" still
    // reaches INT_MIN exactly, while "99999999999" clamps to 2147483647.
    for (; p.isDigit(); ++p)
        value = juce::jmin (value * 10 + (long long) (*p - '0'), (long long) std::numeric_limits<int>::max() + 1);

    value = negative ? -value : value;
    return (int) juce::jlimit ((long long) std::numeric_limits<int>::min(), (long long) std::numeric_limits<int>::max(), value);
}

double readStateNumber (const juce::String& text)
{
    // Nine digits still fit JUCE's int sum, and already put any double beyond its range.
    constexpr int maxExponentDigits = 9;
    static const juce::String largestExponent ("999999999");

    const auto start = text.getCharPointer().findEndOfWhitespace();
    auto p = start;
    if (*p == '-' || *p == '+')
        ++p;
    while (p.isDigit() || *p == '.')
        ++p;
    if (*p != 'e' && *p != 'E')
        return text.getDoubleValue();

    ++p;
    if (*p == '-' || *p == '+')
        ++p;
    while (*p == '0')
        ++p;
    const auto digits = p;
    while (p.isDigit())
        ++p;
    // Leading zeros were skipped before counting, so "1e0005" has one exponent digit.
    if (p.getAddress() - digits.getAddress() <= maxExponentDigits)
        return text.getDoubleValue();

    // Replaces the exponent's significant digits with nine nines and keeps the mantissa and sign,
    // so "1e4294967297" reads as "1e999999999", which is infinity, and "1e-4294967297" reads as
    // zero.
    return (juce::String (start, digits) + largestExponent).getDoubleValue();
}

} // namespace Quellmark::Misc
