// widgets.png for a person to look at: every widget of the editor's set in its states, drawn
// headlessly with the product's images and skin on the panel's colours.

#include "gui/buttons/AlphaMaskImageButton.h"
#include "gui/lookandfeel/DefaultLookAndFeelHolder.h"
#include "gui/lookandfeel/DeviceColours.h"
#include "gui/buttons/DoubleAlphaMaskImageButton.h"
#include "gui/widgets/ImageStripIndictorComponent.h"
#include "gui/buttons/ImageToggleButton.h"
#include "gui/widgets/LevelMeterDisplay.h"
#include "gui/lookandfeel/MasterVolSliderLookAndFeel.h"
#include "gui/keyboard/MultiColoredMidiKeyboard.h"
#include "gui/buttons/ParameterRadioButton.h"
#include "gui/lookandfeel/PreferencesLookAndFeel.h"
#include "gui/resources/SharedResourceManager.h"

#include "ReviewPictures.h"
#include "WidgetProbes.h"

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace
{

// Colours of the panel background, of the grey dialog area drawn last, and of the captions; the
// cell captions use the caption colour at 70% alpha.
const juce::Colour panelColour (0xff2d3034), dialogColour (0xffc4c4c4), captionColour (0xffd8d8d8);
// Every position used below is chosen to fit in this picture; anything drawn beyond it is clipped
// away by the Graphics context.
constexpr int galleryWidth = 1240, galleryHeight = 760;

// The picture, with helpers to draw a widget or a painting into a place of it.
class Gallery
{
public:
    // The whole picture takes the panel colour before any widget is drawn, so widgets that leave
    // pixels transparent show over the panel's colour rather than over a cleared image.
    Gallery() { g.fillAll (panelColour); }

    // drawSingleLineText takes y as the text's baseline, so a caption at y = 24 rises above that
    // line, and the widgets below it start at y = 34.
    void caption (const juce::String& text, int x, int y, float height = 13.0f, juce::Colour colour = captionColour)
    {
        g.setColour (colour);
        g.setFont (juce::Font ("Caption", height, juce::Font::plain));
        g.drawSingleLineText (text, x, y);
    }

    // Captions a cell of the given width under its top-left corner.
    void cellCaption (const juce::String& text, int x, int y, int width)
    {
        // The caption is centred in a box `width` wide and 14 pixels tall whose top is at y.
        // Callers widen the box to either side of a cell; for a 40-pixel button at x they pass x -
        // 10 and 60, so both centres fall at x + 20.
        g.setColour (captionColour.withAlpha (0.7f));
        g.setFont (juce::Font ("Caption", 11.0f, juce::Font::plain));
        g.drawText (text, x, y, width, 14, juce::Justification::centred, false);
    }

    // Draws in coordinates local to `area`: the origin moves to its corner and the clip shrinks to
    // its size, so a painting cannot spill into its neighbours. ScopedSaveState restores origin
    // and clip on return, so the next call starts again from the picture's coordinates.
    template <typename Paint>
    void paintAt (juce::Rectangle<int> area, Paint&& paint)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (area.getPosition());
        g.reduceClipRegion (0, 0, area.getWidth(), area.getHeight());
        paint (g);
    }

    // The component is rendered off screen, children included, into an image of its own bounds. It
    // needs no parent or window, only a size set beforehand.
    void snapshotAt (juce::Component& component, int x, int y)
    {
        g.drawImageAt (component.createComponentSnapshot (component.getLocalBounds()), x, y);
    }

    void fill (juce::Rectangle<int> area, juce::Colour colour)
    {
        g.setColour (colour);
        g.fillRect (area);
    }

    // An ARGB image cleared to transparent on creation; the constructor then paints it with the
    // panel colour.
    juce::Image picture { juce::Image::ARGB, galleryWidth, galleryHeight, true };

private:
    // Members are built in declaration order, so the picture exists before this Graphics context
    // is bound to it; moving this line above the picture would bind it to an image not yet
    // constructed.
    juce::Graphics g { picture };
};

