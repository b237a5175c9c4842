/*
 * Builds and runs the synth's editor. The constructor makes the knobs, buttons, LEDs, meters and
 * keyboard from fixed tables, loads a named layout that places them by name, then wires the
 * children the layout made and adds the link editor's items. Children are found again by name, so
 * the names in the tables must match the layout. Parameter changes arrive through guiLinker
 * callbacks: voice-related ones post syncVoiceControlsCommand, and command ids from
 * tooltipsOnCommand toggle the five views. Value labels fade through per-label AlphaFaders, and
 * the LEDs show engine state via updateLeds.
 */
#include "gui/MainControlPanel.h"

#include "engine/AudioEngine.h"
#include "engine/SettingsKeys.h"
#include "gui/dialogs/AboutBox.h"
#include "gui/buttons/AlphaMaskImageButton.h"
#include "gui/buttons/DoubleAlphaMaskImageButton.h"
#include "gui/widgets/ImageStripIndictorComponent.h"
#include "gui/widgets/KeyHold.h"
#include "gui/buttons/ImageToggleButton.h"
#include "gui/widgets/LevelMeterDisplay.h"
#include "gui/x11/X11VanishedWindowErrors.h"
#include "gui/lookandfeel/MaskButtonColours.h"
#include "gui/lookandfeel/MasterVolSliderLookAndFeel.h"
#include "gui/dialogs/MessageBox.h"
#include "gui/keyboard/MultiColoredMidiKeyboard.h"
#include "gui/buttons/ParameterRadioButton.h"
#include "gui/dialogs/PreferencesDialog.h"
#include "gui/lookandfeel/PresetManagerLookAndFeel.h"
#include "gui/widgets/SliderWithFineRightDrag.h"
#include "gui/dialogs/ZarnMessageBox.h"
#include "gui/linking/LinkableParameterKnob.h"
#include "linking/ParameterSet.h"
#include "gui/presets/PresetTreeComponent.h"

namespace
{
using Quellmark::Resources::ResourceManager;

// Each device owns 20 consecutive parameters, so a device's control at offset o is parameter
// device * 20 + o; Tune of the third device is 2 * 20 + 1 = 41. Offset 19 is the MIDI-on button.
constexpr int parametersPerDevice = 20;
// The macros follow the four devices' 80 parameters, at indices 80 to 87.
constexpr int firstMacro = 80, numMacros = 8;
// The global parameters after the macros. The constructor registers 88 to 91 for change callbacks;
// 92 is registered in addMasterVolume.
constexpr int voiceModeParameter = 88, directionParameter = 89, fillParameter = 90, monophonicParameter = 91;
// numVoiceModes matches the six VoiceMode combo items, which are mode indices 0 to 5.
constexpr int masterVolumeParameter = 92, numVoiceModes = 6;
constexpr int knobStripFrames = 91, ledStripFrames = 512;

const juce::Colour grey (0xff7d7d7d), macroItemColour (0xff5f6062);
const juce::Colour darkButtonBase (56, 56, 56), lightButtonBase (102, 102, 102);

const char* const macroTooltip = "a control that can be linked to other parameters";

// offset is the parameter within one device, name is the child name suffix, and tooltip is the
// start of the text that each device's tooltipSuffix completes.
struct KnobRow
{
    int offset;
    const char* name;
    const char* tooltip;
};

// In the order the knobs are made (offsets ascending but Emphasis after the LFO2 knobs).
const KnobRow knobRows[] = {
    { 0, "Glide", "changes the portamento time" },
    { 1, "Tune", "changes the tuning" },
    { 2, "PulseWidth", "changes the pulse width" },
    { 5, "Mod1_Level", "changes the amount of modulation of LFO1" },
    { 6, "Mod1_Time", "changes the frequency of LFO1" },
    { 7, "Freq", "changes the filter frequency" },
    { 9, "Envelope", "changes the strength of filter frequency modulation by the envelope" },
    { 10, "Mod2_Level", "changes the amount of modulation of LFO2" },
    { 11, "Mod2_Time", "changes the frequency of LFO2" },
    { 12, "Emphasis", "changes the filter resonance" },
    { 13, "Accent", "changes the total envelope level" },
    { 14, "Attack", "changes the envelope attack time" },
    { 15, "Decay", "changes the envelope decay time" },
    { 16, "Sustain", "changes the envelope sustain level" },
    { 17, "Release", "changes the envelope release time" },
    { 18, "Drive", "changes the amount of saturation" },
};

// Several buttons share one parameter: positions is the number of choices and position is the one
// this button selects. Offset 3 with 4 positions gives four oscillator buttons.
struct RadioRow
{
    int offset, positions, position;
    const char* name;
    const char* image;
    const char* tooltip;
};

// Offsets 3, 4 and 8 are those knobRows leaves out, apart from 19.
const RadioRow radioRows[] = {
    { 3, 4, 0, "Btn_OscOff", "VCO_Off_Alpha", "turns off the oscillator" },
    { 3, 4, 1, "Btn_OscNoise", "VCO_Noise_Alpha", "chooses noise" },
    { 3, 4, 2, "Btn_OscSaw", "VCO_Saw_Alpha", "chooses sawtooth waveform" },
    { 3, 4, 3, "Btn_OscPulse", "VCO_Square_Alpha", "chooses pulse waveform " },
    { 4, 3, 0, "Btn_LFO1_Off", "LFO_OFF_Alpha", "turns of modulation by LFO1" },
    { 4, 3, 1, "Btn_LFO1_PWM", "LFO_PWM_Alpha", "turns on pulse width modulation of oscillator by LFO1" },
    { 4, 3, 2, "Btn_LFO1_FM", "LFO_FM_Alpha", "turns on frequency modulation of oscillator by LFO1" },
    { 8, 3, 0, "Btn_TrackOff", "Track_OFF_Alpha", "turns off keyboard tracking of the filter frequency" },
    { 8, 3, 1, "Btn_TrackHalf", "Track_HALF_Alpha", "turns on half keyboard tracking of the filter frequency" },
    { 8, 3, 2, "Btn_TrackFull", "Track_FULL_Alpha", "turns on full keyboard tracking of the filter frequency" },
};

// The order is the led index that ledValue switches on: 0 glide, 1 gate, 2 and 3 the LFOs, 4 the
// voice level.
const char* const ledNames[] = { "LED_Glide", "LED_Gate", "LED_LFO1", "LED_LFO2", "LED_Drive" };

// knobs are the offsets the link item shows; all are every offset its ParameterSet covers,
// including the radio parameters 3, 4 and 8.
struct GroupRow
{
    const char* suffix; // "" for the device group
    const char* typeName;
    std::vector<int> knobs, all;
};

// The device row covers offsets 0 to 18. The VCO, VCF and VCA rows split that range into 0 to 6, 7
// to 12 and 13 to 18.
const GroupRow groupRows[] = {
    { "", "Device", { 0, 1, 2, 5, 6, 7, 9, 12, 10, 11, 13, 14, 15, 16, 17, 18 }, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 10, 11, 13, 14, 15, 16, 17, 18 } },
    { "VCO", "VCO", { 0, 1, 2, 5, 6 }, { 0, 1, 2, 3, 4, 5, 6 } },
    { "VCF", "VCF", { 7, 9, 12, 10, 11 }, { 7, 8, 9, 12, 10, 11 } },
    { "VCA", "VCA", { 13, 14, 15, 16, 17, 18 }, { 13, 14, 15, 16, 17, 18 } },
};

