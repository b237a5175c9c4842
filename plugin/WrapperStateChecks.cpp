#include "plugin/WrapperStateChecks.h"

#include "common/checks/ValueTreeDataCheck.h"
#include "engine/AudioEngine.h"
#include "plugin/Lv2StateText.h"

#include <algorithm>
#include <limits>

namespace Quellmark::Plugin
{

namespace
{
constexpr const char* privateDataName = "JUCEPrivateData";
constexpr size_t privateNameSize = 15;
constexpr size_t sizeFieldSize = 8;

// The wrapper's own test for its private data, so that both always agree on where it is.
bool endsWithPrivateDataName (const char* bytes, size_t size)
{
    return size >= privateNameSize + sizeFieldSize
           && juce::String (juce::CharPointer_UTF8 (bytes + size - privateNameSize), juce::CharPointer_UTF8 (bytes + size)) == privateDataName;
}

bool isZero (const char* bytes, size_t size)
{
    return std::all_of (bytes, bytes + size, [] (char c) { return c == 0; });
}
} // namespace

bool isRestorableVst3State (const void* data, size_t size)
{
    // The wrapper hands sizes on as int.
    if (data == nullptr || size == 0 || size > (size_t) std::numeric_limits<int>::max())
        return false;

    // Every state the wrapper writes ends with the name; one that does not was cut short.
    const auto* bytes = static_cast<const char*> (data);
    if (! endsWithPrivateDataName (bytes, size))
        return false;

    const auto sizeFieldAt = size - privateNameSize - sizeFieldSize;
    const auto privateSize = (juce::uint64) juce::ByteOrder::littleEndianInt64 (bytes + sizeFieldAt);
    if (sizeFieldAt < sizeFieldSize || privateSize > sizeFieldAt - sizeFieldSize)
        return false;

    const auto privateAt = sizeFieldAt - (size_t) privateSize;
    const auto engineSize = privateAt - sizeFieldSize;
    if (! isZero (bytes + engineSize, sizeFieldSize))
        return false;
    if (privateSize > 0 && ! Quellmark::Misc::isReadableValueTreeData (bytes + privateAt, (size_t) privateSize))
        return false;

    return AudioEngine::isRestorableState (bytes, engineSize);
}

std::optional<std::vector<unsigned char>> readLv2State (const char* text, size_t size)
{
    auto blob = decodeLv2StateText (text, size);
    if (! blob.has_value() || ! AudioEngine::isRestorableState (blob->data(), blob->size()))
        return std::nullopt;
    return blob;
}

} // namespace Quellmark::Plugin
