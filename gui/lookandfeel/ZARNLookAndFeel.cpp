/*
 * Builds the editor's own skin on top of the product base. getSharedInstance hands out one
 * instance while any reference lives and makes a new one after the last is gone. Scroll bars are
 * half-width rounded bars without buttons, tooltips are sized to their text and placed beside the
 * mouse, and a horizontal three-value slider becomes a track split into the four device colours
 * with no thumbs; other sliders keep V2's look.
 */
#include "gui/lookandfeel/ZARNLookAndFeel.h"

#include "gui/widgets/CentredImage.h"
#include "gui/lookandfeel/DeviceColours.h"
#include "gui/resources/SharedResourceManager.h"

namespace
{

bool isSplitPointSlider (juce::Slider::SliderStyle style, const juce::Slider& slider)
{
    // Only this combination counts as the split-point control; every other slider falls through to
    // V2.
    return style == juce::Slider::ThreeValueHorizontal && slider.isHorizontal();
}

} // namespace

ZARNLookAndFeel::Ptr ZARNLookAndFeel::getSharedInstance()
{
    JUCE_ASSERT_MESSAGE_THREAD

    static juce::WeakReference<ZARNLookAndFeel> sharedInstance;

    if (auto* live = sharedInstance.get())
        return live;

    Ptr created (new ZARNLookAndFeel());
    sharedInstance = created.get();
    return created;
}

ZARNLookAndFeel::ZARNLookAndFeel()
{
    setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0xff3a3a3a));
    setColour (juce::TooltipWindow::outlineColourId, juce::Colour (0xff2b2b2b));
    setColour (juce::TooltipWindow::textColourId, juce::Colour (0xffffffff));
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00ffffff));
    setColour (juce::ComboBox::textColourId, juce::Colour (0xffffffff));
}

ZARNLookAndFeel::~ZARNLookAndFeel()
{
    // Before anything else goes, so getSharedInstance never hands out a dying instance.
    masterReference.clear();
}

bool ZARNLookAndFeel::areScrollbarButtonsVisible()
{
    return false;
}

void ZARNLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                                     int thumbStartPosition, int thumbSize, bool, bool)
{
    // Track and thumb fill the first half of the bar's breadth, with corners of a quarter of the
    // full breadth, which rounds their ends fully: width 12 gives a 6-wide track with corner 3.
    const auto cornerSize = 0.25f * (float) (isScrollbarVertical ? width : height);
    const auto track = isScrollbarVertical ? juce::Rectangle<int> (x, y, width / 2, height)
                                           : juce::Rectangle<int> (x, y, width, height / 2);
    const auto thumb = isScrollbarVertical ? juce::Rectangle<int> (x, thumbStartPosition, width / 2, thumbSize)
                                           : juce::Rectangle<int> (thumbStartPosition, y, thumbSize, height / 2);

    g.setColour (juce::Colour (0xffa8a8a8));
    g.fillRoundedRectangle (track.toFloat(), cornerSize);
    g.setColour (juce::Colour (0xff000000));
    g.fillRoundedRectangle (thumb.toFloat(), cornerSize);
}

void ZARNLookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                  float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (! isSplitPointSlider (style, slider))
    {
        juce::LookAndFeel_V2::drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    // The track is 2 thinner than the thumb radius and centred vertically; a radius of 9 gives a
    // 7-high track.
    const auto trackHeight = (float) (getSliderThumbRadius (slider) - 2);
    const auto top = (float) y + (float) height * 0.5f - trackHeight * 0.5f;
    const auto shade = juce::Colours::black.withAlpha (slider.isEnabled() ? 0.25f : 0.13f);
    const auto left = (float) x - trackHeight * 0.5f;
    // Five edges bound four segments: device i fills from edges[i] to edges[i + 1], so the min,
    // middle and max positions are the split points, and the outer segments reach half a track
    // height left of x and a track height past the right end.
    const float edges[] = { left, minSliderPos, sliderPos, maxSliderPos, (float) (x + width) + trackHeight };
    constexpr auto cornerSize = 5.0f;

    for (size_t device = 0; device < deviceColours.size(); ++device)
    {
        const auto colour = deviceColours[device];
        // Each segment is its device colour, shaded darker at the top (more when enabled) and
        // lightly at the bottom.
        g.setGradientFill (juce::ColourGradient (colour.overlaidWith (shade), 0.0f, top,
                                                 colour.overlaidWith (juce::Colour (0x14000000)), 0.0f, top + trackHeight, false));
        g.fillRoundedRectangle (edges[device], top, edges[device + 1] - edges[device], trackHeight, cornerSize);
    }

    g.setColour (juce::Colour (0x4c000000));
    g.drawRoundedRectangle (left, top, (float) width + trackHeight, trackHeight, cornerSize, 0.5f);
}

void ZARNLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                             float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Split-point sliders get no thumb; their split points show only as segment boundaries.
    if (! isSplitPointSlider (style, slider))
        juce::LookAndFeel_V2::drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

juce::Rectangle<int> ZARNLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos, juce::Rectangle<int> parentArea)
{
    // The width is the text in the product font plus 8. Mouse at (700, 100) in an 800 by 600 area
    // with 92-wide text: right of centre, so x = 700 - 112 = 588; above centre, so y = 106; the
    // result is then pushed inside the area.
    const auto w = getProductFont (tooltipFontHeight).getStringWidth (tipText) + 8;
    const auto h = tooltipHeight;

    return juce::Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                                 screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6,
                                 w, h)
        .constrainedWithin (parentArea);
}

void ZARNLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));

    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (0, 0, width, height, 1);

    g.setColour (findColour (juce::TooltipWindow::textColourId));
    g.setFont (getProductFont (tooltipFontHeight));
    g.drawText (text, 0, 0, width, height, juce::Justification::centred, false);
}

void ZARNLookAndFeel::drawStretchableLayoutResizerBar (juce::Graphics& g, int w, int h, bool, bool, bool)
{
    // Without a live resource manager the bar draws nothing.
    if (auto* resources = Quellmark::Resources::getSharedResourceManager())
        drawImageCentred (g, resources->getImage ("PresetTreeDivider"), { 0, 0, w, h });
}