// Knob offsets in column order. addLinkItems turns each one into a column of that offset across
// the four devices.
const int columnOffsets[] = { 0, 1, 2, 5, 6, 7, 9, 12, 10, 11, 13, 14, 15, 16, 17, 18 };

// Children are numbered from 1: device 0 with "Tune" gives "1_Tune".
juce::String deviceChild (int device, const juce::String& suffix)
{
    return juce::String (device + 1) + "_" + suffix;
}

// Moves offsets into one device's range: {0, 1} shifted by 40 gives {40, 41}.
std::vector<int> shifted (const std::vector<int>& offsets, int by)
{
    auto result = offsets;
    for (auto& each : result)
        each += by;
    return result;
}

void setMaskColours (juce::Component& button, juce::Colour normal, juce::Colour over, juce::Colour pressed, juce::Colour on)
{
    button.setColour (maskNormalColourId, normal);
    button.setColour (maskMouseOverColourId, over);
    button.setColour (maskPressedColourId, pressed);
    button.setColour (maskOnColourId, on);
}

// Draws black text on a transparent 30-pixel-high image, 8 pixels from the left. The width is at
// least 1, so a tree with no width yet still gets a valid image.
juce::Image makeHeaderImage (int width, const juce::String& text, const juce::Font& font)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, width), 30, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::black);
    g.setFont (font);
    g.drawText (text, 8, 0, image.getWidth(), 30, juce::Justification::centredLeft, false);
    return image;
}
} // namespace

// Each entry holds a name, a knob strip image, an LED strip image, a colour and a tooltip suffix.
// The position gives the device index, and the index plus one gives the child name prefix.
const std::array<MainControlPanel::Device, 4> MainControlPanel::devices { {
    { "TAVO", "KnobTAVO", "LED_TAVO", juce::Colour (0xfffff000), " for Device TAVO" },
    { "MERU", "KnobMERU", "LED_MERU", juce::Colour (0xff45a200), " for Device MERU" },
    { "DOLI", "KnobDOLI", "LED_DOLI", juce::Colour (0xfffd17ca), " for Device DOLI" },
    { "ZARN", "KnobZARN", "LED_ZARN", juce::Colour (0xff17a4df), " for Device ZARN" },
} };

MainControlPanel::MainControlPanel (AudioEngine& engineToUse)
    : juce::AudioProcessorEditor (engineToUse),
      engine (engineToUse),
      guiLinker (engineToUse),
      linkEditor (*this, engineToUse.getLinkManager(), resources->getImage ("CutLinkCursor"))
{
    X11VanishedWindowErrors::keepFromProcessHandler();
    // Reserved to the final count so that no emplace_back reallocates, since the knobs hold
    // &knobStrips[...] pointers that a reallocation would leave dangling.
    knobStrips.reserve (devices.size() + 1); // the knobs keep pointers into it
    for (const auto& device : devices)
        knobStrips.emplace_back (resources->getImage (device.knobStrip), knobStripFrames, false);
    // Last, so knobStrips.back() is the macro strip.
    knobStrips.emplace_back (resources->getImage ("KnobMacro"), knobStripFrames, false);

    addKeyboard();
    // Set before addDeviceKnobs, which hands it to every knob it makes.
    coronaImage = resources->getImage ("BackgroundWithRings");
    addDeviceKnobs();
    addMasterVolume();
    addDeviceButtons();
    addLeds();
    addPresetTree();
    addMeters();
    addGlobalButtons();
    // Runs after every child exists so the layout can place them by name. wireLayoutChildren and
    // addLinkItems follow because they use what the layout made or sized.
    applyLayout();
    wireLayoutChildren();
    // Posted rather than called, so the voice controls take the engine's state from the message
    // loop after construction.
    postCommandMessage (syncVoiceControlsCommand);
    addLinkItems();
    ledPoll.attachTo (this);
    guiLinker.pollOnTheRefreshOf (this);

    // Voice mode, direction, fill and monophonic (88 to 91) reach parameterChanged, which posts a
    // sync.
    for (auto index = voiceModeParameter; index < masterVolumeParameter; ++index)
        guiLinker.addParameterChangeCallback (this, index);

    for (const auto* name : { "RandomGroup", "RandomAmount", "RandomAmountValue", "RandomButton" })
        if (auto* child = ResourceManager::findChildByName (this, name))
            child->setVisible (false);

    // Emptied once every knob has been made with it.
    coronaImage = {};

    // Notices from before the editor existed come with the next message, when a host has put
    // the editor on the screen.
    engine.getFileNotices().addChangeListener (this);
    // The message arrives later through changeListenerCallback, which shows the notices.
    engine.getFileNotices().sendChangeMessage();
}

MainControlPanel::~MainControlPanel()
{
    // Detached first, so no notice reaches an editor that is being destroyed.
    engine.getFileNotices().removeChangeListener (this);
    // The window refers to the engine and its devices, which may go right after the editor.
    delete preferencesDialog.getComponent();
    // Faders go before the children because each fader targets a label child.
    valueLabelFaders.clear();
    // addChild gave up ownership to the component tree; the children are freed here, before
    // ownedLookAndFeels, since the master slider uses its look-and-feel until deleted.
    deleteAllChildren();
    ownedLookAndFeels.clear();
}

