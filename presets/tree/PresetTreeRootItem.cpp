#include "presets/tree/PresetTreeRootItem.h"

namespace Quellmark::Misc
{

PresetManager::PresetTreeRootItem::PresetTreeRootItem (PresetManager& ownerToUse, const juce::String& uniqueName)
    : owner (ownerToUse),
      name (uniqueName)
{
    setLinesDrawnForSubItems (false);
    // Hidden in the browser, so nothing could ever open it again once closed.
    setOpen (true);
}

} // namespace Quellmark::Misc
