#include "gui/keyboard/BeepFreeMidiKeyboard.h"

#include <algorithm>
#include <vector>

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

void BeepFreeMidiKeyboard::endNotesOfReleasedKeys()
{
    // JUCE's key scan starts the notes of keys that are down and ends those of keys that are
    // up: the keys that are down leave its mapping while it runs.
    std::vector<int> down;
    for (int offset = 0; offset < numNoteKeys; ++offset)
        if (notePresses[(size_t) offset].isCurrentlyDown())
            down.push_back (offset);

    for (auto offset : down)
        removeKeyPressForNote (offset);
    juce::MidiKeyboardComponent::keyStateChanged (false);
    for (auto offset : down)
        setKeyPressForNote (notePresses[(size_t) offset], offset);
}

} // namespace Quellmark::GUI