//==============================================================================
void MainControlPanel::addChild (std::unique_ptr<juce::Component> child)
{
    // Ownership ends with the destructor's deleteAllChildren.
    addAndMakeVisible (child.release());
}

void MainControlPanel::addKeyboard()
{
    // Each key is coloured by the device the engine assigns to its note.
    auto board = std::make_unique<MultiColoredMidiKeyboard> (engine.getKeyboardState(),
                                                             [this] (int note) { return engine.getNoteDevice (note); });
    board->setNotesHeldElsewhere ([this] (int channels, int note) { return engine.isMidiInputNoteOn (channels, note); });
    board->setName ("Keyboard");
    board->setKeyPressBaseOctave (4);
    for (size_t device = 0; device < devices.size(); ++device)
        board->setDeviceColour ((int) device, devices[device].colour);
    // A raw pointer kept for key handling; it stays valid while the child lives.
    keyboard = board.get();
    addChild (std::move (board));
    // Comes after the child is added because setKeyboardMidiChannel finds it by the name
    // "Keyboard".
    setKeyboardMidiChannel (engine.getMidiReceiveChannel (0));
}

void MainControlPanel::addDeviceKnobs()
{
    // Four devices times 16 rows gives 64 knobs. For example, "2_Freq" is parameter 1 * 20 + 7 =
    // 27.
    for (int device = 0; device < (int) devices.size(); ++device)
        for (const auto& row : knobRows)
            addKnob (deviceChild (device, row.name), device * parametersPerDevice + row.offset, &knobStrips[(size_t) device],
                     devices[(size_t) device].colour, juce::String (row.tooltip) + devices[(size_t) device].tooltipSuffix);

    // Macro1 to Macro8 drive parameters 80 to 87 and use the macro strip.
    for (int macro = 0; macro < numMacros; ++macro)
        addKnob ("Macro" + juce::String (macro + 1), firstMacro + macro, &knobStrips.back(), grey, macroTooltip);

    for (int device = 0; device < (int) devices.size(); ++device)
        if (auto* tune = findNamedChild<LinkableParameterKnob> (*this, deviceChild (device, "Tune")))
            tune->setSteps (48, 4800);
}

