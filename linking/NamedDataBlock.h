#pragma once

// The link editor's clipboard: a named block of bytes that lives in the editor panel and
// that every parameter set copies into and pastes from.

#include <juce_core/juce_core.h>

#include <memory>

struct NamedDataBlock
{
    // Names the block and returns a stream that writes it from the start; the block holds
    // at least expectedBytes meanwhile and exactly what was written once the stream is gone.
    std::unique_ptr<juce::MemoryOutputStream> createOutputStream (int expectedBytes, const juce::String& newName);

    juce::String name;
    juce::MemoryBlock data;
};
