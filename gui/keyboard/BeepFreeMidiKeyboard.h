#pragma once

// The on-screen keyboard's note keys of the computer keyboard ("awsedftgyhujkolp;", the keys
// JUCE plays notes with) count as handled, so typing notes never makes the system beep;
// every other key travels on to the parents. Playing the notes stays JUCE's.

#include <juce_audio_utils/juce_audio_utils.h>

#include <array>

namespace Quellmark::GUI
{

class BeepFreeMidiKeyboard : public juce::MidiKeyboardComponent
{
public:
    static constexpr const char* noteKeys = "awsedftgyhujkolp;";
    static constexpr int numNoteKeys = 17;

    explicit BeepFreeMidiKeyboard (juce::MidiKeyboardState& keyboardState);

    bool keyPressed (const juce::KeyPress& key) override;

    // Ends the notes of note keys that are up again and starts none, for a key state change
    // while the keys go elsewhere (a name editor): a note held before it opened ends when its
    // key is released, and the letters typed into it play nothing.
    void endNotesOfReleasedKeys();

private:
    std::array<juce::KeyPress, numNoteKeys> notePresses;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BeepFreeMidiKeyboard)
};

} // namespace Quellmark::GUI
