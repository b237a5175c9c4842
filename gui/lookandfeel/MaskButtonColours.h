#pragma once

// The colour ids of the mask-drawn buttons, set on the button itself, and which of them a
// button state shows.

enum MaskButtonColourId
{
    maskNormalColourId = 0,
    maskMouseOverColourId = 1,
    maskPressedColourId = 2,
    maskOnColourId = 3,
    maskDisabledColourId = 4
};

// The id for an enabled button in a toggle state. A pressed button shows what it is about to
// become, and the mouse over it the opposite of its state. A button that does not toggle is
// asked with on = false.
constexpr int maskColourIdFor (bool on, bool isButtonDown, bool isMouseOver) noexcept
{
    if (isButtonDown)
        return on ? maskMouseOverColourId : maskPressedColourId;
    if (isMouseOver)
        return on ? maskPressedColourId : maskMouseOverColourId;
    return on ? maskOnColourId : maskNormalColourId;
}
