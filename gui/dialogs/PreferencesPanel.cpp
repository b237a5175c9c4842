/*
 * Builds the options panel from its layout records, fills the MIDI and settings pages from what
 * the engine does now, and hands each later change to both the settings object and the engine.
 * Every control gets its listener as it is filled, and its first value is set without a
 * notification (the voices slider excepted), so filling stores nothing. comboBoxChanged finds the
 * right store function by the combo box's name: each returns true once it knows the name, and the
 * first that does ends the search. All controller combo boxes share one item scheme, mapped by
 * controllerItemId and selectedController.
 */
#include "gui/dialogs/PreferencesPanel.h"

#include "engine/AudioEngine.h"
#include "engine/SettingsKeys.h"
#include "gui/dialogs/EditorControls.h"
#include "gui/layout/LayoutContainer.h"
#include "gui/resources/SharedResourceManager.h"

namespace
{

using Quellmark::Resources::ResourceManager;

constexpr int settingsTab = 0, midiTab = 1;
constexpr int offId = -1;           // "Omni" / "Off" in every combo box
constexpr int controllerIdOffset = 1; // controller n has the id n + 1
// 80 device parameters are 4 sections of 20 fields; the 8 macros follow at 80..87, then the
// entries of voicingCombos at 88..92.
constexpr int numDeviceFields = 20, numDeviceParameters = 80;

// The order is the field's place within a section: parameterIndex % numDeviceFields picks it.
const char* const deviceFields[numDeviceFields] = {
    "Glide",     "Tune",       "PulseWidth", "OscMode",    "OscModMode", "LFO1_Level", "LFO1_Time",
    "Frequency", "Tracking",   "Envelope",   "LFO2_Level", "LFO2_Time",  "Emphasis",   "Accent",
    "Attack",    "Decay",      "Sustain",    "Release",    "Drive",      "MidiOn",
};

const char* const voicingCombos[] = { "VoicingMode", "VoiceDirection", "VoiceFill", "VoiceMonophon", "MasterVolume" };

template <typename Type>
Type* findChild (const juce::Component* parent, const juce::String& name)
{
    return dynamic_cast<Type*> (ResourceManager::findChildByName (parent, name));
}

juce::String channelSuffix (int section)
{
    // Section 0 is the global channel, named plain "MIDIChannel"; sections 1..4 become
    // "MIDIChannel1".."MIDIChannel4".
    return section == 0 ? juce::String() : juce::String (section);
}

void addControllerItems (juce::ComboBox& comboBox)
{
    // JUCE combo box item ids must not be 0, so controller 0 takes id 1 and "Off" a negative id.
    comboBox.addItem ("Off", offId);
    for (int controller = 0; controller <= 127; ++controller)
        comboBox.addItem (juce::String (controller), controller + controllerIdOffset);
}

// What a combo box shows for a stored controller: the number, or "Off" outside 0..127.
int controllerItemId (int stored)
{
    // Stored 0 gives id 1 and 127 gives 128; -1 or 200 give offId.
    return juce::isPositiveAndNotGreaterThan (stored, 127) ? stored + controllerIdOffset : offId;
}

// The stored controller of the selected item: 0..127, or the no-controller value for "Off".
int selectedController (const juce::ComboBox& comboBox)
{
    const auto id = comboBox.getSelectedId();
    // Id 1 gives controller 0, id 128 gives 127.
    return id == offId ? SettingsKeys::noController : id - controllerIdOffset;
}

} // namespace

//==============================================================================
PreferencesPanel::PreferencesPanel (AudioEngine& engineToUse, juce::AudioDeviceManager* deviceManagerToUse)
    : engine (engineToUse),
      settings (engineToUse.getSettings()),
      deviceManager (deviceManagerToUse),
      lookAndFeel (std::make_unique<PreferencesLookAndFeel>())
{
    setName ("OptionsDialog");
    // Another instance may have changed the settings since this one read them.
    engine.reloadSettings();

    const Quellmark::Resources::SharedResourceManager resources;
    resources->loadComponentLayout (this, "OptionsDialog");
    // Set once the layout has made the controls; children without a look-and-feel of their own
    // take the panel's.
    setLookAndFeel (lookAndFeel.get());

    if (auto* tabs = getTabs())
    {
        // The settings page comes last because it may return early when its audio group is missing
        // or hidden.
        if (auto* page = getPage (midiTab))
            fillMidiPage (*page);
        if (auto* page = getPage (settingsTab))
            fillSettingsPage (*page, *tabs);
        tabs->setCurrentTabIndex (settingsTab, true);
    }

    // buttonClicked checks the name, so only this button calls onOk.
    if (auto* ok = findChild<juce::TextButton> (this, "OKButton"))
        ok->addListener (this);
}