void MainControlPanel::addKnob (const juce::String& name, int parameterIndex, ImageStripFrame* strip, juce::Colour colour,
                                const juce::String& tooltip)
{
    // Reads coronaImage, so knobs can only be made while the constructor holds that image.
    auto knob = std::make_unique<LinkableParameterKnob> (name, parameterIndex, engine.getLinkManager(), strip, coronaImage);
    knob->setColour (LinkableParameterKnob::markColourId, colour);
    knob->setTooltip (tooltip);
    auto& knobRef = *knob;
    addChild (std::move (knob));
    // The reference stays valid after the move because the component tree now owns the knob.
    guiLinker.addParameterChangeCallback (&knobRef, parameterIndex);

    // The name "Value_" plus the knob's name lets the layout place the label.
    auto label = std::make_unique<juce::Label> ("Value_" + name, juce::String());
    label->setFont (juce::Font (10.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colours::black);
    label->setJustificationType (juce::Justification::centred);
    auto& labelRef = *label;
    addChild (std::move (label));

    // The knob writes its value text into the label; updateValueText fills it before any change
    // arrives.
    knobRef.setValueLabel (&labelRef);
    knobRef.updateValueText();
    // Text changes reach labelTextChanged, which shows the label at full alpha and starts its
    // fade.
    labelRef.addListener (this);
    addFader (labelRef);
}

// One fader per label, keyed by the label's address; a second call for the same label replaces the
// first.
void MainControlPanel::addFader (juce::Label& label)
{
    auto fader = std::make_unique<AlphaFader>();
    fader->addTarget (&label, juce::Label::textColourId);
    valueLabelFaders[&label] = std::move (fader);
}

void MainControlPanel::addMasterVolume()
{
    auto slider = std::make_unique<Quellmark::GUI::SliderWithFineRightDrag<juce::Slider>> ("MasterVol");
    // Kept in ownedLookAndFeels, which the destructor clears only after the slider is deleted.
    auto& sliderLookAndFeel = *ownedLookAndFeels.emplace_back (std::make_unique<MasterVolSliderLookAndFeel>());
    slider->setLookAndFeel (&sliderLookAndFeel);
    auto* sliderPointer = slider.get();
    addChild (std::move (slider));
    guiLinker.linkComponent (sliderPointer, masterVolumeParameter);

    auto label = std::make_unique<juce::Label> ("Value_MasterVol", juce::String());
    auto& labelRef = *label;
    addChild (std::move (label));
    // The label is bound to the same parameter as the slider so it shows its text.
    guiLinker.linkComponent (&labelRef, masterVolumeParameter);
    labelRef.addListener (this);
    // Before the fader exists, so the call at registration fades nothing.
    guiLinker.addParameterChangeCallback (this, masterVolumeParameter);
    addFader (labelRef);
}

// Four devices times ten rows gives 40 radio buttons; each row's image is shared across the
// devices.
void MainControlPanel::addDeviceButtons()
{
    for (int device = 0; device < (int) devices.size(); ++device)
        for (const auto& row : radioRows)
            addRadioButton (deviceChild (device, row.name), device * parametersPerDevice + row.offset, row.positions, row.position,
                            resources->getImage (row.image), devices[(size_t) device].colour,
                            juce::String (row.tooltip) + devices[(size_t) device].tooltipSuffix);

    // Offset 19 is each device's MIDI-on toggle, e.g. parameter 3 * 20 + 19 = 79 for the fourth
    // device.
    for (int device = 0; device < (int) devices.size(); ++device)
        addMidiOnButton (deviceChild (device, "Btn_MidiOn"), device * parametersPerDevice + 19, devices[(size_t) device].colour,
                         juce::String ("enables/disables activity") + devices[(size_t) device].tooltipSuffix);
}

void MainControlPanel::addRadioButton (const juce::String& name, int parameterIndex, int numPositions, int position,
                                       const juce::Image& image, juce::Colour colour, const juce::String& tooltip)
{
    auto button = std::make_unique<ParameterRadioButton> (name, &engine, parameterIndex, numPositions, position, image, grey,
                                                          grey.brighter (0.4f), colour);
    button->setTooltip (tooltip);
    auto* buttonPointer = button.get();
    addChild (std::move (button));
    // Registered so the button hears changes to the parameter it shares with its row.
    guiLinker.addParameterChangeCallback (buttonPointer, parameterIndex);
}

void MainControlPanel::addMidiOnButton (const juce::String& name, int parameterIndex, juce::Colour colour, const juce::String& tooltip)
{
    auto button = std::make_unique<AlphaMaskImageButton> (name, resources->getImage ("Midi_ON_Alpha"));
    button->setClickingTogglesState (true);
    button->setTooltip (tooltip);
    // Grey when off and grey when hovered, a darker device colour while pressed, and the device
    // colour when on.
    setMaskColours (*button, grey, grey.brighter (0.4f), colour.darker (0.1f), colour);
    auto* buttonPointer = button.get();
    addChild (std::move (button));
    guiLinker.linkComponent (buttonPointer, parameterIndex);
}

// Filled device by device with ledNames in order within each, which updateLeds needs to recover
// device and LED from a flat index.
void MainControlPanel::addLeds()
{
    for (int device = 0; device < (int) devices.size(); ++device)
        for (const auto* led : ledNames)
        {
            auto indicator = std::make_unique<ImageStripIndictorComponent> (deviceChild (device, led),
                                                                            resources->getImage (devices[(size_t) device].ledStrip),
                                                                            ledStripFrames, false);
            leds.push_back (indicator.get());
            addChild (std::move (indicator));
        }
}

void MainControlPanel::addPresetTree()
{
    // The tree comes from the preset manager. A null tree leaves the editor without a browser, and
    // every later use checks for null.
    presetTree = engine.getPresetManager().getPresetTreeComponent();
    if (presetTree == nullptr)
        return;

    presetTree->setName ("PresetTree");
    presetTree->setTreeLookAndFeel (new PresetManagerLookAndFeel());
    // Added hidden; showPresetTree makes it visible.
    addChildComponent (presetTree);
    presetTree->setColour (Quellmark::Misc::PresetManager::PresetTreeComponent::textColourId, juce::Colours::black);
    presetTree->setColour (Quellmark::Misc::PresetManager::PresetTreeComponent::highlightedTextColourId, juce::Colours::black);
    presetTree->setColour (juce::TreeView::selectedItemBackgroundColourId, juce::Colour (1, 174, 240));
    presetTree->setScrollBarThickness();
    presetTree->setItemHeight();
}

void MainControlPanel::addMeters()
{
    for (int channel = 0; channel < 2; ++channel)
    {
        auto meter = std::make_unique<Quellmark::GUI::LevelMeterDisplay> (channel == 0 ? "MeterL" : "MeterR",
                                                                          &engine.getLevelMeterSource(), channel);
        meter->setColour (Quellmark::GUI::LevelMeterDisplay::backgroundColourId, juce::Colour (0xff383838));
        meter->setColour (Quellmark::GUI::LevelMeterDisplay::barColourId, juce::Colours::white);
        meter->setColour (Quellmark::GUI::LevelMeterDisplay::barTopColourId, juce::Colour (0xffffb400));
        meter->setColour (Quellmark::GUI::LevelMeterDisplay::clipColourId, juce::Colour (0xffd82222));
        addChild (std::move (meter));
    }
}

void MainControlPanel::addGlobalButtons()
{
    // The four momentary buttons are the ones getControlButton returns by index. Fill and Monophon
    // toggle, and so do the view buttons on the dark base. Settings is momentary, and Link toggles
    // with Alt+L.
    for (const auto* name : { "ReloadButton", "PreviousButton", "NextButton", "SaveButton" })
        addAlphaButton (name, lightButtonBase, false);
    for (const auto* name : { "FillButton", "MonophonButton" })
        addAlphaButton (name, lightButtonBase, true);
    for (const auto* name : { "TooltipButton", "ValueLabelsButton", "KeyboardButton" })
        addAlphaButton (name, darkButtonBase, true);
    addAlphaButton ("SettingsButton", darkButtonBase, false);
    addAlphaButton ("LinkButton", darkButtonBase, true)->addShortcut (juce::KeyPress ('l', juce::ModifierKeys::altModifier, 0));

    auto treeButton = std::make_unique<ImageToggleButton> (
        "PresetTreeButton", resources->getImage ("PresetBrowserButtonOpen"), resources->getImage ("PresetBrowserButtonOpenHover"),
        resources->getImage ("PresetBrowserButtonClose"), resources->getImage ("PresetBrowserButtonCloseHover"));
    treeButton->setClickingTogglesState (true);
    treeButton->addListener (this);
    treeButton->setWantsKeyboardFocus (false);
    addChild (std::move (treeButton));

    auto direction = std::make_unique<DoubleAlphaMaskImageButton> ("DirectionButton", resources->getImage ("DirectionDown_Alpha"),
                                                                   resources->getImage ("DirectionUp_Alpha"));
    direction->setClickingTogglesState (true);
    direction->addListener (this);
    direction->setWantsKeyboardFocus (false);
    direction->setColour (maskDisabledColourId, juce::Colour (40, 40, 40));
    setMaskColours (*direction, lightButtonBase, lightButtonBase.brighter (0.1f), juce::Colours::white.darker (0.1f),
                    juce::Colours::white);
    addChild (std::move (direction));
}

// The image is named after the button plus "_Alpha", e.g. "SaveButton_Alpha". The raw pointer is
// returned so the caller can add a shortcut.
AlphaMaskImageButton* MainControlPanel::addAlphaButton (const juce::String& name, juce::Colour baseColour, bool clickingTogglesState)
{
    auto button = std::make_unique<AlphaMaskImageButton> (name, resources->getImage (name + "_Alpha"));
    button->setClickingTogglesState (clickingTogglesState);
    button->addListener (this);
    button->setWantsKeyboardFocus (false);
    // The disabled colour shows when syncVoiceControls disables a button.
    button->setColour (maskDisabledColourId, juce::Colour (40, 40, 40));
    setMaskColours (*button, baseColour, baseColour.brighter (0.1f), juce::Colours::white.darker (0.1f), juce::Colours::white);
    auto* buttonPointer = button.get();
    addChild (std::move (button));
    return buttonPointer;
}

void MainControlPanel::applyLayout()
{
    // Places and sizes the children by name from the layout record "MainControlPanel".
    resources->loadComponentLayout (this, "MainControlPanel");

    if (auto* volume = findNamedChild<juce::Slider> (*this, "MasterVol"))
        volume->setTooltip ("changes the overall Volume");

    // The record's text "..." replaced the bound text; show the parameter's again.
    if (auto* volumeText = findNamedChild<juce::Label> (*this, "Value_MasterVol"))
    {
        guiLinker.updateControlFromParameter (volumeText, masterVolumeParameter);
        // Remembered so that showMasterVolumeTextIfChanged only reacts to a real change of the
        // text.
        shownMasterVolumeText = volumeText->getText();
    }
}

// Hosts set parameters to the values they already have (when they sync or restore), so
// the text shows, as a knob's does, only when it changed.
void MainControlPanel::showMasterVolumeTextIfChanged()
{
    auto* volumeText = findNamedChild<juce::Label> (*this, "Value_MasterVol");
    if (volumeText == nullptr || volumeText->getText() == shownMasterVolumeText)
        return;

    shownMasterVolumeText = volumeText->getText();
    // Called directly, so the fade starts just as it would from the label listener.
    labelTextChanged (volumeText);
}

void MainControlPanel::wireLayoutChildren()
{
    if (presetTree != nullptr)
    {
        // The headers are sized to the width the layout gave the tree.
        const auto font = lookAndFeel.getLookAndFeel().getPopupMenuFont().withHeight (16.0f);
        presetTree->setHeaderImages (makeHeaderImage (presetTree->getWidth(), "FAVORITES", font),
                                     makeHeaderImage (presetTree->getWidth(), "PRESETS", font));
    }
    engine.getPresetManager().setControlButtonSet (this);

    if (auto* nameLabel = findNamedChild<juce::Label> (*this, "PresetNameLabel"))
        nameLabel->setColour (juce::TextEditor::backgroundColourId, juce::Colour (56, 56, 56));

    // Clicks on the overlay pass through to the keyboard below it.
    for (const auto* name : { "Background", "KeyboardOverlay" })
        if (auto* child = ResourceManager::findChildByName (this, name))
            child->setInterceptsMouseClicks (false, false);

    // Runs after the layout because it looks up the CPU displays the layout created.
    readSettings();

    for (const auto* name : { "LogoButtonQuellmark", "LogoButtonZARN" })
        if (auto* logo = findNamedChild<juce::Button> (*this, name))
            logo->addListener (this);

    if (auto* split = findNamedChild<juce::Slider> (*this, "SplitPointSlider"))
    {
        split->addListener (this);
        // Wheel off, so scrolling over the panel does not move the split points.
        split->setScrollWheelEnabled (false);
    }

    if (auto* voiceMode = findNamedChild<juce::ComboBox> (*this, "VoiceMode"))
    {
        // Ids start at 1 because a combo box id of 0 means no selection, and id - 1 is the voice
        // mode. "REVOLVER" is id 3, mode 2.
        int id = 1;
        for (const auto* text : { "UNISON", "SPLIT", "REVOLVER", "RANDOM", "CHORD (BLOW)", "CHORD (GROW)" })
            voiceMode->addItem (text, id++);
        voiceMode->addListener (this);
    }
}

void MainControlPanel::readSettings()
{
    // Both start hidden, and either may be missing from the layout; the setters below check for
    // null.
    cpuWarnDisplay = ResourceManager::findChildByName (this, "CPUWarnDisplay");
    cpuOverDisplay = ResourceManager::findChildByName (this, "CPUOverDisplay");
    for (auto* display : { cpuWarnDisplay, cpuOverDisplay })
        if (display != nullptr)
            display->setVisible (false);

    // The warning is on when the setting is missing.
    cpuWarningEnabled = engine.getSettings().getBoolValue (SettingsKeys::enableCpuWarning, true);
}

void MainControlPanel::addLinkItems()
{
    // An item is made only where the layout has a placeholder named "LinkerPar_" plus the child
    // name. "LinkerPar_3_Drive" stands for parameter 2 * 20 + 18 = 58.
    for (int device = 0; device < (int) devices.size(); ++device)
        for (const auto& row : knobRows)
            addLinkerParameter ("LinkerPar_" + deviceChild (device, row.name), juce::String (device + 1) + " " + row.name,
                                device * parametersPerDevice + row.offset, devices[(size_t) device].colour, false);

    // Only macro items are renamable.
    for (int macro = 0; macro < numMacros; ++macro)
        addLinkerParameter ("LinkerPar_Macro" + juce::String (macro + 1), "Macro " + juce::String (macro + 1), firstMacro + macro,
                            macroItemColour, true);

    // Device groups for all devices come first, then the VCO, VCF and VCA groups device by device.
    for (int device = 0; device < (int) devices.size(); ++device)
        addGroupItemOf (device, 0);
    for (int device = 0; device < (int) devices.size(); ++device)
        for (size_t row = 1; row < std::size (groupRows); ++row)
            addGroupItemOf (device, row);

    // Each column holds one offset across the four devices: offset 7 gives {7, 27, 47, 67}, with a
    // step of parametersPerDevice.
    for (const auto offset : columnOffsets)
        linkEditor.setColumns ({ offset, offset + 20, offset + 40, offset + 60 });
}

// The device row (empty suffix) is titled with the device name and named "LinkerGrp_" plus that
// name. The others are titled like "1 VCO" and named like "LinkerGrp_1_VCO".
void MainControlPanel::addGroupItemOf (int device, size_t rowIndex)
{
    const auto& row = groupRows[rowIndex];
    const auto first = device * parametersPerDevice;
    const auto& deviceName = devices[(size_t) device].name;
    const auto isDevice = juce::String (row.suffix).isEmpty();
    const auto title = isDevice ? juce::String (deviceName) : juce::String (device + 1) + " " + row.suffix;
    const auto name = "LinkerGrp_" + (isDevice ? juce::String (deviceName) : deviceChild (device, row.suffix));
    addLinkerGroup (title, shifted (row.knobs, first), name, row.typeName, shifted (row.all, first));
}

void MainControlPanel::addLinkerParameter (const juce::String& name, const juce::String& displayName, int parameterIndex,
                                           juce::Colour colour, bool renamable)
{
    // The placeholder only supplies bounds. The unique_ptr deletes it on return, which removes it
    // from the panel, and the link editor's item takes its place.
    std::unique_ptr<juce::Component> placeholder (ResourceManager::findChildByName (this, name));
    if (placeholder == nullptr)
        return;

    // Each item gets its own ParameterSet, and all of them share linkClipboard.
    auto set = std::make_unique<ParameterSet> (linkClipboard, engine.getLinkManager(), parameterIndex);
    linkEditor.addParameterItem (placeholder->getBounds(), displayName, parameterIndex, colour, renamable, std::move (set));
}

void MainControlPanel::addLinkerGroup (const juce::String& title, const std::vector<int>& knobList, const juce::String& name,
                                       const juce::String& typeName, const std::vector<int>& allList)
{
    std::unique_ptr<juce::Component> placeholder (ResourceManager::findChildByName (this, name));
    if (placeholder == nullptr)
        return;

    // The set covers every offset in allList, while the item shows only knobList.
    auto set = std::make_unique<ParameterSet> (linkClipboard, engine.getLinkManager(), typeName, allList);
    linkEditor.addGroupItem (placeholder->getBounds(), title, knobList, std::move (set));
}

//==============================================================================
void MainControlPanel::setKeyboardMidiChannel (int channel)
{
    auto* board = findNamedChild<juce::MidiKeyboardComponent> (*this, "Keyboard");
    if (board == nullptr)
        return;

    // A channel from 1 to 16 plays on that channel and shows only its notes: channel 3 gives mask
    // 1 << 2 = 0x4. Any other value, such as 0 for omni, plays on 1 and shows all sixteen
    // (0xffff).
    const auto isChannel = channel >= 1 && channel <= 16;
    board->setMidiChannel (isChannel ? channel : 1);
    board->setMidiChannelsToDisplay (isChannel ? 1 << (channel - 1) : 0xffff);
}

juce::Component* MainControlPanel::getControlButton (int index)
{
    // Indices 0 to 3 are reload, previous, next and save; any other index gives null.
    static const char* const names[] = { "ReloadButton", "PreviousButton", "NextButton", "SaveButton" };
    if (index < 0 || index >= (int) std::size (names))
        return nullptr;
    return findNamedChild<juce::Button> (*this, names[index]);
}

juce::Component* MainControlPanel::getPresetNameLabel()
{
    return findNamedChild<juce::Label> (*this, "PresetNameLabel");
}

juce::String MainControlPanel::presetOverwriteQuestion (const juce::String& presetName)
{
    return "The Preset \"" + presetName + "\" already exists.\n\nDo you want to overwrite it with the current preset data?";
}

void MainControlPanel::showPresetOverwriteDialog (std::unique_ptr<Request> request)
{
    auto* box = new ZarnMessageBox(); // deleted when its modal state ends
    box->setTitle ("Rename Preset");
    box->setMessage (presetOverwriteQuestion (request->getPresetName()));
    // Buttons 1 and 3; the callback treats only result 1 as overwrite.
    box->setButton (1, "Overwrite");
    box->setButton (3, "Keep Both");

    // Only "Overwrite" overwrites: "Keep Both", and a box gone without an answer, keep both.
    std::shared_ptr<Request> question (std::move (request));
    box->showModal (this, juce::ModalCallbackFunction::create ([question] (int result) { question->reply (result == 1); }));
}

void MainControlPanel::showFileNotices()
{
    const auto notices = engine.getFileNotices().takeAll();
    // Read notices and write failures go to separate boxes; an empty list shows no box.
    if (! notices.isEmpty())
        engine.getPresetManager().getWindowActions().showError ("Read Error", notices.joinIntoString ("\n\n"));

    const auto writeFailures = engine.getFileNotices().takeWriteFailures();
    if (! writeFailures.isEmpty())
        showWriteError (writeFailures.joinIntoString ("\n\n"));
}

void MainControlPanel::showWriteError (const juce::String& message)
{
    // A settings change is made in Options: while it is open the box is laid over it, where the
    // player looks (and Options, being modal, would keep a box elsewhere from the clicks).
    auto* options = preferencesDialog.getComponent();
    if (options == nullptr)
        return engine.getPresetManager().getWindowActions().showError ("Write Error", message);

    auto* box = new ZarnMessageBox(); // deleted when its modal state ends
    box->setTitle ("Write Error");
    box->setMessage (message);
    box->setButton (3, "OK");
    box->showModal (options, nullptr);
}

void MainControlPanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    showFileNotices();
}

