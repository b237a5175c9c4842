#pragma once

// The order of items in both preset trees: folders before presets, then the names by
// Unicode code points, so upper-case letters come before lower-case ones.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Quellmark::Misc
{

struct PresetTreeOrder
{
    static int compareElements (juce::TreeViewItem* first, juce::TreeViewItem* second)
    {
        const bool firstIsFolder = first->mightContainSubItems();
        if (firstIsFolder != second->mightContainSubItems())
            return firstIsFolder ? -1 : 1;

        return first->getUniqueName().compare (second->getUniqueName());
    }
};

} // namespace Quellmark::Misc
