#pragma once

// The content of the preferences dialog ("OptionsDialog"), built from its layout records: the
// settings page (number of voices, CPU-load warning, the audio hardware when there is a
// device manager) and the MIDI page (receive channels, a controller for each of the 93
// parameters and for the sustain pedal). It opens on the settings as the file holds them now
// (the engine reads them again and takes them, see AudioEngine::reloadSettings). Every change
// takes effect at once: it is written to the engine's settings object (never a copy of its
// own, which could later be saved over newer values) and handed to the engine; there is
// nothing to apply or cancel.
//
// The MIDI page shows what the engine does, not the stored numbers: a parameter whose default
// controller is the sustain pedal's has none ("Off"), and moving the pedal changes what the
// page shows for the controllers it leaves and takes. Values outside what a combo box offers
// show as "Omni" / "Off" (channels) and "Off" (controllers, sustain pedal). A missing page or
// control is skipped. Message thread only; the engine and the device manager must outlive
// the panel.

#include "common/ApplicationPropertiesUser.h"
#include "gui/lookandfeel/PreferencesLookAndFeel.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>
#include <memory>

class AudioEngine;
class EditorControls;

class PreferencesPanel : public juce::Component,
                         public juce::Button::Listener,
                         public juce::ComboBox::Listener,
                         public juce::Slider::Listener
{
public:
    static constexpr int numChannelSections = 5; // global, then devices 1..4

    // deviceManager may be null (a plug-in): the audio group is hidden then.
    PreferencesPanel (AudioEngine& engine, juce::AudioDeviceManager* deviceManager);
    ~PreferencesPanel() override;

    // Called when "OK" is clicked.
    std::function<void()> onOk;

    // The combo box of parameter 0..92 on the MIDI page ("Sec1_Glide", "Macro3", ...).
    static juce::String getControllerComboName (int parameterIndex);

    juce::TabbedComponent* getTabs() const;
    juce::Component* getPage (int tabIndex) const; // 0 settings, 1 MIDI

    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;
    void sliderValueChanged (juce::Slider* slider) override;

protected:
    // The open editor's controls: the engine's active editor when it offers them, else null.
    virtual EditorControls* findEditorControls() const;

private:
    void fillMidiPage (juce::Component& page);
    void fillMidiChannelCombo (juce::Component& page, int section);
    void fillMidiControllerCombo (juce::Component& page, int parameterIndex);
    void fillSustainCombo (juce::Component& page);
    void fillSettingsPage (juce::Component& page, juce::TabbedComponent& tabs);
    void showEngineController (juce::ComboBox& comboBox, int parameterIndex);
    void showEngineControllers();

    bool storeMidiChannel (const juce::ComboBox& comboBox);
    bool storeMidiController (const juce::ComboBox& comboBox);
    bool storeSustainController (const juce::ComboBox& comboBox);

    AudioEngine& engine;
    Quellmark::Misc::ApplicationPropertiesUser& settings;
    juce::AudioDeviceManager* const deviceManager;
    const std::unique_ptr<PreferencesLookAndFeel> lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferencesPanel)
};