void MainControlPanel::parameterChanged (int index, float)
{
    // Master volume only refreshes its text. Every other registered index posts a sync instead of
    // running it here.
    if (index == masterVolumeParameter)
        return showMasterVolumeTextIfChanged();
    postCommandMessage (syncVoiceControlsCommand);
}

void MainControlPanel::handleCommandMessage (int commandId)
{
    static const char* const viewButtons[] = { "TooltipButton", "LinkButton", "ValueLabelsButton", "KeyboardButton", "PresetTreeButton" };

    if (commandId == syncVoiceControlsCommand)
        return syncVoiceControls();

    // Commands from tooltipsOnCommand come in pairs per view, on at even and off at odd distances.
    // tooltipsOnCommand + 3 gives view 1 (link mode), off.
    const auto view = (commandId - tooltipsOnCommand) / 2;
    // Ids below tooltipsOnCommand or past the five views are ignored.
    if (commandId < tooltipsOnCommand || view >= (int) std::size (viewButtons))
        return;

    const auto on = (commandId - tooltipsOnCommand) % 2 == 0;
    switch (view)
    {
        case 0: enableTooltips (on); break;
        case 1: setLinkMode (on); break;
        case 2: showValueLabels (on); break;
        case 3: showKeyboard (on); break;
        default: showPresetTree (on); break;
    }
    // Set without notification, so buttonClicked does not run for the button.
    setToggle (viewButtons[view], on);
}

