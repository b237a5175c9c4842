// The on-screen keyboards: the note keys of the computer keyboard count as handled, and a
// held key shows the colour of the device that plays it.

#include "gui/lookandfeel/DeviceColours.h"
#include "gui/keyboard/MultiColoredMidiKeyboard.h"

#include "NamedRows.h"
#include "WidgetProbes.h"

#include <map>

namespace
{

// These are device indices 0 to 3 under the names the tests use. They index deviceColours and are
// what the keyboard's device callback returns.
constexpr int tavo = 0, meru = 1, doli = 2, zarn = 3;

struct KeyRow
{
    const char* name;
    juce::KeyPress key;
    bool consumed;
};

// Letters from the note-key row are handled. Return, a note key with the command modifier, and
// letters outside the row are reported as not handled, so they pass on to other components.
const KeyRow keyRows[] = {
    { "AIsTheFirstNoteKey", juce::KeyPress ('a'), true },
    { "SemicolonIsTheLastNoteKey", juce::KeyPress (';'), true },
    { "PIsANoteKey", juce::KeyPress ('p'), true },
    { "BIsNoNoteKey", juce::KeyPress ('b'), false },
    { "ZIsNoNoteKey", juce::KeyPress ('z'), false },
    { "ReturnTravelsOn", juce::KeyPress (juce::KeyPress::returnKey), false },
    { "ANoteKeyWithCommandTravelsOn", juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 0), false },
    { "NulIsNoNoteKey", juce::KeyPress (0), false },
};

struct NoteKeys : ::testing::TestWithParam<KeyRow>
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::MidiKeyboardState state;
    Quellmark::GUI::BeepFreeMidiKeyboard keyboard { state };
};

TEST_P (NoteKeys, AreConsumedAndOtherKeysTravelOn)
{
    // keyPressed returns true exactly when it consumed the key.
    EXPECT_EQ (keyboard.keyPressed (GetParam().key), GetParam().consumed);
}

INSTANTIATE_TEST_SUITE_P (Rows, NoteKeys, ::testing::ValuesIn (keyRows), rowName);

//==============================================================================
// Two octaves from C3, each note played by the device the test says.
struct ColouredKeyboard : ::testing::Test
{
    ColouredKeyboard()
    {
        // Notes 48 to 71 give 24 keys across the 280-pixel width.
        keyboard.setAvailableRange (48, 71);
        keyboard.setBounds (0, 0, 280, 80);
        keyboard.setVisible (true);
    }

    void colourAllDevices()
    {
        for (int device = 0; device < 4; ++device)
            keyboard.setDeviceColour (device, deviceColours[(size_t) device]);
    }

    void play (int note, int device)
    {
        // The device is recorded before the note-on, so the device lookup already finds it by the
        // time the keyboard paints.
        devices[note] = device;
        state.noteOn (1, note, 1.0f);
    }

    // A point of the key that no other key covers.
    juce::Point<int> insideKey (int note) const
    {
        const auto key = keyboard.getRectangleForKey (note);
        // The point is taken at the key's horizontal centre, 4 pixels above its bottom edge. Black
        // keys are shorter, so this point on a white key lies below the black keys beside it.
        return { (int) key.getCentreX(), (int) (key.getBottom() - 4.0f) };
    }

    juce::uint32 keyColour (const juce::Image& painted, int note) const
    {
        const auto where = insideKey (note);
        return painted.getPixelAt (where.x, where.y).getARGB();
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::MidiKeyboardState state;
    std::map<int, int> devices;
    // The callback returns the device recorded by play, or −1 for a note that was never played.
    MultiColoredMidiKeyboard keyboard { state, [this] (int note) { return devices.count (note) != 0 ? devices.at (note) : -1; } };
};

TEST_F (ColouredKeyboard, AHeldKeyShowsItsDevicesColourUntilReleased)
{
    colourAllDevices();
    play (60, doli);
    play (61, tavo); // a black key

    auto painted = paintComponent (keyboard);
    EXPECT_EQ (keyColour (painted, 60), 0xfffd17ca);
    EXPECT_EQ (keyColour (painted, 61), 0xfffff000);
    // Note 62 is not held, so it keeps the plain white-key colour.
    EXPECT_EQ (keyColour (painted, 62), keyboard.findColour (juce::MidiKeyboardComponent::whiteNoteColourId).getARGB());

    // Once note 60 is released it goes back to white, while the still-held note 61 keeps its
    // device colour.
    state.noteOff (1, 60, 0.0f);
    painted = paintComponent (keyboard);
    EXPECT_EQ (keyColour (painted, 60), keyboard.findColour (juce::MidiKeyboardComponent::whiteNoteColourId).getARGB());
    EXPECT_EQ (keyColour (painted, 61), 0xfffff000);
}

TEST_F (ColouredKeyboard, WithoutAColourForItsDeviceAHeldKeyShowsTheKeyDownColour)
{
    keyboard.setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, juce::Colour (0xff336699));
    keyboard.setDeviceColour (meru, deviceColours[meru]);
    play (60, zarn);
    play (64, meru);

    const auto painted = paintComponent (keyboard);
    // No colour was set for zarn, so its held key falls back to the key-down overlay colour. meru
    // has a colour, so its key shows that instead.
    EXPECT_EQ (keyColour (painted, 60), 0xff336699);
    EXPECT_EQ (keyColour (painted, 64), deviceColours[meru].getARGB());
}

// Setting a colour repaints the keyboard; had a paint set one, held keys of two devices
// would make it repaint for ever.
TEST_F (ColouredKeyboard, PaintingHeldKeysAsksForNoRepaint)
{
    colourAllDevices();
    play (60, tavo);
    play (62, meru);
    play (63, doli);
    play (64, zarn);
    auto& repaints = RepaintCounter::attachTo (keyboard);

    for (int paint = 0; paint < 3; ++paint)
    {
        paintComponent (keyboard);
        EXPECT_EQ (repaints.requests, 0) << "after paint " << paint + 1;
    }
    // The overlay colour is still unset after painting, which shows that painting held keys did
    // not write it.
    EXPECT_FALSE (keyboard.isColourSpecified (juce::MidiKeyboardComponent::keyDownOverlayColourId));
}

} // namespace
