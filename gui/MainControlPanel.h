#pragma once

// The synthesizer's editor: four device rows (TAVO at the bottom, ZARN at the top), the
// global controls along the top, eight macro knobs, two level meters, the on-screen keyboard
// with the split-point slider, the preset browser on the right and the link overlay.
//
// Built in two passes: code makes every widget of the product's own classes under a fixed
// name, then the layout record "MainControlPanel" sizes the panel, places those widgets and
// makes the decorative ones and the link placeholders; code then finds the record's
// children by name, turns the placeholders into link items and wires everything up. A child
// the record does not provide is skipped.
//
// Command messages: 2 brings the voice-allocation controls and the link overlay in line with
// the engine; 3..12 switch the views in pairs (on, off): tooltips, link mode, value labels,
// keyboard, preset browser.
//
// Message thread only. The engine outlives its editor.

#include "common/DisplayRefreshPoll.h"
#include "common/ParameterGUILinker.h"
#include "gui/widgets/AlphaFader.h"
#include "gui/widgets/HoverTooltips.h"
#include "gui/lookandfeel/DefaultLookAndFeelHolder.h"
#include "gui/dialogs/EditorControls.h"
#include "gui/widgets/ImageStripFrame.h"
#include "gui/resources/SharedResourceManager.h"
#include "gui/StandalonePanel.h"
#include "gui/x11/X11EventQueueWake.h"
#include "gui/x11/X11ExposeRepaint.h"
#include "linking/NamedDataBlock.h"
#include "gui/linking/ParameterLinkEditor.h"
#include "presets/PresetManager.h"
#include "presets/PresetOverwriteCallback.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <map>
#include <memory>
#include <vector>

class AudioEngine;
class AlphaMaskImageButton;
class ImageStripIndictorComponent;
class MultiColoredMidiKeyboard;

class MainControlPanel : public juce::AudioProcessorEditor,
                         public juce::Button::Listener,
                         public juce::ComboBox::Listener,
                         public juce::Slider::Listener,
                         public juce::Label::Listener,
                         public Quellmark::Misc::PresetManager::ControlButtonSet,
                         public Quellmark::Parameter::ParameterGUILinker::ParameterChangeCallback,
                         public EditorControls,
                         public StandalonePanel,
                         public Quellmark::Misc::PresetOverwriteCallback,
                         private juce::ChangeListener
{
public:
    enum Commands
    {
        syncVoiceControlsCommand = 2,
        tooltipsOnCommand = 3,
        tooltipsOffCommand,
        linkModeOnCommand,
        linkModeOffCommand,
        valueLabelsOnCommand,
        valueLabelsOffCommand,
        keyboardOnCommand,
        keyboardOffCommand,
        presetTreeOnCommand,
        presetTreeOffCommand
    };

    static constexpr int timerInterval = 50; // ms, the LEDs' poll

    explicit MainControlPanel (AudioEngine& engine);
    ~MainControlPanel() override;

    // The direct child of that name when it is a T (or derived from one), else null.
    template <typename T>
    static T* findNamedChild (const juce::Component& parent, const juce::String& name)
    {
        return dynamic_cast<T*> (Quellmark::Resources::ResourceManager::findChildByName (&parent, name));
    }

    //==============================================================================
    // The view switches.
    void showPresetTree (bool show);
    void showKeyboard (bool show);
    void enableTooltips (bool on);
    void setLinkMode (bool on);
    void showValueLabels (bool on);
    // Copies the five view buttons' states into the engine's view flags.
    void storeViewFlags();

    // The value of the voice-mode parameter for an item id of "VoiceMode" (1..6).
    static float voiceModeValue (int itemId) noexcept;

    bool areTooltipsEnabled() const noexcept { return tooltips.isEnabled(); }
    // While tooltips are on and the pointer is over the panel, else null.
    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltips.getTooltipWindow(); }
    ParameterLinkEditor& getLinkEditor() noexcept { return linkEditor; }
    // The fader of a value label, or null.
    AlphaFader* getValueLabelFader (juce::Label* label) const;
    // The panel's own polls: the LEDs and the changed parameters.
    const Quellmark::Misc::DisplayRefreshPoll& getLedPoll() const noexcept { return ledPoll; }
    const Quellmark::Misc::DisplayRefreshPoll& getParameterPoll() const noexcept { return guiLinker.getPoll(); }

    //==============================================================================
    // StandalonePanel: the standalone program's CPU load displays and the dialogs of the logo
    // and settings buttons, which its commands open too. The options dialog is a modal window
    // that deletes itself when it closes, and at the latest with the panel; opened again while
    // open, it comes to the front. The about box is a modal box over the panel, a child that
    // goes with it. Both return at once.
    bool isCpuWarningEnabled() const override { return cpuWarningEnabled; }
    void setCpuOverloadDisplayVisible (bool shouldBeVisible) override;
    void setCpuWarningDisplayVisible (bool shouldBeVisible) override;
    void openPreferences() override;
    void showAbout() override;

    // EditorControls
    void setKeyboardMidiChannel (int channel) override;
    // Off hides both CPU displays at once; on leaves them to the CPU monitor.
    void setCpuWarningEnabled (bool enabled) override;

    // ControlButtonSet: 0 reload, 1 previous, 2 next, 3 save; null for other indices.
    juce::Component* getControlButton (int index) override;
    juce::Component* getPresetNameLabel() override;

    // The engine's file notices not shown yet, all in one "Read Error" box, the box the preset
    // browser says "Write Error" in; failed writes of the settings in a "Write Error" box, over
    // Options while it is open. Soon after the editor is made, and whenever new ones come.
    void showFileNotices();

    // PresetOverwriteCallback: a message box over the panel, "Overwrite" or "Keep Both".
    void showPresetOverwriteDialog (std::unique_ptr<Request> request) override;
    static juce::String presetOverwriteQuestion (const juce::String& presetName);

    // Registered for the voice-allocation parameters 88..91: any change re-synchronises.
    // Also for the master volume: its text, which the linker writes without telling the
    // label's listeners, then shows and fades as a knob's text does.
    void parameterChanged (int index, float value) override;

    // The poll's work every 50 ms (on the window's display refresh, see DisplayRefreshPoll):
    // the LEDs show what the engine reports. An LED repaints only when its frame changes, so
    // a still panel paints nothing.
    void updateLeds();

    void handleCommandMessage (int commandId) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void childrenChanged() override;
    // Plain keys stay with the panel (arrow keys step presets, letters play notes); a key
    // with Ctrl, Alt or Command that neither the browser nor the keyboard used goes on up.
    // While a name editor in the panel has the focus (or a KeyHold keeps the keys for one), no
    // key press reaches browser or keyboard; key releases end the keyboard's released notes.
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;

    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void labelTextChanged (juce::Label* label) override;