void MainControlPanel::setToggle (const juce::String& buttonName, bool on)
{
    if (auto* button = findNamedChild<juce::Button> (*this, buttonName))
        button->setToggleState (on, juce::dontSendNotification);
}

void MainControlPanel::syncVoiceControls()
{
    // Mode indices follow the combo items; a mode outside 0 to 5 leaves the combo as it was.
    const auto mode = (int) engine.getVoiceMode();
    if (auto* voiceMode = findNamedChild<juce::ComboBox> (*this, "VoiceMode"))
        if (mode >= 0 && mode < numVoiceModes)
            voiceMode->setSelectedId (mode + 1, juce::dontSendNotification);

    const auto enable = [this] (const char* name, int parameterIndex, bool enabled)
    {
        if (auto* button = findNamedChild<juce::Button> (*this, name))
        {
            // A toggle shows on when its parameter is at 0.5 or above.
            button->setToggleState (engine.getParameterValue (parameterIndex) >= 0.5f, juce::dontSendNotification);
            button->setEnabled (enabled);
        }
    };
    // In combo order, Direction works in REVOLVER and both CHORD modes, Fill in REVOLVER and
    // RANDOM, and Monophonic in every mode except the CHORD modes.
    enable ("DirectionButton", directionParameter, mode == 2 || mode == 4 || mode == 5);
    enable ("FillButton", fillParameter, mode == 2 || mode == 3);
    enable ("MonophonButton", monophonicParameter, mode != 4 && mode != 5);

    if (auto* split = findNamedChild<juce::Slider> (*this, "SplitPointSlider"))
    {
        // Visible only in SPLIT. Points 0 and 2 are the slider's range and point 1 its middle
        // thumb.
        split->setVisible (mode == 1);
        // Notified asynchronously, so sliderValueChanged later writes the same points back to the
        // engine.
        split->setMinAndMaxValues (engine.getSplitPoint (0), engine.getSplitPoint (2), juce::sendNotificationAsync);
        split->setValue (engine.getSplitPoint (1), juce::sendNotificationAsync);
    }

    linkEditor.refreshConnections();
}