PreferencesPanel::~PreferencesPanel()
{
    // The controls let go of the look-and-feel before it goes with the members.
    setLookAndFeel (nullptr);
    Quellmark::Resources::LayoutContainer::deleteCreatedByLayout (*this);
    settings.saveIfNeeded(); // the choices are on disk once the window has closed
}

juce::String PreferencesPanel::getControllerComboName (int parameterIndex)
{
    // Index 25 gives 25 / 20 + 1 = 2 and 25 % 20 = 5: "Sec2_LFO1_Level". Index 80 gives "Macro1",
    // 87 "Macro8".
    if (juce::isPositiveAndBelow (parameterIndex, numDeviceParameters))
        return "Sec" + juce::String (parameterIndex / numDeviceFields + 1) + "_" + deviceFields[parameterIndex % numDeviceFields];
    if (parameterIndex < numDeviceParameters + 8)
        return "Macro" + juce::String (parameterIndex - numDeviceParameters + 1);
    // Index 88 gives "VoicingMode", 92 "MasterVolume"; an index at or above numSettableParameters
    // gives an empty name, which no combo box has.
    if (parameterIndex < ParameterTable::numSettableParameters)
        return voicingCombos[parameterIndex - numDeviceParameters - 8];
    return {};
}

juce::TabbedComponent* PreferencesPanel::getTabs() const
{
    return findChild<juce::TabbedComponent> (this, "OptionTabs");
}

juce::Component* PreferencesPanel::getPage (int tabIndex) const
{
    auto* tabs = getTabs();
    return tabs != nullptr ? tabs->getTabContentComponent (tabIndex) : nullptr;
}

EditorControls* PreferencesPanel::findEditorControls() const
{
    // Null when no editor is active or the active one is not an EditorControls.
    return dynamic_cast<EditorControls*> (engine.getActiveEditor());
}

//==============================================================================
void PreferencesPanel::fillMidiPage (juce::Component& page)
{
    for (int section = 0; section < numChannelSections; ++section)
        fillMidiChannelCombo (page, section);
    for (int index = 0; index < ParameterTable::numSettableParameters; ++index)
        fillMidiControllerCombo (page, index);
    fillSustainCombo (page);
}

void PreferencesPanel::fillMidiChannelCombo (juce::Component& page, int section)
{
    auto* comboBox = findChild<juce::ComboBox> (&page, "MIDIChannel" + channelSuffix (section));
    if (comboBox == nullptr)
        return;

    comboBox->addListener (this);
    // Only the global section offers "Omni"; both that and "Off" carry offId.
    comboBox->addItem (section == 0 ? "Omni" : "Off", offId);
    for (int channel = 1; channel <= 16; ++channel)
        comboBox->addItem (juce::String (channel), channel);

    const auto channel = engine.getMidiReceiveChannel (section);
    // A channel outside 1..16 has no item of its own, so it shows as "Omni" or "Off".
    comboBox->setSelectedId (channel >= 1 && channel <= 16 ? channel : offId, juce::dontSendNotification);
}

void PreferencesPanel::fillMidiControllerCombo (juce::Component& page, int parameterIndex)
{
    auto* comboBox = findChild<juce::ComboBox> (&page, getControllerComboName (parameterIndex));
    if (comboBox == nullptr)
        return;

    comboBox->addListener (this);
    addControllerItems (*comboBox);
    showEngineController (*comboBox, parameterIndex);
}

void PreferencesPanel::showEngineController (juce::ComboBox& comboBox, int parameterIndex)
{
    comboBox.setSelectedId (controllerItemId (engine.getMidiControllerForParameter (parameterIndex)), juce::dontSendNotification);
}

void PreferencesPanel::showEngineControllers()
{
    // Every combo box is set without a notification, so this refresh stores nothing and calls no
    // store function again.
    if (auto* page = getPage (midiTab))
        for (int index = 0; index < ParameterTable::numSettableParameters; ++index)
            if (auto* comboBox = findChild<juce::ComboBox> (page, getControllerComboName (index)))
                showEngineController (*comboBox, index);
}

void PreferencesPanel::fillSustainCombo (juce::Component& page)
{
    auto* comboBox = findChild<juce::ComboBox> (&page, "SustainPedal");
    if (comboBox == nullptr)
        return;

    comboBox->addListener (this);
    addControllerItems (*comboBox);

    // "Off" is a number outside 0..127, which the engine keeps as it is.
    comboBox->setSelectedId (controllerItemId (engine.getSustainPedalController()), juce::dontSendNotification);
}

