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
        return compare (*first, first->getUniqueName(), *second, second->getUniqueName());
    }

    // The same with the items' names made beforehand.
    static int compare (juce::TreeViewItem& first, const juce::String& firstName, juce::TreeViewItem& second, const juce::String& secondName)
    {
        const bool firstIsFolder = first.mightContainSubItems();
        if (firstIsFolder != second.mightContainSubItems())
            return firstIsFolder ? -1 : 1;

        return firstName.compare (secondName);
    }
};

} // namespace Quellmark::Misc
