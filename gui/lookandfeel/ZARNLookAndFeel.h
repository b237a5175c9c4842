#pragma once

// The product's skin. One shared, reference-counted instance lives at a time; hold it through
// DefaultLookAndFeelHolder to make it JUCE's default while an editor is open, so everything
// without a look-and-feel of its own (panel, message boxes, tooltips, menus, browser) is
// drawn with it.
//
// Over ProductLookAndFeelBase it adds the editor's colours, thin scroll bars without
// buttons, the split-point slider's four device ranges, the dark tooltip and the preset
// tree's divider image.
//
// Message thread only.

#include "gui/lookandfeel/ProductLookAndFeelBase.h"

class ZARNLookAndFeel : public ProductLookAndFeelBase,
                        public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ZARNLookAndFeel>;

    // The live shared instance, or a new one when none lives. It is deleted with its last
    // reference, and the next call makes a fresh one.
    static Ptr getSharedInstance();

    ZARNLookAndFeel();
    ~ZARNLookAndFeel() override;

    bool areScrollbarButtonsVisible() override;
    // A strip half the bar's thickness: grey track, black thumb, corners a quarter of the thickness.
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;

    // A three-value horizontal slider (the split points) shows four ranges in the device
    // colours that meet at its three values, and no thumbs; other sliders are V2's.
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    // The text's width in the own font at 14, plus 8, by 22; placed as V2 places tooltips.
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos, juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    // IMAGE "PresetTreeDivider", centred, from the shared resource manager while someone holds it.
    void drawStretchableLayoutResizerBar (juce::Graphics&, int w, int h, bool isVerticalBar, bool isMouseOver, bool isMouseDragging) override;

    static constexpr float tooltipFontHeight = 14.0f;
    static constexpr int tooltipHeight = 22;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (ZARNLookAndFeel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZARNLookAndFeel)
};