void PreferencesPanel::fillSettingsPage (juce::Component& page, juce::TabbedComponent& tabs)
{
    if (auto* cpuWarning = findChild<juce::Button> (&page, "EnableCPUWarn"))
    {
        // Without a stored value the warning is on.
        cpuWarning->setToggleState (settings.getBoolValue (SettingsKeys::enableCpuWarning, true), juce::dontSendNotification);
        cpuWarning->addListener (this);
    }

    if (auto* voices = findChild<juce::Slider> (&page, "NumberOfVoices"))
    {
        // The late notification finds the engine's own number and changes nothing.
        voices->setValue (engine.getNumberOfVoices(), juce::sendNotificationAsync);
        voices->addListener (this);
    }

    auto* audioGroup = findChild<juce::GroupComponent> (&page, "AudioGroup");
    if (audioGroup == nullptr)
        return;

    if (deviceManager == nullptr)
    {
        // Without a device manager, a plug-in per the header, there is no hardware to choose and
        // the group is hidden.
        audioGroup->setVisible (false);
        return;
    }

    // The tabs draw their text in their look-and-feel's colour, not the bar's.
    lookAndFeel->setColour (juce::TabbedButtonBar::frontTextColourId, juce::Colour (0xff00afdb));
    tabs.repaint();
    // No inputs, a stereo pair out, the MIDI inputs listed, no MIDI output, nothing hidden.
    auto* selector = new juce::AudioDeviceSelectorComponent (*deviceManager, 0, 0, 2, 2, true, false, true, false);
    // The selector takes the group's place; index -1 puts it on top of the page's other children,
    // so it covers the group.
    selector->setBounds (audioGroup->getBounds());
    page.addAndMakeVisible (selector, -1); // the page deletes it with itself
}

//==============================================================================
void PreferencesPanel::buttonClicked (juce::Button* button)
{
    if (button->getName() == "OKButton" && onOk != nullptr)
        onOk();
}

void PreferencesPanel::buttonStateChanged (juce::Button* button)
{
    // JUCE calls this on mouse-state changes of the button too; the toggle state is read again
    // each time.
    if (button->getName() != "EnableCPUWarn")
        return;

    const auto enabled = button->getToggleState();
    settings.setValue (SettingsKeys::enableCpuWarning, enabled);
    if (auto* editor = findEditorControls())
        editor->setCpuWarningEnabled (enabled);
}

void PreferencesPanel::comboBoxChanged (juce::ComboBox* comboBox)
{
    // A name none of the three knows changes nothing.
    if (! storeMidiChannel (*comboBox) && ! storeMidiController (*comboBox))
        storeSustainController (*comboBox);
}

void PreferencesPanel::sliderValueChanged (juce::Slider* slider)
{
    // The cast cuts off the fraction: 7.9 becomes 7.
    if (slider->getName() == "NumberOfVoices")
        engine.setNumberOfVoices ((int) slider->getValue());
}

bool PreferencesPanel::storeMidiChannel (const juce::ComboBox& comboBox)
{
    for (int section = 0; section < numChannelSections; ++section)
    {
        if (comboBox.getName() != "MIDIChannel" + channelSuffix (section))
            continue;

        // Item ids are the channel numbers themselves, so "Omni" and "Off" are stored as offId.
        const auto channel = comboBox.getSelectedId();
        settings.setValue (SettingsKeys::midiReceiveChannel (section), channel);
        // Sounding voices stop first, so none is left playing from a note received on the old
        // channel.
        engine.stopAllVoices();
        engine.setMidiReceiveChannel (section, channel, true);

        // The on-screen keyboard plays where the notes of all devices are received, whatever
        // channel was changed: a device's own channel (or "Off") would silence it.
        if (auto* editor = findEditorControls())
            editor->setKeyboardMidiChannel (engine.getMidiReceiveChannel (0));
        return true;
    }
    return false;
}

bool PreferencesPanel::storeMidiController (const juce::ComboBox& comboBox)
{
    for (int index = 0; index < ParameterTable::numSettableParameters; ++index)
    {
        if (comboBox.getName() != getControllerComboName (index))
            continue;

        const auto controller = selectedController (comboBox);
        // The settings key comes from the engine's parameter identifier, not from the combo box's
        // name.
        settings.setValue (SettingsKeys::midiController (engine.getParameterIdentifier (index)), controller);
        // The controller comes first here, the parameter index second.
        engine.setMidiControllerForParameter (controller, index);
        return true;
    }
    return false;
}

bool PreferencesPanel::storeSustainController (const juce::ComboBox& comboBox)
{
    if (comboBox.getName() != "SustainPedal")
        return false;

    const auto controller = selectedController (comboBox);
    // "Off" is stored as SettingsKeys::noController.
    settings.setValue (SettingsKeys::sustainPedalController, controller);
    engine.setSustainPedalController (controller);
    // The default controllers the pedal left or took have changed hands.
    showEngineControllers();
    return true;
}
