/*
 * Renames the clipboard and returns a stream that overwrites its bytes; a negative expectedBytes
 * reserves nothing.
 */
#include "linking/NamedDataBlock.h"

std::unique_ptr<juce::MemoryOutputStream> NamedDataBlock::createOutputStream (int expectedBytes, const juce::String& newName)
{
    name = newName;
    data.ensureSize ((size_t) juce::jmax (0, expectedBytes));
    return std::make_unique<juce::MemoryOutputStream> (data, false);
}