private:
    struct Device
    {
        const char* name;
        const char* knobStrip;
        const char* ledStrip;
        juce::Colour colour;
        const char* tooltipSuffix;
    };
    static const std::array<Device, 4> devices;

    // led: 0 Glide, 1 Gate, 2 LFO1, 3 LFO2, 4 Drive; 0..1.
    float ledValue (int device, int led) const;

    void addKeyboard();
    void addDeviceKnobs();
    void addMasterVolume();
    void addDeviceButtons();
    void addLeds();
    void addPresetTree();
    void addMeters();
    void addGlobalButtons();
    void applyLayout();
    void wireLayoutChildren();
    void readSettings();
    void showWriteError (const juce::String& message);
    void addLinkItems();
    void addGroupItemOf (int device, size_t groupRow);

    void addKnob (const juce::String& name, int parameterIndex, ImageStripFrame* strip, juce::Colour colour, const juce::String& tooltip);
    void addRadioButton (const juce::String& name, int parameterIndex, int numPositions, int position, const juce::Image& image,
                         juce::Colour colour, const juce::String& tooltip);
    void addMidiOnButton (const juce::String& name, int parameterIndex, juce::Colour colour, const juce::String& tooltip);
    AlphaMaskImageButton* addAlphaButton (const juce::String& name, juce::Colour baseColour, bool clickingTogglesState);
    void addFader (juce::Label& label);
    void addLinkerParameter (const juce::String& name, const juce::String& displayName, int parameterIndex, juce::Colour colour,
                             bool renamable);
    void addLinkerGroup (const juce::String& title, const std::vector<int>& knobList, const juce::String& name,
                         const juce::String& typeName, const std::vector<int>& allList);
    void addChild (std::unique_ptr<juce::Component> child);
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    bool isTextEntryFocused() const;
    void setToggle (const juce::String& buttonName, bool on);
    void syncVoiceControls();
    void showMasterVolumeTextIfChanged();
    // One host gesture; 88..91 are host parameters, others are set directly.
    void setParameterAsGesture (int index, float value);

    AudioEngine& engine;
    const Quellmark::Resources::SharedResourceManager resources;
    Quellmark::Parameter::ParameterGUILinker guiLinker;
    Quellmark::GUI::HoverTooltips tooltips { *this };
    const DefaultLookAndFeelHolder lookAndFeel;
    // The LEDs, children of the panel, device by device in ledValue's order: the timer only
    // reads and compares.
    std::vector<ImageStripIndictorComponent*> leds;
    juce::Component* cpuWarnDisplay = nullptr;
    juce::Component* cpuOverDisplay = nullptr;
    bool cpuWarningEnabled = true;
    bool messageBoxShown = false;
    juce::Component::SafePointer<juce::DialogWindow> preferencesDialog; // while open
    juce::String shownMasterVolumeText;
    Quellmark::Misc::PresetManager::PresetTreeComponent* presetTree = nullptr;
    MultiColoredMidiKeyboard* keyboard = nullptr;
    ParameterLinkEditor linkEditor;
    std::vector<ImageStripFrame> knobStrips;
    std::vector<std::unique_ptr<juce::LookAndFeel>> ownedLookAndFeels;
    std::map<juce::Label*, std::unique_ptr<AlphaFader>> valueLabelFaders;
    NamedDataBlock linkClipboard;
    juce::Image coronaImage; // while building
    Quellmark::Misc::DisplayRefreshPoll ledPoll { timerInterval, [this] { updateLeds(); } };
    const X11EventQueueWake eventQueueWake { *this }; // uncovered parts repaint, input arrives
    const X11ExposeRepaint exposeRepaint { *this }; // uncovered parts repaint though JUCE missed it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainControlPanel)
};
