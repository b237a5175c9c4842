/*
 * Turns a grey mask into a one-colour ARGB image and recolours such images in place: each pixel
 * gets the colour scaled by an alpha, taken from the mask's coverage byte when the image is made
 * and from the pixel itself when it is retinted.
 */
#include "gui/lookandfeel/AlphaMaskTint.h"

namespace
{

// The coverage byte of a mask pixel: red (byte 2 of an RGB or ARGB pixel), or the only byte
// of a single-channel image.
juce::uint8 coverageAt (const juce::Image::BitmapData& mask, int x, int y) noexcept
{
    const auto* pixel = mask.getPixelPointer (x, y);
    return mask.pixelFormat == juce::Image::SingleChannel ? pixel[0] : pixel[2];
}

// withAlpha replaces the colour's own alpha and getPixelARGB premultiplies, so coverage 128 on
// pure red gives roughly half red at alpha 128.
juce::PixelARGB premultipliedPixel (juce::Colour colour, juce::uint8 alpha) noexcept
{
    return colour.withAlpha (alpha).getPixelARGB();
}

} // namespace

juce::Image createTintedImageFromAlphaMask (const juce::Image& mask, juce::Colour colour)
{
    if (! mask.isValid())
        return {};

    juce::Image tinted (juce::Image::ARGB, mask.getWidth(), mask.getHeight(), true);
    const juce::Image::BitmapData source (mask, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData destination (tinted, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x)
            *reinterpret_cast<juce::PixelARGB*> (destination.getPixelPointer (x, y)) = premultipliedPixel (colour, coverageAt (source, x, y));

    return tinted;
}

void retintImage (juce::Image& image, juce::Colour colour)
{
    // Only ARGB pixels can be rewritten as PixelARGB below; anything else is left as it is.
    if (! image.isValid() || image.getFormat() != juce::Image::ARGB)
        return;

    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
        {
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y));
            *pixel = premultipliedPixel (colour, pixel->getAlpha());
        }
}