// juceInitialiser is the first member, so the JUCE GUI is up before the resources, skin and
// gallery are built, and it is torn down only after them.
struct WidgetGallery : ::testing::Test
{
    // Looks images up by name through `resources`; every widget below draws with these images
    // rather than with test-made ones.
    juce::Image image (const char* name) { return resources->getImage (name); }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    Quellmark::Resources::SharedResourceManager resources;
    DefaultLookAndFeelHolder skin;
    Gallery gallery;
};

// The five colour ids of a mask button, as its states show them.
template <typename MaskButton>
void drawMaskButtonStates (Gallery& gallery, MaskButton& button, int x, int y)
{
    struct State
    {
        const char* name;
        bool toggles, on, over, down, enabled;
    };
    // Each row gives clicking-toggles-state, toggle state, mouse over, mouse down and enabled.
    // Only the "3 on" row toggles and is on. The disabled row turns toggling and the on state back
    // off, because the same button is reused from row to row.
    const State states[] = { { "0 normal", false, false, false, false, true },
                             { "1 over", false, false, true, false, true },
                             { "2 pressed", false, false, true, true, true },
                             { "3 on", true, true, false, false, true },
                             { "4 disabled", false, false, false, false, false } };

    // Five 40 x 26 cells 62 pixels apart: for x = 20 the last cell ends at 20 + 4 * 62 + 40 = 308,
    // left of the column that starts at 360.
    button.setSize (40, 26);
    for (const auto& state : states)
    {
        // Every property is set again in each pass, since the button keeps what the previous state
        // left on it.
        button.setClickingTogglesState (state.toggles);
        button.setToggleState (state.on, juce::dontSendNotification);
        button.setEnabled (state.enabled);
        // paintButton is called directly with the over and down flags, so each look is drawn
        // without any mouse events or a window.
        gallery.paintAt ({ x, y, 40, 26 }, [&] (juce::Graphics& g) { button.paintButton (g, state.over, state.down); });
        gallery.cellCaption (state.name, x - 10, y + 26, 60);
        x += 62;
    }
}

void drawButtons (WidgetGallery& t)
{
    auto& gallery = t.gallery;
    gallery.caption ("Mask buttons, colour ids 0-4", 20, 24);
    AlphaMaskImageButton save ("SaveButton", t.image ("SaveButton_Alpha"));
    // The two mask buttons sit 46 pixels apart: 26 for the cell and 14 for its caption, plus a
    // gap.
    drawMaskButtonStates (gallery, save, 20, 34);
    AlphaMaskImageButton mono ("MonophonButton", t.image ("MonophonButton_Alpha"));
    drawMaskButtonStates (gallery, mono, 20, 80);

    gallery.caption ("Double mask button (direction: A up, B down)", 360, 24);
    DoubleAlphaMaskImageButton direction ("DirectionButton", t.image ("DirectionUp_Alpha"), t.image ("DirectionDown_Alpha"));
    drawMaskButtonStates (gallery, direction, 360, 34);

    gallery.caption ("Radio button: off, mouse over, on", 360, 90);
    ParameterRadioButton radio ("1_Saw", nullptr, 3, 4, 1, t.image ("VCO_Saw_Alpha"),
                                juce::Colour (0xff555555), juce::Colour (0xff808080), deviceColours[0]);
    radio.setSize (32, 13);
    // The inner pair is passed to updateState as its two flags; by the captions the first marks
    // mouse over and the second marks on.
    const std::pair<const char*, std::pair<bool, bool>> radioStates[] = { { "off", { false, false } }, { "over", { true, false } }, { "on", { false, true } } };
    auto x = 370;
    for (const auto& [name, state] : radioStates)
    {
        radio.updateState (state.first, state.second);
        // The radio button is painted directly, at its 32 x 13 size, into the cell that paintAt
        // clips to that size.
        gallery.paintAt ({ x, 98, 32, 13 }, [&] (juce::Graphics& g) { radio.paint (g); });
        gallery.cellCaption (name, x - 14, 113, 60);
        x += 62;
    }

    gallery.caption ("Image toggle button (browser): off, off over, on, on over, pressed while off", 700, 24);
    ImageToggleButton toggle ("PresetBrowserButton", t.image ("PresetBrowserButtonClose"), t.image ("PresetBrowserButtonCloseHover"),
                              t.image ("PresetBrowserButtonOpen"), t.image ("PresetBrowserButtonOpenHover"));
    toggle.setSize (30, 26);
    // Each row holds the caption, the toggle state, mouse over and mouse down. "pressed" is over
    // and down with the toggle still off.
    const std::tuple<const char*, bool, bool, bool> toggleStates[] = { { "off", false, false, false }, { "off over", false, true, false },
                                                                      { "on", true, false, false }, { "on over", true, true, false },
                                                                      { "pressed", false, true, true } };
    x = 700;
    for (const auto& [name, on, over, down] : toggleStates)
    {
        toggle.setToggleState (on, juce::dontSendNotification);
        gallery.paintAt ({ x, 34, 30, 26 }, [&, over = over, down = down] (juce::Graphics& g) { toggle.paintButton (g, over, down); });
        gallery.cellCaption (name, x - 15, 60, 60);
        x += 62;
    }
}

