#pragma once

// The parameters of one link item (a single parameter, or a device's or a section's group)
// and their copy and paste through the panel's clipboard.
//
// A block is named after the set's type and what it holds: "_V" values, "_C" coronas (link
// ratios) or "_B" both, e.g. "Device_B". Its data are little-endian 32-bit floats, for every
// index of the set in order its value and/or its ratio, whichever indices it has: a ratio
// is always there when ratios are copied (1 for a parameter that cannot be linked), so a
// paste never takes a value for a ratio. Blocks paste onto sets of their own type index by
// index, and single-parameter blocks onto any set, every member getting the one value and
// ratio. A block of the wrong length pastes nothing.
//
// Message thread only.

#include "linking/NamedDataBlock.h"
#include "linking/ParameterLinkManager.h"

#include <vector>

class ParameterSet
{
public:
    enum What { values = 0, coronas = 1, both = 2 };

    static const char* const singleParameterType; // "SingleParameter"

    // The clipboard and the manager must outlive the set.
    ParameterSet (NamedDataBlock& clipboard, ParameterLinkManager& manager, int index);
    ParameterSet (NamedDataBlock& clipboard, ParameterLinkManager& manager, const juce::String& typeName, std::vector<int> indices);

    // The clipboard holds a block of this set's type or of a single parameter.
    bool canPaste() const;
    // Other values of what copy nothing.
    void copy (int what);
    void paste();

    const juce::String& getTypeName() const noexcept { return typeName; }
    const std::vector<int>& getIndices() const noexcept { return indices; }

    // The suffix of the block name for what, or an empty string for no valid what.
    static juce::String suffixFor (int what);
    // What the named block holds (-1 for a name without a valid suffix).
    static int whatIsIn (const juce::String& blockName);
    // The bytes a block of what for count indices has.
    static size_t blockSize (int what, size_t count);

private:
    void pasteIndexByIndex (int what, const std::vector<float>& data);
    void pasteOntoEveryMember (int what, const std::vector<float>& data);

    NamedDataBlock& clipboard;
    ParameterLinkManager& manager;
    juce::String typeName;
    std::vector<int> indices;

    JUCE_DECLARE_NON_COPYABLE (ParameterSet)
};
