/*
 * Draws one channel's level as a lit bar with a clip dot, and repaints only on change. The refresh
 * poll calls poll, which compares readShown for the source's current level with drawn, the Shown
 * that paint stored. resized and colourChanged rebuild the two-colour bar image, and paint fills
 * the lit part with it.
 */
#include "gui/widgets/LevelMeterDisplay.h"

#include <cmath>

namespace Quellmark::GUI
{

LevelMeterDisplay::LevelMeterDisplay (const juce::String& name, const LevelMeterSource* sourceToShow, int channelIndex)
    : juce::Component (name),
      source (sourceToShow),
      channel (channelIndex)
{
    setColour (backgroundColourId, juce::Colour (0xff000000));
    setColour (barColourId, juce::Colour (0xffffffff));
    setColour (barTopColourId, juce::Colour (0xffffa500));
    setColour (clipColourId, juce::Colour (0xffff0000));
    refreshPoll.attachTo (this);
}

LevelMeterDisplay::~LevelMeterDisplay() = default;

float LevelMeterDisplay::levelToProportion (float level) noexcept
{
    // The squared level becomes decibels, floored at 1e-10 so that 0 gives -100 dB rather than
    // minus infinity. Then -60..0 dB maps to 0..1: 0.001 is -30 dB, which gives 0.5.
    const auto decibels = 10.0f * std::log10 (juce::jmax (level, 1.0e-10f));
    return juce::jlimit (0.0f, 1.0f, (decibels + 60.0f) * (1.0f / 60.0f));
}

void LevelMeterDisplay::paint (juce::Graphics& g)
{
    if (! hasBar)
        return;

    const auto width = (float) getBarWidth();
    const auto height = (float) getHeight();
    const auto cornerSize = juce::jmin (width, height) * 0.5f;

    const auto proportion = readProportion();
    // Storing what is painted lets poll repaint only when the reading moves.
    drawn = readShown (proportion);

    g.setColour (findColour (backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, width, height, cornerSize);

    g.setFillType (barFill);
    if (width < height)
        g.fillRoundedRectangle (0.0f, 0.0f, width, height * proportion, cornerSize);
    else
        g.fillRoundedRectangle (0.0f, 0.0f, width * proportion, height, cornerSize);

    if (drawn.clip)
    {
        g.setColour (findColour (clipColourId));
        g.fillEllipse ((float) (getWidth() - getHeight()), 0.0f, height, height);
    }
}

void LevelMeterDisplay::resized()
{
    updateBarFill();
}

void LevelMeterDisplay::colourChanged()
{
    updateBarFill();
}

void LevelMeterDisplay::poll()
{
    // drawn starts with litPixels at -1, which no reading gives, so the first poll with a bar
    // repaints.
    if (hasBar && ! (readShown (readProportion()) == drawn))
        repaint();
}

bool LevelMeterDisplay::isReadable() const noexcept
{
    // A channel index that is negative or too high counts as unreadable: the bar reads 0 and the
    // clip stays off.
    return source != nullptr && juce::isPositiveAndBelow (channel, source->getNumChannels());
}

float LevelMeterDisplay::readProportion() const noexcept
{
    return isReadable() ? levelToProportion (source->getLevel (channel)) : 0.0f;
}

LevelMeterDisplay::Shown LevelMeterDisplay::readShown (float proportion) const noexcept
{
    // Pixels along the longer side: a 95 x 10 bar at proportion 0.25 lights round (23.75) = 24.
    const auto length = getBarWidth() < getHeight() ? getHeight() : getBarWidth();
    return { juce::roundToInt ((float) length * proportion), isReadable() && source->getClipCounter (channel) > 0 };
}

// The whole bar in its two colours, once per size or colour change; a paint shows as much
// of it as the level lights.
void LevelMeterDisplay::updateBarFill()
{
    const auto barWidth = getBarWidth();
    const auto height = getHeight();

    hasBar = getWidth() > 0 && height > 0 && barWidth > 0;
    if (! hasBar)
        return;

    juce::Image bar (juce::Image::ARGB, barWidth, height, false);
    juce::Graphics g (bar);
    g.fillAll (findColour (barColourId, true));

    // The int cast truncates: a 95-pixel bar splits at 85, so its last 10 pixels take the top
    // colour.
    const auto split = (int) (barWidth * (double) 0.9f);
    g.setColour (findColour (barTopColourId, true));
    g.fillRect (split, 0, barWidth - split, height);

    // The image sits at the component's origin, so each fill shows the part of the image beneath
    // it.
    barFill = juce::FillType (bar, juce::AffineTransform());
}

} // namespace Quellmark::GUI
