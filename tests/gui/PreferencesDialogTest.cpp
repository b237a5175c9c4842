// The preferences: what the MIDI page shows for stored settings, what each choice writes and
// tells the engine and the open editor, the voices, the audio group, how the window closes,
// two engines sharing the settings file, and the review pictures preferences-settings.png
// and preferences-midi.png. Every test has an engine and a settings file of its own.

#include "engine/SettingsKeys.h"
#include "gui/dialogs/EditorControls.h"
#include "gui/dialogs/PreferencesDialog.h"
#include "gui/dialogs/PreferencesPanel.h"
#include "gui/resources/ResourceManager.h"

#include "MessageLoop.h"
#include "NamedRows.h"
#include "ReviewPictures.h"
#include "ScratchEngine.h"
#include "TestAudioDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace
{

using Quellmark::Resources::ResourceManager;

// What the dialog told the open editor.
struct FakeEditor : EditorControls
{
    // Each call is recorded into an optional that stays empty when the dialog never calls it. A
    // test can therefore tell "not told" apart from any value.
    void setKeyboardMidiChannel (int channel) override { keyboardChannel = channel; }
    void setCpuWarningEnabled (bool enabled) override { cpuWarningEnabled = enabled; }

    std::optional<int> keyboardChannel;
    std::optional<bool> cpuWarningEnabled;
};

// The panel with a fake editor open.
struct PanelWithEditor : PreferencesPanel
{
    PanelWithEditor (AudioEngine& engine, juce::AudioDeviceManager* deviceManager, EditorControls& editorToUse)
        : PreferencesPanel (engine, deviceManager), editor (editorToUse)
    {
    }

    // Returns the fake instead of searching for the editor, so everything the panel reports lands
    // in the fake. The reference means the editor must outlive the panel, which the fixture's
    // editor does.
    EditorControls* findEditorControls() const override { return &editor; }

    EditorControls& editor;
};

struct PreferencesTest : ::testing::Test
{
    // Without a device manager the settings page hides its audio group, as the tests below check.
    std::unique_ptr<PreferencesPanel> open (juce::AudioDeviceManager* deviceManager = nullptr)
    {
        return std::make_unique<PanelWithEditor> (engine, deviceManager, editor);
    }

    // In the engine's settings, as a session before this one left them.
    void store (const juce::String& key, const juce::var& value) { engine.getSettings().setValue (key, value); }

    // Reads through its own ApplicationPropertiesUser on the scratch folder instead of the
    // engine's settings. Tests close the panel before reading, since closing saves. A missing key
    // gives a void var, so an expected value fails when nothing was written.
    juce::var stored (const juce::String& key)
    {
        const Quellmark::Misc::ApplicationPropertiesUser settings ("Zarn", scratch.folder);
        return settings.containsKey (key) ? juce::var (settings.getValue (key)) : juce::var();
    }

    // Looks only on page 1, the MIDI page. It throws because fatal gtest assertions can only stand
    // in functions returning void; the exception still fails the test.
    static juce::ComboBox& combo (const PreferencesPanel& panel, const juce::String& name)
    {
        auto* found = dynamic_cast<juce::ComboBox*> (ResourceManager::findChildByName (panel.getPage (1), name));
        if (found == nullptr)
            throw std::runtime_error (("no combo box " + name).toStdString());
        return *found;
    }

    // Matches the item by its shown text and selects it by id with a synchronous notification. The
    // panel's handler has therefore run by the time choose returns.
    static void choose (juce::ComboBox& comboBox, const juce::String& text)
    {
        for (int index = 0; index < comboBox.getNumItems(); ++index)
            if (comboBox.getItemText (index) == text)
                return comboBox.setSelectedId (comboBox.getItemId (index), juce::sendNotificationSync);
        FAIL() << "no item " << text << " in " << comboBox.getName();
    }

    static void choose (const PreferencesPanel& panel, const juce::String& comboName, const juce::String& text)
    {
        choose (combo (panel, comboName), text);
    }

    // On the global channel (any while it is omni).
    void holdANote() { engine.getKeyboardState().noteOn (keyboardChannel(), 60, 0.8f); }
    void releaseTheNote() { engine.getKeyboardState().noteOff (keyboardChannel(), 60, 0.0f); }
    // The engine reports channel 0 for omni, as the GlobalOmni row shows, and jmax turns that into
    // channel 1. A global channel of 3 plays on 3.
    int keyboardChannel() const { return juce::jmax (1, engine.getMidiReceiveChannel (0)); }

    bool anyVoiceActive() const
    {
        for (int device = 0; device < AudioEngine::numDevices; ++device)
            if (engine.isAnyVoiceActive (device))
                return true;
        return false;
    }

    // JUCE is initialised before the scratch engine is made, and the engine reference is bound
    // only after scratch exists.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ScratchEngine scratch { "PreferencesDialogTest" };
    AudioEngine& engine = *scratch.engine;
    FakeEditor editor;
};

//==============================================================================
struct ShownRow
{
    const char* name;
    const char* key; // nothing stored when null
    int value;
    const char* comboName;
    const char* shown;
};

struct PreferencesShown : PreferencesTest, ::testing::WithParamInterface<ShownRow>
{
};

// Rows with a null key check the defaults. Out-of-range values all show Off: controller 200, pedal
// -2 or 128, and device channel 17. A stored 0 shows "0", not Off.
const ShownRow shownRows[] {
    { "ControllerMissingShowsItsDefault", nullptr, 0, "Sec1_Glide", "1" },
    { "ControllerOutOfRangeShowsOff", "MIDICC_Glide_1", 200, "Sec1_Glide", "Off" },
    { "ControllerStoredShowsIt", "MIDICC_Drive_4", 0, "Sec4_Drive", "0" },
    { "MasterVolumeMissingShowsItsDefault", nullptr, 0, "MasterVolume", "89" },
    { "MacroMissingShowsItsDefault", nullptr, 0, "Macro8", "88" },
    { "SustainMissingShows64", nullptr, 0, "SustainPedal", "64" },
    { "SustainOffShowsOff", "MIDICC_SustainPedal", -2, "SustainPedal", "Off" },
    { "SustainAbove127ShowsOff", "MIDICC_SustainPedal", 128, "SustainPedal", "Off" },
    { "SustainStoredShowsIt", "MIDICC_SustainPedal", 11, "SustainPedal", "11" },
    { "GlobalChannelMissingShowsOmni", nullptr, 0, "MIDIChannel", "Omni" },
    { "DeviceChannelOutOfRangeShowsOff", "MIDIReceiveChannel3", 17, "MIDIChannel3", "Off" },
    { "DeviceChannelStoredShowsIt", "MIDIReceiveChannel1", 9, "MIDIChannel1", "9" },
};

TEST_P (PreferencesShown, TheMidiPageShowsTheStoredValue)
{
    // Written into the engine's settings before the panel opens, as an earlier session would leave
    // it.
    if (GetParam().key != nullptr)
        store (GetParam().key, GetParam().value);

    const auto panel = open();

    EXPECT_EQ (combo (*panel, GetParam().comboName).getText(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P (Rows, PreferencesShown, ::testing::ValuesIn (shownRows), rowName);

// Every parameter has its combo box, named after its place on the page.
TEST_F (PreferencesTest, EveryParameterHasItsControllerCombo)
{
    const auto panel = open();
    // Each settable parameter's combo must exist and hold 129 items.
    for (int index = 0; index < ParameterTable::numSettableParameters; ++index)
    {
        const auto name = PreferencesPanel::getControllerComboName (index);
        EXPECT_EQ (combo (*panel, name).getNumItems(), 129) << name;
    }
    // For the device part the name index is 20*(device-1)+offset. So 39 = 20+19 is device 2's last
    // field, MidiOn, and 70 = 60+10 is device 4's offset 10, LFO2_Level. The macros start at 80,
    // and MasterVolume is last at 92.
    EXPECT_EQ (PreferencesPanel::getControllerComboName (0), "Sec1_Glide");
    EXPECT_EQ (PreferencesPanel::getControllerComboName (39), "Sec2_MidiOn");
    EXPECT_EQ (PreferencesPanel::getControllerComboName (70), "Sec4_LFO2_Level");
    EXPECT_EQ (PreferencesPanel::getControllerComboName (80), "Macro1");
    EXPECT_EQ (PreferencesPanel::getControllerComboName (88), "VoicingMode");
    EXPECT_EQ (PreferencesPanel::getControllerComboName (92), "MasterVolume");
}

//==============================================================================
struct ChoiceRow
{
    const char* name;
    const char* comboName;
    const char* firstChoice; // chosen before, when not null
    const char* choice;
    const char* key;
    // Stored as text, so it is compared as a string; choosing Off writes -2.
    int written;
    // Reads the engine's side of the choice. GlobalOmni writes -1, but the engine reports 0 for
    // it.
    std::function<int (const AudioEngine&)> engineValue;
    int engineExpected;
    bool stopsVoices;
};

struct PreferencesChoice : PreferencesTest, ::testing::WithParamInterface<ChoiceRow>
{
};

// Only the two channel rows stop voices. GlobalOmni chooses 4 first because the global combo shows
// Omni by default, so choosing Omni at once would not be a change.
const ChoiceRow choiceRows[] {
    { "ControllerOffRemovesTheMapping", "Sec1_Glide", nullptr, "Off", "MIDICC_Glide_1", -2,
      [] (const AudioEngine& e) { return e.getMidiControllerForParameter (0); }, -2, false },
    { "ControllerZero", "Sec1_Glide", nullptr, "0", "MIDICC_Glide_1", 0,
      [] (const AudioEngine& e) { return e.getMidiControllerForParameter (0); }, 0, false },
    { "ControllerReachesItsOwnParameter", "MasterVolume", nullptr, "7", "MIDICC_MasterVolume", 7,
      [] (const AudioEngine& e) { return e.getMidiControllerForParameter (92); }, 7, false },
    { "SustainOff", "SustainPedal", nullptr, "Off", "MIDICC_SustainPedal", -2,
      [] (const AudioEngine& e) { return e.getSustainPedalController(); }, -2, false },
    { "DeviceChannel", "MIDIChannel2", nullptr, "5", "MIDIReceiveChannel2", 5,
      [] (const AudioEngine& e) { return e.getMidiReceiveChannel (2); }, 5, true },
    { "GlobalOmni", "MIDIChannel", "4", "Omni", "MIDIReceiveChannel", -1,
      [] (const AudioEngine& e) { return e.getMidiReceiveChannel (0); }, 0, true },
};

// A choice is written and reaches the engine at once; a channel change stops the voices.
// Opened again, the dialog shows the choice.
TEST_P (PreferencesChoice, IsWrittenAndReachesTheEngine)
{
    const auto& row = GetParam();
    auto panel = open();
    if (row.firstChoice != nullptr)
        choose (*panel, row.comboName, row.firstChoice);
    // A held note lets the test see whether the choice stops the voices.
    holdANote();
    ASSERT_TRUE (anyVoiceActive());

    choose (*panel, row.comboName, row.choice);

    EXPECT_EQ (row.engineValue (engine), row.engineExpected);
    EXPECT_EQ (anyVoiceActive(), ! row.stopsVoices);
    // Closing saves, so the written value is read only after the panel is gone.
    panel.reset();
    EXPECT_EQ (stored (row.key), juce::var (juce::String (row.written)));
    // Reopening on the same engine must show the choice. The temporary panel lives until the end
    // of this statement.
    EXPECT_EQ (combo (*open(), row.comboName).getText(), row.choice);
}

INSTANTIATE_TEST_SUITE_P (Rows, PreferencesChoice, ::testing::ValuesIn (choiceRows), rowName);

// Whatever channel changes, the on-screen keyboard plays on the global channel: a device's
// own channel, or "Off", would leave it silent.
TEST_F (PreferencesTest, TheKeyboardFollowsTheGlobalChannel)
{
    const auto panel = open();

    // Only choices on the global channel reach the editor; Omni is passed on as 0.
    choose (*panel, "MIDIChannel", "3");
    EXPECT_EQ (editor.keyboardChannel, 3);

    choose (*panel, "MIDIChannel1", "Off");
    EXPECT_EQ (editor.keyboardChannel, 3);

    choose (*panel, "MIDIChannel2", "5");
    EXPECT_EQ (editor.keyboardChannel, 3);

    choose (*panel, "MIDIChannel", "Omni");
    EXPECT_EQ (editor.keyboardChannel, 0); // omni
}

TEST_F (PreferencesTest, TheCpuWarningSwitchIsWrittenAndReachesTheEditor)
{
    auto panel = open();
    auto* toggle = dynamic_cast<juce::Button*> (ResourceManager::findChildByName (panel->getPage (0), "EnableCPUWarn"));
    ASSERT_NE (toggle, nullptr);
    EXPECT_TRUE (toggle->getToggleState()); // on when nothing is stored

    // JUCE's triggerClick posts the click asynchronously, so pending messages are delivered before
    // the result is checked.
    toggle->triggerClick();
    deliverPendingMessages();

    EXPECT_EQ (editor.cpuWarningEnabled, false);
    panel.reset();
    // Turning the warning off stores "0".
    EXPECT_EQ (stored ("EnableCPUWarning"), juce::var ("0"));
    panel = open();
    toggle = dynamic_cast<juce::Button*> (ResourceManager::findChildByName (panel->getPage (0), "EnableCPUWarn"));
    EXPECT_FALSE (toggle->getToggleState());
}

TEST_F (PreferencesTest, ChangingTheVoicesStopsThemOnceAndOpeningChangesNothing)
{
    ASSERT_EQ (engine.getNumberOfVoices(), 16);
    auto panel = open();
    auto* voices = dynamic_cast<juce::Slider*> (ResourceManager::findChildByName (panel->getPage (0), "NumberOfVoices"));
    ASSERT_NE (voices, nullptr);
    EXPECT_EQ (voices->getValue(), 16.0);

    holdANote();
    deliverPendingMessages(); // the slider's late notification
    EXPECT_TRUE (anyVoiceActive());

    // The synchronous notification means the engine has 8 voices and has stopped the held note by
    // the next line.
    voices->setValue (8.0, juce::sendNotificationSync);
    EXPECT_EQ (engine.getNumberOfVoices(), 8);
    EXPECT_FALSE (anyVoiceActive());

    // A fresh note held after the change must survive closing the panel, which shows closing does
    // not apply the voice count again.
    releaseTheNote();
    holdANote();
    deliverPendingMessages();
    panel.reset();
    EXPECT_TRUE (anyVoiceActive()); // stopped once, not again
    EXPECT_EQ (engine.getNumberOfVoices(), 8);
}

TEST_F (PreferencesTest, OpeningAndClosingLeavesEngineAndSettingsAlone)
{
    // The note is held before opening. Opening and closing without a choice must keep it sounding,
    // call nothing on the editor and create no settings file.
    holdANote();
    {
        const auto panel = open();
        deliverPendingMessages();
    }
    EXPECT_TRUE (anyVoiceActive());
    EXPECT_EQ (engine.getNumberOfVoices(), 16);
    EXPECT_FALSE (editor.keyboardChannel.has_value());
    EXPECT_FALSE (editor.cpuWarningEnabled.has_value());
    EXPECT_FALSE ((scratch.folder.getChildFile ("Zarn.prop")).existsAsFile());
}

//==============================================================================
juce::AudioDeviceSelectorComponent* findSelector (const juce::Component& page)
{
    // Searches only the page's direct children and returns the first selector found.
    for (auto* child : page.getChildren())
        if (auto* selector = dynamic_cast<juce::AudioDeviceSelectorComponent*> (child))
            return selector;
    return nullptr;
}

// The same value as the groups' outline and the OK button's colour. The front tab text takes it
// only when a device manager is given.
const juce::Colour highlightedTabText (0xff00afdb);

TEST_F (PreferencesTest, WithoutADeviceManagerTheAudioGroupIsHidden)
{
    const auto panel = open();
    auto* group = ResourceManager::findChildByName (panel->getPage (0), "AudioGroup");
    ASSERT_NE (group, nullptr);

    EXPECT_FALSE (group->isVisible());
    EXPECT_EQ (findSelector (*panel->getPage (0)), nullptr);
    EXPECT_NE (panel->getTabs()->getLookAndFeel().findColour (juce::TabbedButtonBar::frontTextColourId), highlightedTabText);
}

TEST_F (PreferencesTest, WithADeviceManagerTheSelectorFillsTheAudioGroup)
{
    TestDeviceManager devices;
    const auto panel = open (&devices.manager);
    auto* group = ResourceManager::findChildByName (panel->getPage (0), "AudioGroup");
    auto* selector = findSelector (*panel->getPage (0));
    ASSERT_NE (selector, nullptr);

    EXPECT_TRUE (group->isVisible());
    // The selector takes the group's position and width, and the group stays visible around it.
    EXPECT_EQ (selector->getPosition(), group->getPosition());
    EXPECT_EQ (selector->getWidth(), group->getWidth()); // its height follows its content
    EXPECT_TRUE (selector->isVisible());
    EXPECT_EQ (panel->getTabs()->getLookAndFeel().findColour (juce::TabbedButtonBar::frontTextColourId), highlightedTabText);
}

// The controls let go of the look-and-feel before it is destroyed.
TEST_F (PreferencesTest, TheContentIsDetachedFromItsLookAndFeelBeforeItGoes)
{
    // Records, each time its look-and-feel changes, whether that look-and-feel is still the
    // preferences one.
    struct Probe : juce::Component
    {
        explicit Probe (bool& flag) : detached (flag) {}
        void lookAndFeelChanged() override { detached = dynamic_cast<PreferencesLookAndFeel*> (&getLookAndFeel()) == nullptr; }
        bool& detached;
    };

    // Declared before the panel, so it still exists while the panel is destroyed and the probe is
    // deleted.
    auto detached = false;
    auto panel = open();
    auto* probe = new Probe (detached);
    // addChildComponent adds the probe hidden; it still inherits the page's look-and-feel.
    panel->getPage (0)->addChildComponent (probe); // the page deletes it
    ASSERT_NE (dynamic_cast<PreferencesLookAndFeel*> (&probe->getLookAndFeel()), nullptr);

    // Destroying the panel must first move the probe to another look-and-feel, which sets
    // detached.
    panel.reset();
    EXPECT_TRUE (detached);
}

//==============================================================================
struct CloseRow
{
    const char* name;
    std::function<void (PreferencesDialog&)> close;
    int result;
};

struct PreferencesClose : PreferencesTest, ::testing::WithParamInterface<CloseRow>
{
};

// Keeps the modal result. ModalComponentManager owns the callback and deletes it after calling it.
struct ResultCallback : juce::ModalComponentManager::Callback
{
    explicit ResultCallback (std::optional<int>& resultToSet) : result (resultToSet) {}
    void modalStateFinished (int value) override { result = value; }
    std::optional<int>& result;
};

// OK ends with result 1, while the close button and Escape end with 0. Escape must also be
// consumed, so keyPressed returns true.
const CloseRow closeRows[] {
    { "Ok", [] (PreferencesDialog& d) {
          dynamic_cast<juce::Button*> (ResourceManager::findChildByName (&d.getPanel(), "OKButton"))->triggerClick(); },
      1 },
    { "CloseButton", [] (PreferencesDialog& d) { d.closeButtonPressed(); }, 0 },
    { "Escape", [] (PreferencesDialog& d) { EXPECT_TRUE (d.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))); }, 0 },
};

// The dialog deletes itself when it closes; each way keeps the changes made.
TEST_P (PreferencesClose, ClosesTheDialogAndKeepsTheChanges)
{
    // Made on the heap because the dialog deletes itself on closing. The SafePointer turns null
    // when that happens, which is how the test sees the deletion.
    auto* dialog = new PreferencesDialog (engine, nullptr, false);
    juce::Component::SafePointer<PreferencesDialog> pointer (dialog);
    EXPECT_EQ (dialog->getName(), "Options");
    EXPECT_EQ (dialog->getContentComponent(), &dialog->getPanel());
    EXPECT_EQ (dialog->getPanel().getBounds().getWidth(), 1344);

    std::optional<int> result;
    dialog->showCentred();
    // Attached after showCentred, which has put the dialog into its modal state, as checked next.
    juce::ModalComponentManager::getInstance()->attachCallback (dialog, new ResultCallback (result));
    EXPECT_TRUE (dialog->isCurrentlyModal (false));
    // A change made before closing, to check that every way of closing keeps it.
    choose (dialog->getPanel(), "Sec3_Tune", "Off");

    GetParam().close (*dialog);
    // The result and the deletion both arrive through messages.
    deliverPendingMessages();

    EXPECT_EQ (result, GetParam().result);
    EXPECT_EQ (pointer, nullptr);
    EXPECT_EQ (stored ("MIDICC_Tune_3"), juce::var ("-2"));
    // Parameter 41 = 2*20 + 1 is device 3's Tune, stored under MIDICC_Tune_3 as -2 for Off.
    EXPECT_EQ (engine.getMidiControllerForParameter (41), -2);
}

INSTANTIATE_TEST_SUITE_P (Rows, PreferencesClose, ::testing::ValuesIn (closeRows), rowName);

//==============================================================================
TEST_F (PreferencesTest, ReviewPictures)
{
    // A device manager is given so the audio selector appears in the settings picture.
    TestDeviceManager devices;
    const auto panel = open (&devices.manager);
    // Pending messages are handled before capturing, so the picture shows the settled page.
    deliverPendingMessages();

    const auto settingsPicture = panel->createComponentSnapshot (panel->getLocalBounds());
    EXPECT_TRUE (writeReviewPicture (settingsPicture, "preferences-settings.png"));

    // Switching to the MIDI tab for the second picture.
    panel->getTabs()->setCurrentTabIndex (1);
    const auto midiPicture = panel->createComponentSnapshot (panel->getLocalBounds());
    EXPECT_TRUE (writeReviewPicture (midiPicture, "preferences-midi.png"));
}

//==============================================================================
// The MIDI page shows what the engine does. With the defaults the pedal's controller 64 moves
// no parameter (Wave Form 4's default controller gives way to the pedal); a pedal on 11 hands
// 64 back and takes 11 from its default owner (LFO2 Level 1).

struct PedalRow
{
    const char* name;
    const char* storedPedal;  // nothing stored when null
    const char* chosenPedal;  // nothing chosen on the page when null
    const char* waveForm4;    // shown for OscillatorMode_4
    const char* lfo2Level1;   // shown for LFO2_Level_1
};

const PedalRow pedalRows[] {
    { "Defaults", nullptr, nullptr, "Off", "11" },
    { "PedalStoredOn11", "11", nullptr, "64", "Off" },
    { "PedalMovedOnThePageTo11", nullptr, "11", "64", "Off" },
    { "PedalMovedOnThePageBackTo64", "11", "64", "Off", "11" },
};

struct PedalOnThePage : PreferencesTest, ::testing::WithParamInterface<PedalRow>
{
};

TEST_P (PedalOnThePage, TheControllersShownAreTheOnesTheEngineUses)
{
    if (GetParam().storedPedal != nullptr)
        store ("MIDICC_SustainPedal", juce::String (GetParam().storedPedal).getIntValue());
    const auto panel = open();
    if (GetParam().chosenPedal != nullptr)
        choose (*panel, "SustainPedal", GetParam().chosenPedal);

    EXPECT_EQ (combo (*panel, "Sec4_OscMode").getText(), GetParam().waveForm4);
    EXPECT_EQ (combo (*panel, "Sec1_LFO2_Level").getText(), GetParam().lfo2Level1);
    // Each combo must show the engine's controller for its parameter, or Off when it has
    // noController. A failure names the parameter's identifier.
    for (int index = 0; index < ParameterTable::numSettableParameters; ++index)
    {
        const auto controller = engine.getMidiControllerForParameter (index);
        EXPECT_EQ (combo (*panel, PreferencesPanel::getControllerComboName (index)).getText(),
                   controller == SettingsKeys::noController ? juce::String ("Off") : juce::String (controller))
            << engine.getParameterIdentifier (index);
    }
}

INSTANTIATE_TEST_SUITE_P (Rows, PedalOnThePage, ::testing::ValuesIn (pedalRows), rowName);

//==============================================================================
// Two engines share the settings file, as two plug-in instances do.

struct TwoEngines : PreferencesTest
{
    // A second engine on the same scratch folder, as a second instance would have. It is declared
    // after the base's members, so it is destroyed before the scratch engine.
    AudioEngine other { scratchLocations (scratch.folder) };
    FakeEditor otherEditor;
};

TEST_F (TwoEngines, EachKeepsWhatTheOtherChangedInTheOptions)
{
    {
        // Both panels are open at once and close at the end of the block, theirs first in reverse
        // declaration order and then mine.
        const auto mine = open();
        const PanelWithEditor theirs (other, nullptr, otherEditor);
        choose (*mine, "Sec1_Glide", "110");
        choose (theirs, "MIDIChannel", "5");
    } // closing saves

    // Each engine's change survives the other's save.
    EXPECT_EQ (stored ("MIDICC_Glide_1"), juce::var ("110"));
    EXPECT_EQ (stored ("MIDIReceiveChannel"), juce::var ("5"));
}

// Options shows what the file holds when it opens (another instance's changes) and the
// engine takes it; this instance's own changes not yet saved win.
TEST_F (TwoEngines, OpeningTheOptionsTakesTheFilesValuesAndKeepsUnsavedOnes)
{
    // This instance's own unsaved change: parameter 1, Sec1_Tune, gets controller 50 in both its
    // settings and its engine.
    store ("MIDICC_Tune_1", 50);
    engine.setMidiControllerForParameter (50, 1);
    {
        // The other instance changes three values and saves them when its panel closes. Sec1_Tune
        // collides with this instance's unsaved 50.
        const PanelWithEditor theirs (other, nullptr, otherEditor);
        choose (theirs, "SustainPedal", "11");
        choose (theirs, "MIDIChannel3", "7");
        choose (theirs, "Sec1_Tune", "60");
    }

    const auto panel = open();

    // On opening, the file's pedal and device 3 channel reach both this engine and the page.
    EXPECT_EQ (engine.getSustainPedalController(), 11);
    EXPECT_EQ (engine.getMidiReceiveChannel (3), 7);
    EXPECT_EQ (combo (*panel, "SustainPedal").getText(), "11");
    EXPECT_EQ (combo (*panel, "MIDIChannel3").getText(), "7");
    // The unsaved 50 beats the 60 saved by the other instance.
    EXPECT_EQ (engine.getMidiControllerForParameter (1), 50);
    EXPECT_EQ (combo (*panel, "Sec1_Tune").getText(), "50");
}

} // namespace