void drawFilmstrips (WidgetGallery& t)
{
    auto& gallery = t.gallery;
    gallery.caption ("Knob frames 0, 45, 90 (values 0, 0.5, 1)", 20, 140);
    auto x = 20;
    // Two strips times three values gives six knobs 70 pixels apart; the last starts at 20 + 5 *
    // 70 = 370 and ends at 431, before the LED column at 480.
    for (const auto* strip : { "KnobTAVO", "KnobMacro" })
        for (const auto value : { 0.0f, 0.5f, 1.0f })
        {
            // A new component for each value, with 91 frames; the value is mapped to a frame
            // index, and the caption shows the index actually chosen, so a wrong mapping shows in
            // the picture.
            ImageStripIndictorComponent knob ("Knob", t.image (strip), 91, false);
            knob.setSize (61, 61);
            knob.frame.setValue (value);
            gallery.snapshotAt (knob, x, 146);
            // The 81-pixel caption box at x - 10 is centred under the 61-pixel knob: both centres
            // are at x + 30.5.
            gallery.cellCaption (juce::String (strip) + " " + juce::String (knob.frame.getCurrentIndex()), x - 10, 206, 81);
            x += 70;
        }

    gallery.caption ("LED frames 0, 256, 511", 480, 140);
    x = 480;
    for (const auto* strip : { "LED_DOLI", "LED_ZARN" })
        for (const auto value : { 0.0f, 0.5f, 1.0f })
        {
            ImageStripIndictorComponent led ("Led", t.image (strip), 512, false);
            led.setSize (20, 20);
            led.frame.setValue (value);
            // The 20-pixel LED is drawn 10 pixels into its 40-pixel caption box, so both are
            // centred on x + 20.
            gallery.snapshotAt (led, x + 10, 166);
            gallery.cellCaption (juce::String (led.frame.getCurrentIndex()), x, 190, 40);
            // Six LEDs 44 pixels apart end at 480 + 5 * 44 + 40 = 740, before the meters at 780.
            x += 44;
        }
}

