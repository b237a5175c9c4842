#pragma once

// The button at the left of a row: a folder's open/close button or a preset's favourite
// star, drawn through the browser's drawing interface (nothing without one).

#include "gui/presets/PresetTreeItemComponent.h"

namespace Quellmark::Misc
{

class PresetManager::PresetTreeComponent::ItemComponent::ItemButton : public juce::Button
{
public:
    enum Kind
    {
        favoriteStar,
        folderButton
    };

    ItemButton (Kind kind, ItemComponent& row);

    Kind getKind() const noexcept { return kind; }

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

private:
    const Kind kind;
    ItemComponent& row;

    JUCE_DECLARE_NON_COPYABLE (ItemButton)
};

} // namespace Quellmark::Misc
