#pragma once

// One place on the editor panel that the link editor links from and to: a single parameter
// or a named group of them (a device, an oscillator, filter or amplifier section).

#include "linking/ParameterSet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

struct LinkItem
{
    static constexpr int labelWidth = 100, labelHeight = 20;

    // The floating label of a drag: the text in white on black at alpha 0.6.
    static juce::Image makeLabelImage (const juce::String& text);

    bool isSingle() const noexcept { return ! isGroup; }
    int getCount() const noexcept { return (int) indices.size(); }

    juce::Rectangle<int> bounds; // in the panel's coordinates
    juce::Colour colour;         // transparent white for groups
    bool renamable = false;      // never for groups
    bool isGroup = false;
    std::vector<int> indices;
    int column = -1;             // -1: in no column
    std::unique_ptr<ParameterSet> parameterSet;
    juce::Image labelImage;
};
