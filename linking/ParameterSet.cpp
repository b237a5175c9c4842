/*
 * Copies the parameter values and link ratios of a set of indices into a named clipboard block,
 * and pastes them back through the link manager. copy writes one or two floats per index in set
 * order, the value before the ratio. paste takes a block only when canPaste accepts its name, then
 * checks its byte length against blockSize before choosing index-by-index or one-onto-every-member
 * pasting. Because of that length check, the pasting helpers step through the floats without
 * bounds tests.
 */
#include "linking/ParameterSet.h"

const char* const ParameterSet::singleParameterType = "SingleParameter";

namespace
{
bool hasValues (int what)
{
    return what == ParameterSet::values || what == ParameterSet::both;
}

bool hasRatios (int what)
{
    return what == ParameterSet::coronas || what == ParameterSet::both;
}

// Reads floats while four bytes remain, so a trailing 1 to 3 bytes are dropped; such a block
// already fails paste's length check.
std::vector<float> readFloats (const juce::MemoryBlock& block)
{
    std::vector<float> floats;
    juce::MemoryInputStream in (block, false);

    while (in.getNumBytesRemaining() >= 4)
        floats.push_back (in.readFloat());

    return floats;
}
} // namespace

ParameterSet::ParameterSet (NamedDataBlock& clipboardToUse, ParameterLinkManager& managerToUse, int index)
    : ParameterSet (clipboardToUse, managerToUse, singleParameterType, { index })
{
}

ParameterSet::ParameterSet (NamedDataBlock& clipboardToUse, ParameterLinkManager& managerToUse, const juce::String& type,
                            std::vector<int> indicesToUse)
    : clipboard (clipboardToUse),
      manager (managerToUse),
      typeName (type),
      indices (std::move (indicesToUse))
{
}

juce::String ParameterSet::suffixFor (int what)
{
    switch (what)
    {
        case values:  return "_V";
        case coronas: return "_C";
        case both:    return "_B";
        default:      return {};
    }
}

// Suffixes are tried in order and any name ending in one matches, e.g. "Device_B" gives both; -1
// makes canPaste and paste refuse the block.
int ParameterSet::whatIsIn (const juce::String& blockName)
{
    for (const auto what : { values, coronas, both })
        if (blockName.endsWith (suffixFor (what)))
            return what;

    return -1;
}

size_t ParameterSet::blockSize (int what, size_t count)
{
    // Example: both for 3 indices is 4 * 3 * 2 = 24 bytes.
    return sizeof (float) * count * (what == both ? 2 : 1);
}

bool ParameterSet::canPaste() const
{
    const auto what = whatIsIn (clipboard.name);

    if (what < 0)
        return false;

    // Dropping the two-character suffix leaves the type, "Device_B" giving "Device".
    const auto type = clipboard.name.dropLastCharacters (2);
    return type == typeName || type == singleParameterType;
}

void ParameterSet::copy (int what)
{
    const auto suffix = suffixFor (what);

    if (suffix.isEmpty())
        return;

    auto out = clipboard.createOutputStream ((int) blockSize (what, indices.size()), typeName + suffix);

    for (const auto index : indices)
    {
        if (hasValues (what))
            out->writeFloat (manager.getControlValue (index));

        if (hasRatios (what))
            out->writeFloat (ParameterLinkManager::isLinkable (index) ? manager.getRatio (index) : 1.0f);
    }
}

void ParameterSet::paste()
{
    if (! canPaste())
        return;

    const auto what = whatIsIn (clipboard.name);
    const auto data = readFloats (clipboard.data);
    const auto sameType = clipboard.name.dropLastCharacters (2) == typeName;
    // A block of another type that passed canPaste is a single-parameter block, so it holds the
    // floats of one index.
    const auto expectedCount = sameType ? indices.size() : 1;

    if (clipboard.data.getSize() != blockSize (what, expectedCount))
        return;

    if (sameType)
        pasteIndexByIndex (what, data);
    else
        pasteOntoEveryMember (what, data);
}

void ParameterSet::pasteIndexByIndex (int what, const std::vector<float>& data)
{
    auto next = data.begin();

    for (const auto index : indices)
    {
        if (hasValues (what))
            manager.setParameterValue (index, *next++);

        if (hasRatios (what))
        {
            // The ratio is read even for a non-linkable index, which keeps next on the following
            // index's floats.
            const auto ratio = *next++;

            if (ParameterLinkManager::isLinkable (index))
                manager.setRatio (index, ratio);
        }
    }
}

void ParameterSet::pasteOntoEveryMember (int what, const std::vector<float>& data)
{
    auto next = data.begin();
    const auto value = hasValues (what) ? *next++ : 0.0f;
    const auto ratio = hasRatios (what) ? *next++ : 1.0f;

    for (const auto index : indices)
    {
        // Here non-linkable members get neither value nor ratio, whereas index-by-index pasting
        // still sets their values.
        if (! ParameterLinkManager::isLinkable (index))
            continue;

        if (hasValues (what))
            manager.setParameterValue (index, value);

        if (hasRatios (what))
            manager.setRatio (index, ratio);
    }
}
