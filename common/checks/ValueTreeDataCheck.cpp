/*
 * Walks a byte buffer in the tree layout without building anything, to decide whether every count,
 * string and value in it is well formed. A tree is a non-empty name, a count of properties (each a
 * name and a sized value) and a count of child trees, which are read recursively. Every read
 * checks the bytes left first, and counts are bounded by the smallest size their items can take.
 * Nesting of trees and arrays is held to maxValueTreeDepth.
 */
#include "common/checks/ValueTreeDataCheck.h"

#include "common/checks/XmlTextCheck.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace Quellmark::Misc
{
namespace
{
// The markers var::writeToStream puts before a value.
enum Marker
{
    intMarker = 1,
    trueMarker = 2,
    falseMarker = 3,
    doubleMarker = 4,
    stringMarker = 5,
    int64Marker = 6,
    arrayMarker = 7,
    binaryMarker = 8,
    undefinedMarker = 9
};

// The smallest property ("x", 0, a void value) and child ("x", 0, no properties, no children).
constexpr size_t smallestProperty = 3;
// A property is "x", its 0 and a size byte of 0, which makes 3 bytes. A child is "x", its 0 and
// two count bytes of 0, which makes 4.
constexpr size_t smallestChild = 4;

class TreeWalk
{
public:
    TreeWalk (const void* data, size_t size) : bytes (static_cast<const unsigned char*> (data)), end (size) {}

    // Bytes left over after the root tree make the data unreadable.
    bool isReadable() { return bytes != nullptr && readTree (0) && position == end; }

private:
    size_t left() const { return end - position; }

    // OutputStream::writeCompressedInt: a byte with the sign and the count of bytes that follow
    // (at most 4, little-endian). Refused when cut short, longer, or negative.
    std::optional<size_t> readCount()
    {
        if (left() < 1)
            return std::nullopt;
        const auto head = bytes[position++];
        // Head 0x02 followed by 0x00 0x01 gives 256. Head 0x81 followed by 0x00 is minus zero and
        // gives 0.
        const size_t numBytes = head & 0x7fu;
        if (numBytes > 4 || numBytes > left())
            return std::nullopt;

        std::uint32_t value = 0;
        for (size_t i = 0; i < numBytes; ++i)
            value |= (std::uint32_t) bytes[position++] << (8 * i);
        if (value > 0x7fffffffu || ((head & 0x80u) != 0 && value != 0))
            return std::nullopt;
        return (size_t) value;
    }

    // A 0-terminated string in well-formed UTF-8.
    bool readString (bool mayBeEmpty)
    {
        const auto* start = bytes + position;
        // memchr stays within the bytes left, so a missing terminator fails rather than reading
        // on.
        const auto* zero = static_cast<const unsigned char*> (std::memchr (start, 0, left()));
        if (zero == nullptr || (! mayBeEmpty && zero == start))
            return false;
        const std::string_view text (reinterpret_cast<const char*> (start), (size_t) (zero - start));
        position += text.size() + 1;
        return isWellFormedUtf8 (text);
    }

    bool readTree (int depth)
    {
        if (depth > maxValueTreeDepth || ! readString (false))
            return false;

        const auto numProperties = readCount();
        // With 10 bytes left, at most 3 properties can fit, so a larger count is refused before
        // the loop starts.
        if (! numProperties || *numProperties > left() / smallestProperty)
            return false;
        for (size_t i = 0; i < *numProperties; ++i)
            if (! readString (false) || ! readValue (depth))
                return false;

        const auto numChildren = readCount();
        if (! numChildren || *numChildren > left() / smallestChild)
            return false;
        for (size_t i = 0; i < *numChildren; ++i)
            if (! readTree (depth + 1))
                return false;
        return true;
    }

    // A value's size counts its marker and everything after it, so a value must end exactly there.
    bool readValue (int depth)
    {
        const auto numBytes = readCount();
        if (! numBytes || *numBytes > left())
            return false;
        if (*numBytes == 0)
            return true; // void

        // valueEnd never passes end, since the size was checked against the bytes left.
        const auto valueEnd = position + *numBytes;
        switch (bytes[position++])
        {
            // When a fixed width disagrees with the size, the final comparison refuses the value.
            case intMarker:       position += 4; break;
            case int64Marker:
            case doubleMarker:    position += 8; break;
            case trueMarker:
            case falseMarker:
            case undefinedMarker: break;
            case binaryMarker:    position = valueEnd; break;
            case stringMarker:
                // A string needs at least its 0 byte inside the value. A terminator found past
                // valueEnd fails the final comparison.
                if (valueEnd == position || ! readString (true))
                    return false;
                break;
            case arrayMarker:
                if (! readArray (depth, valueEnd))
                    return false;
                break;
            default:
                return false;
        }
        return position == valueEnd;
    }

    bool readArray (int depth, size_t valueEnd)
    {
        if (depth >= maxValueTreeDepth)
            return false;
        const auto numElements = readCount();
        // Each element takes at least its size byte, so the count cannot exceed the bytes left in
        // the value.
        if (! numElements || position > valueEnd || *numElements > valueEnd - position)
            return false;
        for (size_t i = 0; i < *numElements; ++i)
            if (position >= valueEnd || ! readValue (depth + 1))
                return false;
        return true;
    }

    const unsigned char* bytes;
    size_t position = 0;
    const size_t end;
};
} // namespace

bool isReadableValueTreeData (const void* data, size_t size)
{
    return TreeWalk (data, size).isReadable();
}

} // namespace Quellmark::Misc
