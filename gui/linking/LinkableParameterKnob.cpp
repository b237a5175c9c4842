/*
 * Implements a rotary parameter knob whose mouse handlers pick a mode from where the press lands:
 * knobArea edits the parameter value through the link controller, and coronaArea edits the
 * manager's link ratio for this index. mouseDown records dragStartValue and dragAnchorY. mouseDrag
 * then recomputes the target from that start and the total pixel offset, and modifierKeysChanged
 * re-bases both. The static helpers hold the arithmetic (warping, pixel scale, wheel step, ratio
 * clamp, text and arc geometry). paint combines the shared strip, the corona image and the ratio
 * arc over the areas that resized computes. A value drag opens a host gesture in mouseDown, and
 * mouseUp closes it.
 */
#include "gui/linking/LinkableParameterKnob.h"

#include "gui/widgets/CentredImage.h"
#include "gui/widgets/ImageStripFrame.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

namespace
{
// The farthest a warped value may go before it leaves the float range.
const double maxWarpExponent = std::log ((double) FLT_MAX);

// Zero counts as positive, but both callers use it only where the magnitude exceeds 1, so that
// choice never shows.
double signOf (double x)
{
    return x < 0.0 ? -1.0 : 1.0;
}

bool isAltDown (const juce::MouseEvent& e)
{
    return e.mods.isAltDown();
}
} // namespace

// Only the mark colour gets a default here, so a caller's later setColour overrides it; the strip
// is kept as a pointer and not owned.
LinkableParameterKnob::LinkableParameterKnob (const juce::String& name, int parameterIndex, ParameterLinkManager& managerToUse,
                                              ImageStripFrame* stripToUse, const juce::Image& coronaImageToUse)
    : juce::Component (name),
      ParameterController (managerToUse, parameterIndex),
      coronaImage (coronaImageToUse),
      strip (stripToUse)
{
    setColour (markColourId, juce::Colours::white);
}

void LinkableParameterKnob::setSteps (int newSteps, int newFineSteps)
{
    // Negative counts clamp to 0, the continuous setting.
    steps = juce::jmax (0, newSteps);
    fineSteps = juce::jmax (0, newFineSteps);
}

void LinkableParameterKnob::setValueLabel (juce::Label* label)
{
    valueLabel = label;
    // Fills the newly attached label at once instead of waiting for the next value change.
    updateValueText();
}

void LinkableParameterKnob::updateValueText()
{
    if (valueLabel == nullptr)
        return;

    // While the corona is edited the label shows the ratio, so a ratio of 0.5 reads "+50.0%";
    // otherwise it shows the parameter's own text.
    const auto text = showRatio ? ratioText (getManager().getRatio (getIndex())) : getText();
    valueLabel->setText (text, juce::sendNotification);
}

//==============================================================================
float LinkableParameterKnob::warpedValueStep (int steps, float start, float delta)
{
    // Maps 0..1 onto -1..1 so the linear zone is |x| <= 1; a NaN start counts as 0, the bottom of
    // the range (x = -1).
    auto x = 2.0 * (std::isnan (start) ? 0.0 : (double) start) - 1.0;

    // Beyond the linear zone, takes the inverse of the exponential below: start 2.0 gives x = 3,
    // which becomes 1 + ln 3 ≈ 2.10, compressing further moves outwards.
    if (std::abs (x) > 1.0)
        x = signOf (x) * (1.0 + std::log (std::abs (x)));

    // The delta is added in warped space, and a non-finite delta adds nothing.
    auto p = x + (std::isfinite (delta) ? (double) delta : 0.0);

    // Undoes the warp: |p| = 1 + u becomes e^u, with u capped at maxWarpExponent. With delta 0, p
    // ≈ 2.10 gives e^1.10 = 3, so start 2.0 round-trips; at |p| = 1 both sides give 1, so the
    // curve is continuous.
    if (std::abs (p) > 1.0)
        p = signOf (p) * std::exp (juce::jmin (std::abs (p) - 1.0, maxWarpExponent));

    // Maps -1..1 back to 0..1.
    auto result = (p + 1.0) / 2.0;

    // Quantises only inside the range, for example steps 4 and 0.6 give floor(2.4 + 0.5) / 4 =
    // 0.5; values outside 0..1 keep their exact position.
    if (steps > 0 && result >= 0.0 && result <= 1.0)
        result = std::floor (result * steps + 0.5) / steps;

    // Clamping the double to ±FLT_MAX first keeps the narrowing to float finite.
    return (float) juce::jlimit (-(double) FLT_MAX, (double) FLT_MAX, result);
}

float LinkableParameterKnob::dragUnits (int pixels, int steps, bool fine)
{
    const auto perUnit = fine ? finePixelsPerUnit : pixelsPerUnit;
    // A unit is at least perUnit pixels, and a step count above that takes over, so each value
    // step (2/steps units) still spans at least two pixels. For example, 300 pixels with steps 0
    // is 300 / 150 = 2 units, a full sweep.
    return (float) pixels / juce::jmax ((float) steps, perUnit);
}

