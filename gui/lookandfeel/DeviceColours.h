#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The colours of the four devices (TAVO, MERU, DOLI, ZARN, by device index) wherever the
// editor shows which device plays or owns something: held keys, split ranges.
inline const std::array<juce::Colour, 4> deviceColours { juce::Colour (0xfffff000), juce::Colour (0xff45a200),
                                                         juce::Colour (0xfffd17ca), juce::Colour (0xff17a4df) };