void drawMeters (WidgetGallery& t)
{
    auto& gallery = t.gallery;
    gallery.caption ("Level meters 116 x 5 and 232 x 10: -60 dB, -30 dB, 0 dB with clip", 780, 140);

    // Peaks as linear amplitudes: 20 * log10(0.001) = -60 dB, and sqrt(0.001) is about 0.0316,
    // half of that in decibels, so -30 dB.
    const std::pair<const char*, float> levels[] = { { "-60 dB", 0.001f }, { "-30 dB", std::sqrt (0.001f) }, { "0 dB, clip", 1.0f } };
    auto y = 154;
    for (const auto& [name, peak] : levels)
    {
        // A new source for each level, so a clip flag or peak from the row above cannot carry into
        // the next row. It is prepared for the sample rate before it processes the 64 samples, all
        // of which equal the peak.
        LevelMeterSource source;
        source.prepare (44100.0f);
        juce::AudioBuffer<float> buffer (1, 64);
        juce::FloatVectorOperations::fill (buffer.getWritePointer (0), peak, 64);
        source.process (buffer);

        // Both displays read the same source and differ only in size, so each row compares the two
        // drawings of one state.
        Quellmark::GUI::LevelMeterDisplay small ("MeterL", &source, 0), large ("MeterL", &source, 0);
        small.setSize (116, 5);
        large.setSize (232, 10);
        // The 5-pixel meter at y + 2 and the 10-pixel one at y have centres half a pixel apart.
        // The rows are 20 pixels apart: at 154, 174 and 194.
        gallery.snapshotAt (small, 780, y + 2);
        gallery.snapshotAt (large, 910, y);
        gallery.cellCaption (name, 1150, y - 2, 70);
        y += 20;
    }
}

void drawKeyboard (WidgetGallery& t)
{
    auto& gallery = t.gallery;
    gallery.caption ("Split-point slider (32, 64, 96) and keyboard holding one note per device: TAVO 36, MERU 50, DOLI 66 (a black key), ZARN 84", 20, 240);

    juce::Slider split ("SplitPointSlider");
    // ThreeValueHorizontal shows a min, a max and a value thumb, which here stand at 32, 96 and 64
    // within the note range 21 to 108.
    split.setSliderStyle (juce::Slider::ThreeValueHorizontal);
    split.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    split.setRange (21.0, 108.0, 1.0);
    split.setMinAndMaxValues (32.0, 96.0, juce::dontSendNotification);
    split.setValue (64.0, juce::dontSendNotification);
    split.setSize (1196, 12);
    gallery.snapshotAt (split, 20, 250);

    juce::MidiKeyboardState state;
    const std::map<int, int> devices { { 36, 0 }, { 50, 1 }, { 66, 2 }, { 84, 3 } };
    // Maps a note to its device index, or -1 for a note without a device. The count check comes
    // first because std::map::at throws on a missing key.
    MultiColoredMidiKeyboard keyboard (state, [&devices] (int note) { return devices.count (note) != 0 ? devices.at (note) : -1; });
    for (int device = 0; device < 4; ++device)
        keyboard.setDeviceColour (device, deviceColours[(size_t) device]);
    keyboard.setAvailableRange (21, 108);
    // Notes 21 to 108 are the 88 piano keys, 52 of them white, so each white key is 1196 / 52 = 23
    // pixels and the keyboard fills its width.
    keyboard.setKeyWidth (1196.0f / 52.0f);
    keyboard.setSize (1196, 80);
    // Only the four notes of the map are held, on MIDI channel 1 at full velocity; the keyboard
    // draws held keys from this state.
    for (const auto& [note, device] : devices)
        state.noteOn (1, note, 1.0f);
    gallery.snapshotAt (keyboard, 20, 262);
}

