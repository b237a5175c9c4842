#include "StateBlob.h"

#include <charconv>
#include <string_view>

namespace Quellmark::Misc
{

namespace
{
// JUCE 7's parser loops forever on a processing instruction followed by text inside an
// element ("<a><?p?>text</a>"). No writer of these documents puts one after the prolog.
bool hasProcessingInstructionAfterProlog (std::string_view text)
{
    size_t position = 0;
    for (;;)
    {
        position = text.find_first_not_of (" \t\r\n", position);
        if (position == std::string_view::npos || text.compare (position, 2, "<?") != 0)
            break;

        const auto end = text.find ("?>", position + 2);
        if (end == std::string_view::npos)
            return false; // unterminated: the parser gives up on it
        position = end + 2;
    }
    return position != std::string_view::npos && text.find ("<?", position) != std::string_view::npos;
}
} // namespace

void writeStateBlob (const juce::XmlElement& xml, juce::MemoryBlock& destination)
{
    const auto text = xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    const auto* utf8 = text.toRawUTF8();
    const auto length = (juce::uint32) text.getNumBytesAsUTF8();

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
    if (length <= 0)
        return nullptr;
    const size_t textBytes = std::min ((size_t) length, sizeInBytes - 8);
    // JUCE's UTF-8 walkers trust lead bytes, so malformed text would make the parser read
    // past the end of the string.
    if (! juce::CharPointer_UTF8::isValidString (bytes + 8, (int) textBytes))
        return nullptr;

    // The text ends at its first 0 byte, as the string made from it does.
    std::string_view text (bytes + 8, textBytes);
    text = text.substr (0, text.find ('\0'));
    if (hasProcessingInstructionAfterProlog (text))
        return nullptr;

    return juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
}

juce::String formatStateNumber (double value)
{
    char text[64];
    const auto result = std::to_chars (text, text + sizeof text, value, std::chars_format::general, 20);
    return juce::String (text, (size_t) (result.ptr - text));
}

} // namespace Quellmark::Misc