float MainControlPanel::voiceModeValue (int itemId) noexcept
{
    // Spreads ids 1 to 6 evenly over 0 to 1: id 1 gives 0, id 3 gives 2 / 5 = 0.4, id 6 gives 1.
    return (float) (itemId - 1) / (float) (numVoiceModes - 1);
}

void MainControlPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffcecece));
}

void MainControlPanel::paintOverChildren (juce::Graphics& g)
{
    // The link overlay is not drawn while a message box child is up, so it never covers the box.
    if (! messageBoxShown)
        linkEditor.paintOverlay (g);
}

void MainControlPanel::childrenChanged()
{
    // Recomputed from scratch on each change, so removing the box clears the flag.
    messageBoxShown = false;
    for (auto* each : getChildren())
        messageBoxShown = messageBoxShown || dynamic_cast<Quellmark::GUI::MessageBox*> (each) != nullptr;
}

void MainControlPanel::buttonClicked (juce::Button* button)
{
    const auto name = button->getName();
    // The logos and Settings open dialogs, and Direction, Fill and Monophon write their toggle as
    // 1 or 0. Any other button does nothing here.
    if (name == "LogoButtonQuellmark")
        return showAbout();
    if (name == "LogoButtonZARN" || name == "SettingsButton")
        return openPreferences();

    const auto index = name == "DirectionButton" ? directionParameter
                     : name == "FillButton"      ? fillParameter
                     : name == "MonophonButton"  ? monophonicParameter
                                                 : -1;
    if (index < 0)
        return;

    setParameterAsGesture (index, button->getToggleState() ? 1.0f : 0.0f);
}

void MainControlPanel::openPreferences()
{
    // Not yet shown (or hidden with the editor's window), it is not to be mapped from here.
    if (auto* open = preferencesDialog.getComponent())
    {
        if (open->isVisible())
            open->toFront (true);
        return;
    }

    // A run without a display (tests) has no desktop to put the window on.
    const auto onDesktop = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    auto* dialog = new PreferencesDialog (engine, engine.getAudioDeviceManager(), onDesktop);
    preferencesDialog = dialog;
    // The dialog read the settings again: the editor follows what another instance changed.
    setCpuWarningEnabled (engine.getSettings().getBoolValue (SettingsKeys::enableCpuWarning, true));
    setKeyboardMidiChannel (engine.getMidiReceiveChannel (0));
    dialog->showCentred (this);
}

void MainControlPanel::showAbout()
{
    showAboutBox (this);
}

// Runs on every state change of a listened button, hover and press included. Each time, the view
// follows the toggle again and the five view buttons store all view flags.
void MainControlPanel::buttonStateChanged (juce::Button* button)
{
    const auto name = button->getName();
    const auto on = button->getToggleState();
    if (name == "LinkButton")
        setLinkMode (on);
    else if (name == "TooltipButton")
        enableTooltips (on);
    else if (name == "PresetTreeButton")
        showPresetTree (on);
    else if (name == "KeyboardButton")
        showKeyboard (on);
    else if (name == "ValueLabelsButton")
        showValueLabels (on);
    else
        return;

    storeViewFlags();
}

void MainControlPanel::setParameterAsGesture (int index, float value)
{
    // The gesture brackets the change so a host sees one edit; without a host parameter the value
    // is set with no gesture.
    auto* hostParameter = engine.getHostParameter (index);
    if (hostParameter != nullptr)
        hostParameter->beginChangeGesture();
    Quellmark::Parameter::setParameterNotifyingHost (engine, index, value);
    if (hostParameter != nullptr)
        hostParameter->endChangeGesture();
}

void MainControlPanel::storeViewFlags()
{
    // A missing button stores the given default: link mode off, every other view on.
    const auto stateOf = [this] (const char* name, bool missing)
    {
        auto* button = findNamedChild<juce::Button> (*this, name);
        return button != nullptr ? button->getToggleState() : missing;
    };
    engine.setViewFlag (AudioEngine::showTooltips, stateOf ("TooltipButton", true));
    engine.setViewFlag (AudioEngine::showParameterLinks, stateOf ("LinkButton", false));
    engine.setViewFlag (AudioEngine::showValueLabels, stateOf ("ValueLabelsButton", true));
    engine.setViewFlag (AudioEngine::showKeyboard, stateOf ("KeyboardButton", true));
    engine.setViewFlag (AudioEngine::showPresetManager, stateOf ("PresetTreeButton", true));
}

