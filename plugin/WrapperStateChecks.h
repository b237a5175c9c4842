#pragma once

// What the mended copies of JUCE's VST3 and LV2 wrappers (plugin/JuceWrapperMends.cmake) ask
// before they apply a host's saved state: every byte count in it is checked against the bytes
// that are there, and the parts JUCE reads itself are walked with bounds, before anything is
// allocated or applied. A state that fails is refused whole, the sound stays as it was, and
// the host is told. Declared without JUCE: the wrappers include this before JUCE's headers.

#include <cstddef>
#include <optional>
#include <vector>

namespace Quellmark::Plugin
{

// JUCE's VST3 wrapper keeps the engine's blob, 8 zero bytes, its private data (a ValueTree in
// JUCE's binary form, empty when the plug-in has a bypass of its own), that data's size in 8
// bytes little-endian, and the name "JUCEPrivateData". True when the state ends with the
// name, the parts fit in the bytes, the zero bytes are zero, the private data is readable
// (isReadableValueTreeData) and the engine takes its blob (AudioEngine::isRestorableState).
bool isRestorableVst3State (const void* data, size_t size);

// The engine's blob in a state string of JUCE's LV2 wrapper (decodeLv2StateText), or nothing
// when the text is damaged or the engine would not take the blob.
std::optional<std::vector<unsigned char>> readLv2State (const char* text, size_t size);

} // namespace Quellmark::Plugin