float LinkableParameterKnob::wheelIncrement (int steps, float deltaY, bool reversed)
{
    // Without steps, the wheel moves 0.15 units per unit of deltaY.
    auto increment = 0.15f * deltaY;

    // With steps, only the sign of deltaY matters and each event is one step of 2/steps units;
    // steps 10 gives ±0.2 units, a tenth of the range.
    if (steps > 0)
        increment = deltaY < 0.0f ? -2.0f / (float) steps : 2.0f / (float) steps;

    // A reversed wheel flips the direction of either kind of increment.
    return reversed ? -increment : increment;
}

float LinkableParameterKnob::clampRatio (float ratio)
{
    // NaN falls back to 1, the same ratio that a double-click on the corona sets.
    return std::isnan (ratio) ? 1.0f : juce::jlimit (minRatio, maxRatio, ratio);
}

juce::String LinkableParameterKnob::ratioText (float ratio)
{
    char text[32];
    // The sign is always shown and one decimal is kept: a ratio of 1.25 prints "+125.0%".
    std::snprintf (text, sizeof (text), "%+5.1f%%", (double) ratio * 100.0);
    return text;
}

LinkableParameterKnob::Arc LinkableParameterKnob::ratioArc (juce::Rectangle<int> bounds, juce::Rectangle<int> knob)
{
    // Each radius averages the half-sizes of the component and the knob: width 100 and knob width
    // 60 give 40. With the knob centred at x 20, the centre x is 10 + 40 = 50, the component's
    // middle.
    const auto radiusX = (float) (bounds.getWidth() + knob.getWidth()) / 4.0f;
    const auto radiusY = (float) (bounds.getHeight() + knob.getHeight()) / 4.0f;
    return { { (float) knob.getX() / 2.0f + radiusX, (float) knob.getY() / 2.0f + radiusY }, radiusX, radiusY };
}

//==============================================================================
void LinkableParameterKnob::mouseEnter (const juce::MouseEvent&)
{
    // The hover flag drives the translucent dot over the corona in paint.
    isMouseOver = true;
    repaint();
}

void LinkableParameterKnob::mouseExit (const juce::MouseEvent&)
{
    isMouseOver = false;
    // Leaving also ends the ratio display and puts the parameter text back on the label.
    showRatio = false;
    updateValueText();
    repaint();
}

void LinkableParameterKnob::mouseDown (const juce::MouseEvent& e)
{
    if (! isOperable())
        return;

    // The press picks the mode once. Inside the knob image it opens a host gesture that mouseUp
    // closes, and dragStartValue is the origin of every later offset.
    if (knobArea.contains (e.getPosition()))
    {
        dragStartValue = getValue();
        isDraggingValue = true;
        beginGesture();
    }
    else if (coronaArea.contains (e.getPosition()))
    {
        // In the corona the origin is the current link ratio, so dragStartValue holds a ratio for
        // the rest of this drag.
        dragStartValue = getManager().getRatio (getIndex());
        isDraggingRatio = true;
        showRatio = true;
        updateValueText();
        repaint();
    }

    // The anchor is set even when the press hits neither area; then no drag flag is set, and
    // mouseDrag only refreshes the label and repaints.
    dragAnchorY = lastMouseY = e.y;
}

void LinkableParameterKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (! isOperable())
        return;

    lastMouseY = e.y;
    // The right button selects both the fine pixel scale and fineSteps.
    const auto fine = e.mods.isRightButtonDown();
    // Upwards is positive because y grows downwards: moving from y 100 to y 70 is 30 pixels.
    const auto pixels = dragAnchorY - e.y;

    if (isDraggingValue)
    {
        // The offset is always measured from dragStartValue rather than accumulated per event, so
        // stepping and warping never drift.
        const auto valueSteps = fine ? fineSteps : steps;
        const auto units = dragUnits (pixels, valueSteps, fine);

        // Zero units skip setValue, so a press without movement leaves the parameter alone;
        // holding Alt passes false and moves this parameter without its group.
        if (units != 0.0f)
            setValue (warpedValueStep (valueSteps, dragStartValue, units), ! isAltDown (e));
    }
    else if (isDraggingRatio)
    {
        // Ratio drags are not stepped: 150 pixels change the ratio by 1 (1500 with the right
        // button), and setRatioOfEntry clamps the result to -2..2.
        setRatioOfEntry (dragStartValue + (float) pixels / (fine ? finePixelsPerUnit : pixelsPerUnit));
    }

    updateValueText();
    repaint();
}

void LinkableParameterKnob::mouseUp (const juce::MouseEvent&)
{
    // A gesture once opened is closed even when the knob was disabled meanwhile: the host
    // would otherwise wait for its end for ever.
    if (isDraggingValue)
        endGesture();

    if (showRatio)
    {
        showRatio = false;
        updateValueText();
        repaint();
    }

    // Both flags are cleared last, after endGesture has used isDraggingValue.
    isDraggingValue = isDraggingRatio = false;
}

void LinkableParameterKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! isOperable())
        return;

    if (knobArea.contains (e.getPosition()))
    {
        // The reset is wrapped in its own begin/end pair, so the host sees one complete gesture.
        beginGesture();
        setValue (getDefaultValue(), ! isAltDown (e));
        endGesture();
        updateValueText();
    }
    else if (coronaArea.contains (e.getPosition()))
    {
        // A ratio of 1 is the neutral setting that a double-click on the corona restores.
        setRatioOfEntry (1.0f);
    }
}

void LinkableParameterKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The wheel is ignored while any button is held, so a wheel turn never mixes into a running
    // drag and its gesture.
    if (! isOperable() || e.mods.isAnyMouseButtonDown())
        return;

    // The same increment serves both areas. In the corona it is added to the ratio directly, so
    // without steps a deltaY of d changes the ratio by 0.15·d.
    const auto increment = wheelIncrement (steps, wheel.deltaY, wheel.isReversed);

    if (knobArea.contains (e.getPosition()) && increment != 0.0f)
    {
        beginGesture();
        // The wheel always uses the coarse steps and starts from the current value, not from a
        // drag origin.
        setValue (warpedValueStep (steps, getValue(), increment), ! isAltDown (e));
        endGesture();
    }
    else if (coronaArea.contains (e.getPosition()))
    {
        setRatioOfEntry (getManager().getRatio (getIndex()) + increment);
    }

    updateValueText();
    repaint();
}

void LinkableParameterKnob::modifierKeysChanged (const juce::ModifierKeys&)
{
    // A change of precision or of the Alt mode continues from where the knob is.
    if (isDraggingValue)
        dragStartValue = getValue();
    else if (isDraggingRatio)
        dragStartValue = getManager().getRatio (getIndex());
    else
        return;

    // Re-anchoring at the last mouse y makes the next offset zero, so a switch to fine mode
    // mid-drag does not reapply the pixels already dragged at the other scale.
    dragAnchorY = lastMouseY;
}

//==============================================================================
void LinkableParameterKnob::paint (juce::Graphics& g)
{
    // The corona goes down first, so the knob frame and the arc lie over it.
    if (showRatio)
        paintCorona (g);

    if (strip != nullptr)
    {
        // The strip is shared, so its frame is set to this knob's value just before it is read;
        // group values beyond 0..1 show the end frames.
        strip->setValue (juce::jlimit (0.0f, 1.0f, getValue()));
        const auto& frame = strip->getCurrentFrame();

        if (frame.isValid() && ! frame.getBounds().isEmpty())
            drawImageCentred (g, frame, knobArea);
    }

    // While the ratio is edited the arc replaces the hover dot.
    if (showRatio)
    {
        paintRatioArc (g);
    }
    else if (isMouseOver)
    {
        g.setColour (findColour (markColourId).withAlpha (0.6f));
        g.fillEllipse (coronaArea.toFloat());
    }
}

void LinkableParameterKnob::paintCorona (juce::Graphics& g)
{
    if (! coronaImage.isValid())
        return;

    // The knob's bounds in its parent select the knob's own part of the parent-sized corona image,
    // which is drawn at the local origin.
    const auto area = getBoundsInParent();
    g.drawImage (coronaImage, 0, 0, area.getWidth(), area.getHeight(), area.getX(), area.getY(), area.getWidth(), area.getHeight());
}

void LinkableParameterKnob::paintRatioArc (juce::Graphics& g)
{
    const auto arc = ratioArc (getLocalBounds(), knobArea);
    const auto ratio = getManager().getRatio (getIndex());

    juce::Path path;
    // The arc starts at angle 0 (twelve o'clock) and sweeps ratio quarter-turns: ratio 1 ends a
    // quarter-turn clockwise, and -2 a half-turn anticlockwise.
    path.addCentredArc (arc.centre.x, arc.centre.y, arc.radiusX, arc.radiusY, 0.0f, 0.0f,
                        ratio * juce::MathConstants<float>::halfPi, true);

    g.setColour (findColour (markColourId).withAlpha (0.8f));
    g.strokePath (path, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void LinkableParameterKnob::resized()
{
    juce::Rectangle<int> frameSize;

    if (strip != nullptr)
        frameSize = strip->getCurrentFrame().getBounds();

    // The knob area is the frame size centred in the component, and the corona is a square whose
    // side is the gap above it. For example, 80 high with a 50-high frame puts the knob at y 15
    // and the corona at 15 by 15 at y 0.
    knobArea = frameSize.withCentre (getLocalBounds().getCentre());
    const auto side = knobArea.getY();
    coronaArea = juce::Rectangle<int> (side, side).withCentre ({ knobArea.getCentreX(), side / 2 }).withY (0);
}

void LinkableParameterKnob::valueChanged()
{
    // Refreshes the label text and the strip frame after a parameter change.
    updateValueText();
    repaint();
}

//==============================================================================
bool LinkableParameterKnob::isOperable() const
{
    // This is the one gate for the input handlers; mouseUp skips it so an open gesture can always
    // close.
    return isEnabled();
}

void LinkableParameterKnob::setRatioOfEntry (float ratio)
{
    // Every ratio entry path goes through clampRatio, so the manager only ever receives values in
    // -2..2.
    getManager().setRatio (getIndex(), clampRatio (ratio));
    updateValueText();
    repaint();
}
