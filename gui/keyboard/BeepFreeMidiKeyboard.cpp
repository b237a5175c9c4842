#include "gui/keyboard/BeepFreeMidiKeyboard.h"

#include <algorithm>

namespace Quellmark::GUI
{

BeepFreeMidiKeyboard::BeepFreeMidiKeyboard (juce::MidiKeyboardState& keyboardState)
    : juce::MidiKeyboardComponent (keyboardState, horizontalKeyboard)
{
    for (int i = 0; i < numNoteKeys; ++i)
        notePresses[(size_t) i] = juce::KeyPress (noteKeys[i], juce::ModifierKeys(), 0);
}

bool BeepFreeMidiKeyboard::keyPressed (const juce::KeyPress& key)
{
    return std::find (notePresses.begin(), notePresses.end(), key) != notePresses.end();
}

} // namespace Quellmark::GUI