void drawSkinnedControls (WidgetGallery& t)
{
    auto& gallery = t.gallery;
    auto& skin = t.skin.getLookAndFeel();
    const auto top = 370;

    gallery.caption ("Tooltip", 20, top);
    const juce::String tip ("Cutoff frequency of the filter");
    // The tooltip is measured against a 2000 x 2000 area so it is not squeezed. Only its width and
    // height are used, because paintAt decides where it goes.
    const auto tipBounds = skin.getTooltipBounds (tip, {}, { 0, 0, 2000, 2000 });
    gallery.paintAt ({ 20, top + 10, tipBounds.getWidth(), tipBounds.getHeight() },
                     [&] (juce::Graphics& g) { skin.drawTooltip (g, tip, tipBounds.getWidth(), tipBounds.getHeight()); });

    gallery.caption ("Combo box: closed, pressed", 280, top);
    juce::ComboBox voiceMode ("VoiceMode");
    // Item ids start at 1, so id 6 selects "Chord (Grow)".
    voiceMode.addItemList ({ "Unison", "Split", "Revolver", "Random", "Chord (Blow)", "Chord (Grow)" }, 1);
    voiceMode.setSelectedId (6, juce::dontSendNotification);
    voiceMode.setSize (150, 22);
    gallery.snapshotAt (voiceMode, 280, top + 10);
    gallery.paintAt ({ 280, top + 40, 150, 22 }, [&] (juce::Graphics& g) {
        // The pressed look comes from calling drawComboBox with isButtonDown set, and with the
        // button area at x 128 (150 - 22): a 22 x 22 square at the right end.
        skin.drawComboBox (g, 150, 22, true, 128, 0, 22, 22, voiceMode);
        // drawComboBox paints the box but not its text, so the box's first child is snapshotted on
        // top at its own position to give the pressed box the same text as the closed one.
        g.drawImageAt (voiceMode.getChildComponent (0)->createComponentSnapshot (voiceMode.getChildComponent (0)->getLocalBounds()),
                       voiceMode.getChildComponent (0)->getX(), voiceMode.getChildComponent (0)->getY());
    });

    gallery.caption ("Popup menu", 460, top);
    // The height is 92 = 2 pixels of margin, plus four 22-pixel items, plus 2.
    gallery.paintAt ({ 460, top + 10, 170, 92 }, [&] (juce::Graphics& g) {
        skin.drawPopupMenuBackground (g, 170, 92);
        const std::tuple<const char*, bool, bool> items[] = { { "Unison", false, false }, { "Split", true, false },
                                                             { "Revolver", false, true }, { "Chord (Grow)", false, false } };
        auto y = 2;
        for (const auto& [text, highlighted, ticked] : items)
        {
            // The arguments are the area, not a separator, active, the highlighted and ticked
            // flags, no sub-menu, the text, no shortcut text, no icon and no text colour.
            skin.drawPopupMenuItem (g, { 0, y, 170, 22 }, false, true, highlighted, ticked, false, text, {}, nullptr, nullptr);
            y += 22;
        }
    });

    gallery.caption ("Scroll bars", 660, top);
    juce::ScrollBar vertical (true), horizontal (false);
    for (auto* bar : { &vertical, &horizontal })
    {
        bar->setRangeLimits (0.0, 100.0);
        // The range is 0 to 100 with 25 visible from 30, so each thumb covers 30 to 55, a quarter
        // of its track.
        bar->setCurrentRange (30.0, 25.0);
    }
    vertical.setSize (12, 92);
    horizontal.setSize (120, 12);
    gallery.snapshotAt (vertical, 660, top + 10);
    gallery.snapshotAt (horizontal, 690, top + 10);

    gallery.caption ("Master volume", 840, top);
    MasterVolSliderLookAndFeel masterSkin;
    juce::Slider master ("MasterVol");
    master.setLookAndFeel (&masterSkin);
    master.setSliderStyle (juce::Slider::LinearHorizontal);
    master.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    master.setValue (0.7, juce::dontSendNotification);
    master.setSize (110, 14);
    // The fill sits under the snapshot, so wherever the slider leaves pixels transparent this
    // colour shows rather than the panel's.
    gallery.fill ({ 840, top + 10, 110, 14 }, juce::Colour (0xff1b1d20));
    gallery.snapshotAt (master, 840, top + 10);
    // The look-and-feel is detached while masterSkin still exists, so the slider holds no pointer
    // to it when the function's locals are destroyed.
    master.setLookAndFeel (nullptr);

    gallery.caption ("Product face, with letters it lacks borrowed from the system's sans-serif face", 20, top + 140);
    // The text holds non-ASCII letters as UTF-8 byte escapes. The literal is split after an escape
    // so that a following letter such as "e" is not read as another hex digit of it.
    gallery.caption (juce::String::fromUTF8 ("Preset \"Caf\xc3\xa9\", \xc3\x84rger, Stra\xc3\x9f" "e, 50 % \xe2\x80\x93 exe \xc3\xa9x\xc3\xa8"), 20, top + 162, 14.0f, juce::Colours::white);
    gallery.caption (juce::String::fromUTF8 ("Caf\xc3\xa9 \xe2\x80\x93 Cr\xc3\xa8me Br\xc3\xbbl\xc3\xa9" "e \xe2\x80\x93 Caf\xc3\xa9"), 20, top + 195, 28.0f, juce::Colours::white);
}

