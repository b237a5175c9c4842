#pragma once

// The preset browser's drawing: folder icons, the favourite star and the marker of the folder
// Save writes into, each an image drawn centred in its area at its own size. The images are
// taken from the shared resource manager once, at construction (the marker tinted grey from
// mask "SaveButton_Alpha"); a missing one draws nothing.
//
// Made by the editor panel and handed to the browser, which owns it. Message thread only.

#include "gui/presets/PresetTreeComponent.h"

class PresetManagerLookAndFeel : public Quellmark::Misc::PresetManager::PresetTreeComponent::LookAndFeel
{
public:
    static constexpr juce::uint32 saveMarkerColour = 0xff707070;

    PresetManagerLookAndFeel();

    // "PresetFolderOpen" or "PresetFolderClosed"; emptiness and the mouse change nothing.
    void drawFolderButton (juce::Graphics&, const juce::Rectangle<int>& area, bool isOpen, bool isEmpty, bool isMouseOver) override;
    // The marker in the square at the right end of the area.
    void drawActiveFolderMarker (juce::Graphics&, const juce::Rectangle<int>& area) override;
    // "FavButtonOn" or "FavButtonOff", their "Hover" images under the mouse.
    void drawFavoriteButton (juce::Graphics&, const juce::Rectangle<int>& area, bool isFavorite, bool isMouseOver) override;

private:
    juce::Image favoriteOn, favoriteOnHover, favoriteOff, favoriteOffHover, folderOpen, folderClosed, saveMarker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerLookAndFeel)
};
