#pragma once

// One entry of the favourites list: it stands for a preset file of the preset tree and
// shares its favourite flag. Opening it loads that file and makes the entry current, so
// next and previous then stay within the favourites.

#include "presets/tree/PresetTreeItemBase.h"

namespace Quellmark::Misc
{

class PresetManager::FavoriteItem : public PresetTreeItemBase
{
public:
    explicit FavoriteItem (FileItem& fileItem);

    FileItem& getFileItem() const noexcept { return fileItem; }
    // The identifier path of the file item: what the favourites file stores.
    juce::String getPresetPath() const;

    juce::String getUniqueName() const override;
    bool isPresetFile() const override { return true; }
    void open() override { openPreset (true); }
    bool openPreset (bool reportFailure) override;
    juce::Value* getFavoriteValue() override { return &favourite; }

private:
    FileItem& fileItem;
    juce::Value favourite;

    JUCE_DECLARE_NON_COPYABLE (FavoriteItem)
};

} // namespace Quellmark::Misc
