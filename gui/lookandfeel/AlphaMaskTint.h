#pragma once

// Images of one colour cut out by a grey mask: the mask's red component is the coverage
// and becomes the alpha. The editor's buttons and icons are drawn from such images and
// re-tinted in place when their state changes, so painting never allocates.
//
// Message thread only, like every image the editor draws.

#include <juce_graphics/juce_graphics.h>

// A new ARGB image of the mask's size: every pixel the colour's red, green and blue with the
// mask pixel's red as alpha (the colour's own alpha plays no part). A null mask gives a null
// image, which draws nothing.
juce::Image createTintedImageFromAlphaMask (const juce::Image& mask, juce::Colour colour);

// Gives every pixel of an image made by createTintedImageFromAlphaMask the colour, keeping
// its alpha, so tinting again and again loses nothing. Other images are left alone.
void retintImage (juce::Image& image, juce::Colour colour);
