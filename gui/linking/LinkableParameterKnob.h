#pragma once

// The rotary control of a continuous parameter: one frame of a knob strip for the value,
// turned by dragging up and down or by the wheel, back to the default on a double-click.
// It is its parameter's link controller, so it moves the parameter's whole group (Alt moves
// it alone). The square above the knob image, the corona, edits the link ratio (-2..2):
// dragging or turning the wheel there changes it, a double-click there sets it back to 1;
// while it is edited the ring shows it as an arc and the value label as a percentage.
//
// Drags: 150 pixels are one unit, half the range (1500 with the right button); a value drag
// is one host gesture for the whole group, the wheel and the double-click one each.
// Message thread only. The strip is shared with other knobs and must outlive this one.

#include "linking/ParameterLinkManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ImageStripFrame;

class LinkableParameterKnob : public juce::Component,
                              public juce::SettableTooltipClient,
                              public ParameterLinkManager::ParameterController
{
public:
    static constexpr float minRatio = -2.0f, maxRatio = 2.0f;
    static constexpr float pixelsPerUnit = 150.0f, finePixelsPerUnit = 1500.0f;

    // Colour id 0 (opaque white) draws the hover dot and the ratio arc.
    enum ColourIds { markColourId = 0 };

    // The corona image is laid out in the parent's coordinates: the knob shows the part
    // under itself while the ratio is edited.
    LinkableParameterKnob (const juce::String& name, int parameterIndex, ParameterLinkManager& manager,
                           ImageStripFrame* strip, const juce::Image& coronaImage);

    // Value steps of the left button and the wheel, and of the right button; 0 = continuous.
    void setSteps (int steps, int fineSteps);
    int getSteps() const noexcept { return steps; }
    int getFineSteps() const noexcept { return fineSteps; }
    // Not owned; null for none.
    void setValueLabel (juce::Label* label);
    // The ratio as a percentage while it is edited, else the parameter's text.
    void updateValueText();

    juce::Rectangle<int> getKnobArea() const noexcept { return knobArea; }
    juce::Rectangle<int> getCoronaArea() const noexcept { return coronaArea; }
    bool isShowingRatio() const noexcept { return showRatio; }

    //==========================================================================
    // The arithmetic of the knob, free of any component.

    // start moved by delta in units of half the range: linear inside 0..1; beyond it (only a
    // group move leaves a value there) logarithmic going out and exponential coming back,
    // continuously. Quantised to steps when steps > 0 and the result lies in 0..1. Finite
    // for every finite start: far out the exponent saturates at the float range.
    static float warpedValueStep (int steps, float start, float delta);

    // The units a drag of pixels (upwards positive) moves with the given steps.
    static float dragUnits (int pixels, int steps, bool fine);
    // One wheel event: one step with steps, else 0.15 of deltaY.
    static float wheelIncrement (int steps, float deltaY, bool reversed);
    // A ratio kept to -2..2.
    static float clampRatio (float ratio);
    // The "%+5.1f%%" text of a ratio.
    static juce::String ratioText (float ratio);

    struct Arc
    {
        juce::Point<float> centre;
        float radiusX, radiusY;
    };
    // The ring midway between the knob image and the component's edge.
    static Arc ratioArc (juce::Rectangle<int> localBounds, juce::Rectangle<int> knobArea);

    //==========================================================================
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void modifierKeysChanged (const juce::ModifierKeys&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void valueChanged() override;

private:
    bool isOperable() const;
    void setRatioOfEntry (float ratio);
    void paintCorona (juce::Graphics&);
    void paintRatioArc (juce::Graphics&);

    juce::Rectangle<int> knobArea, coronaArea;
    bool isMouseOver = false;
    bool showRatio = false;
    bool isDraggingValue = false;
    bool isDraggingRatio = false;
    int dragAnchorY = 0;
    float dragStartValue = 0.0f;
    int lastMouseY = 0;
    int steps = 0, fineSteps = 0;
    juce::Image coronaImage;
    ImageStripFrame* strip;
    juce::Label* valueLabel = nullptr;

    JUCE_DECLARE_NON_COPYABLE (LinkableParameterKnob)
};