void MainControlPanel::comboBoxChanged (juce::ComboBox* comboBox)
{
    if (comboBox == nullptr)
        return;

    // An id outside the items (no selection) changes nothing; the sync shows the engine's mode again.
    const auto id = comboBox->getSelectedId();
    if (id >= 1 && id <= numVoiceModes)
        setParameterAsGesture (voiceModeParameter, voiceModeValue (id));

    // Updated at once instead of waiting for the posted sync.
    if (auto* split = findNamedChild<juce::Slider> (*this, "SplitPointSlider"))
        split->setVisible (engine.getVoiceMode() == MultiSoundVoiceController::tVoiceAllocationMode::Split);
    // Posted even for an unchanged or rejected id, so the combo returns to the engine's mode.
    postCommandMessage (syncVoiceControlsCommand);
}

void MainControlPanel::sliderValueChanged (juce::Slider* slider)
{
    if (slider->getName() != "SplitPointSlider")
        return;

    // Split points travel with the preset data; moving them is no parameter change.
    engine.setSplitPoint (0, (int) slider->getMinValue());
    // Minimum, value and maximum become points 0, 1 and 2, the reverse of syncVoiceControls; the
    // cast truncates toward zero.
    engine.setSplitPoint (1, (int) slider->getValue());
    engine.setSplitPoint (2, (int) slider->getMaxValue());
}

bool MainControlPanel::isTextEntryFocused() const
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    const auto takesText = dynamic_cast<juce::TextEditor*> (focused) != nullptr
                           || dynamic_cast<Quellmark::GUI::KeyHold*> (focused) != nullptr;
    // isParentOf limits this to editors inside this panel, so focus in another window does not
    // count.
    return takesText && isParentOf (focused);
}

bool MainControlPanel::keyPressed (const juce::KeyPress& key)
{
    // What a name editor leaves alone goes on up, never to the browser or the keyboard.
    if (isTextEntryFocused())
        return false;

    // The browser first (arrow keys step presets, also while it is hidden), then the keyboard.
    if (presetTree != nullptr && presetTree->keyPressed (key))
        return true;
    if (keyboard != nullptr && keyboard->keyPressed (key))
        return true;

    // Shortcuts go on up: Ctrl+Q to the standalone window, the host's own to the host.
    const auto mods = key.getModifiers();
    // Keys without modifiers count as handled even if unused; any Ctrl, Alt or Command combination
    // returns false.
    return ! (mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown());
}

bool MainControlPanel::keyStateChanged (bool isKeyDown)
{
    // A text editor passes key releases on: they end the notes of released keys, and the
    // letters still down play nothing.
    if (isTextEntryFocused())
    {
        if (keyboard != nullptr)
            keyboard->endNotesOfReleasedKeys();
        return false;
    }
    return keyboard != nullptr && keyboard->keyStateChanged (isKeyDown);
}

AlphaFader* MainControlPanel::getValueLabelFader (juce::Label* label) const
{
    const auto found = valueLabelFaders.find (label);
    return found != valueLabelFaders.end() ? found->second.get() : nullptr;
}

void MainControlPanel::labelTextChanged (juce::Label* label)
{
    const auto found = valueLabelFaders.find (label);
    if (found == valueLabelFaders.end())
        return;

    auto& fader = *found->second;
    // Restarts the fade: full alpha now, and the timer runs only when the label is not held by the
    // value-labels view.
    fader.stopTimer();
    fader.alpha = 1.0f;
    fader.applyAlpha();
    if (! fader.hold)
        fader.startTimer (AlphaFader::fadeInterval);
}

void MainControlPanel::showPresetTree (bool show)
{
    if (presetTree == nullptr)
        return;

    // Shown, the panel ends at the tree's right edge; hidden, at its left edge.
    setSize (show ? presetTree->getRight() : presetTree->getX(), getHeight());
    presetTree->setVisible (show);
}

void MainControlPanel::showKeyboard (bool show)
{
    if (keyboard == nullptr)
        return;

    // Hidden, the panel ends just below the keyboard's top: the split slider stays whole.
    const auto height = show ? keyboard->getBottom() : keyboard->getY() + 10;
    setSize (getWidth(), height);
    // The tree follows the panel's new height.
    if (presetTree != nullptr)
        presetTree->setSize (presetTree->getWidth(), height);
}

void MainControlPanel::enableTooltips (bool on)
{
    tooltips.setEnabled (on);
}

void MainControlPanel::setLinkMode (bool on)
{
    linkEditor.setLinkMode (on);
}

void MainControlPanel::showValueLabels (bool on)
{
    // On holds every label at full alpha. Off hides them at once, and a later text change shows
    // and fades that label again.
    for (auto& [label, fader] : valueLabelFaders)
    {
        fader->stopTimer();
        fader->hold = on;
        fader->alpha = on ? 1.0f : 0.0f;
        fader->applyAlpha();
    }
}

float MainControlPanel::ledValue (int device, int led) const
{
    switch (led)
    {
        // Glide and gate are 0 or 1; the LFOs and the voice level pass the engine's value through.
        case 0:  return engine.isAnyVoiceGliding (device) ? 1.0f : 0.0f;
        case 1:  return engine.isAnyVoiceActive (device) ? 1.0f : 0.0f;
        case 2:  return engine.getLfoDisplayValue (device, 0);
        case 3:  return engine.getLfoDisplayValue (device, 1);
        default: return engine.getMaxVoiceLevel (device);
    }
}

void MainControlPanel::updateLeds()
{
    // The device is i / 5 and the led is i % 5, so i = 12 gives device 2, LFO1. An LED repaints
    // only when setValue reports a change.
    const auto ledsPerDevice = std::size (ledNames);
    for (size_t i = 0; i < leds.size(); ++i)
        if (leds[i]->frame.setValue (ledValue ((int) (i / ledsPerDevice), (int) (i % ledsPerDevice))))
            leds[i]->repaint();
}

//==============================================================================
void MainControlPanel::setCpuWarningEnabled (bool enabled)
{
    cpuWarningEnabled = enabled;
    // Disabling hides both displays at once; enabling shows neither.
    if (! enabled)
    {
        setCpuOverloadDisplayVisible (false);
        setCpuWarningDisplayVisible (false);
    }
}

void MainControlPanel::setCpuOverloadDisplayVisible (bool shouldBeVisible)
{
    if (cpuOverDisplay != nullptr)
        cpuOverDisplay->setVisible (shouldBeVisible);
}

void MainControlPanel::setCpuWarningDisplayVisible (bool shouldBeVisible)
{
    if (cpuWarnDisplay != nullptr)
        cpuWarnDisplay->setVisible (shouldBeVisible);
}
