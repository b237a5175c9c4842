// The master-volume slider's fine drag: the right button drags slower than the left.

#include "gui/widgets/SliderWithFineRightDrag.h"

#include "WidgetProbes.h"

#include <cmath>

namespace
{

using FineSlider = Quellmark::GUI::SliderWithFineRightDrag<juce::Slider>;

struct FineDragFixture : ::testing::Test
{
    // Horizontal with no text box, so the whole 220-pixel width is track for the 0 to 1 range.
    FineDragFixture()
    {
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setRange (0.0, 1.0);
        slider.setBounds (0, 0, 220, 20);
    }

    // The value's change while the mouse goes from x = 60 to x = 120 with the button down;
    // disable (if asked) once the button is down.
    double dragDistance (juce::ModifierKeys::Flags button, bool disableWhileDown = false)
    {
        const juce::Point<float> start { 60.0f, 10.0f };
        slider.mouseDown (makeMouseEvent (slider, start, button, start, false));
        // Read after mouseDown, so any jump to the pressed point is not counted as drag.
        const auto atStart = slider.getValue();

        if (disableWhileDown)
            slider.setEnabled (false);

        // Six drag events, 10 pixels apart, each carrying the press point as its start.
        for (auto x = 70.0f; x <= 120.0f; x += 10.0f)
            slider.mouseDrag (makeMouseEvent (slider, { x, 10.0f }, button, start, true));

        slider.mouseUp (makeMouseEvent (slider, { 120.0f, 10.0f }, button, start, true));
        return slider.getValue() - atStart;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    FineSlider slider { "MasterVol" };
};

TEST_F (FineDragFixture, ARightButtonDragMovesTheSameWaySlowerThanALeftOne)
{
    const auto coarse = dragDistance (juce::ModifierKeys::leftButtonModifier);
    // Resets the value so the right-button drag starts from the same state as the left one.
    slider.setValue (0.0);
    const auto fine = dragDistance (juce::ModifierKeys::rightButtonModifier);

    // 60 of 220 pixels is over a quarter of the width, so a drag that follows the mouse moves more
    // than 0.2.
    EXPECT_GT (coarse, 0.2) << "a left drag follows the mouse";
    EXPECT_GT (fine, 0.0) << "a right drag moves the same way";
    EXPECT_LT (fine, coarse * 0.5);
}

TEST_F (FineDragFixture, ASliderDisabledDuringADragStaysWhereItIs)
{
    EXPECT_EQ (dragDistance (juce::ModifierKeys::rightButtonModifier, true), 0.0);

    // Enabled again so the second drag starts as the first did.
    slider.setEnabled (true);
    EXPECT_EQ (dragDistance (juce::ModifierKeys::leftButtonModifier, true), 0.0);
}

} // namespace