void drawDialogControls (WidgetGallery& t)
{
    auto& gallery = t.gallery;
    // The dialog area spans 20 to 1216 across and 580 to 740 down, inside the 1240 x 760 picture,
    // and nothing else is drawn there.
    const juce::Rectangle<int> dialog (20, 580, 1196, 160);
    gallery.fill (dialog, dialogColour);
    gallery.caption ("Preferences skin on the dialog's grey: group, toggle buttons, tab bar, combo box", dialog.getX() + 10, dialog.getY() + 18,
                     13.0f, juce::Colours::black);

    PreferencesLookAndFeel preferences;

    juce::GroupComponent group ("MidiGroup", "MIDI Receive Channels");
    group.setLookAndFeel (&preferences);
    group.setSize (300, 120);
    gallery.snapshotAt (group, dialog.getX() + 10, dialog.getY() + 34);

    // One toggle is on and one off, so both looks of the skin appear.
    juce::ToggleButton omni ("Omni"), second ("Channel 2");
    omni.setToggleState (true, juce::dontSendNotification);
    auto y = dialog.getY() + 60;
    for (auto* toggle : { &omni, &second })
    {
        toggle->setLookAndFeel (&preferences);
        toggle->setSize (200, 24);
        gallery.snapshotAt (*toggle, dialog.getX() + 26, y);
        toggle->setLookAndFeel (nullptr);
        y += 30;
    }
    group.setLookAndFeel (nullptr);

    juce::TabbedButtonBar tabs (juce::TabbedButtonBar::TabsAtTop);
    tabs.setLookAndFeel (&preferences);
    for (const auto* name : { "Audio Settings", "MIDI Settings", "Misc" })
        tabs.addTab (name, juce::Colour (0xffd8d8d8), -1);
    // Selects the middle tab, "MIDI Settings"; false sends no change message.
    tabs.setCurrentTabIndex (1, false);
    tabs.setSize (420, 28);
    gallery.snapshotAt (tabs, dialog.getX() + 340, dialog.getY() + 40);
    tabs.setLookAndFeel (nullptr);

    juce::ComboBox voices ("NumVoices");
    voices.setLookAndFeel (&preferences);
    voices.addItemList ({ "8", "16", "32" }, 1);
    // Ids start at 1, so id 2 selects "16".
    voices.setSelectedId (2, juce::dontSendNotification);
    voices.setSize (120, 22);
    gallery.snapshotAt (voices, dialog.getX() + 340, dialog.getY() + 90);
    voices.setLookAndFeel (nullptr);
}

TEST_F (WidgetGallery, ReviewPictureShowsEveryWidgetInItsStates)
{
    drawButtons (*this);
    drawFilmstrips (*this);
    drawMeters (*this);
    drawKeyboard (*this);
    drawSkinnedControls (*this);
    drawDialogControls (*this);

    // The message streamed on failure names the folder the picture was to be written to.
    EXPECT_TRUE (writeReviewPicture (gallery.picture, "widgets.png")) << getReviewFolder().getFullPathName();
}

} // namespace
