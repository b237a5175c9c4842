/*
 * Draws the preset browser's folder icons, favourite star and save-folder marker from images
 * loaded once in the constructor, so each draw call only picks an image and centres it in its
 * area.
 */
#include "gui/lookandfeel/PresetManagerLookAndFeel.h"

#include "gui/lookandfeel/AlphaMaskTint.h"
#include "gui/widgets/CentredImage.h"
#include "gui/resources/SharedResourceManager.h"

PresetManagerLookAndFeel::PresetManagerLookAndFeel()
{
    // Copies of the cached images: they stay when the last user releases the manager.
    Quellmark::Resources::SharedResourceManager resources;
    favoriteOn = resources->getImage ("FavButtonOn");
    favoriteOnHover = resources->getImage ("FavButtonOnHover");
    favoriteOff = resources->getImage ("FavButtonOff");
    favoriteOffHover = resources->getImage ("FavButtonOffHover");
    folderOpen = resources->getImage ("PresetFolderOpen");
    folderClosed = resources->getImage ("PresetFolderClosed");
    // The marker is the only tinted image; the others are drawn as loaded.
    saveMarker = createTintedImageFromAlphaMask (resources->getImage ("SaveButton_Alpha"), juce::Colour (saveMarkerColour));
}

void PresetManagerLookAndFeel::drawFolderButton (juce::Graphics& g, const juce::Rectangle<int>& area, bool isOpen, bool, bool)
{
    drawImageCentred (g, isOpen ? folderOpen : folderClosed, area);
}

void PresetManagerLookAndFeel::drawActiveFolderMarker (juce::Graphics& g, const juce::Rectangle<int>& area)
{
    // A square as tall as the area, flush with its right edge: area (0, 0, 120, 20) gives (100, 0,
    // 20, 20).
    drawImageCentred (g, saveMarker, { area.getRight() - area.getHeight(), area.getY(), area.getHeight(), area.getHeight() });
}

void PresetManagerLookAndFeel::drawFavoriteButton (juce::Graphics& g, const juce::Rectangle<int>& area, bool isFavorite, bool isMouseOver)
{
    // The favourite state picks the pair of images, the mouse picks within it.
    if (isFavorite)
        drawImageCentred (g, isMouseOver ? favoriteOnHover : favoriteOn, area);
    else
        drawImageCentred (g, isMouseOver ? favoriteOffHover : favoriteOff, area);
}
