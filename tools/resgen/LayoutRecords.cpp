/*
 * Builds the binary layout records of the main panel, the options dialog and the dialog's two
 * pages with ComponentLayoutWriter. Each add places a named child at a box taken from
 * PanelGeometry, optionally with a payload describing a slider, label, button, image or other
 * widget; children without a payload carry only their place. The anonymous helpers turn names and
 * knob or row suffixes into boxes and fill payloads with fixed settings. The public writers call
 * these helpers in a fixed sequence, and each loop adds its children in the order it lists them.
 */
#include "LayoutRecords.h"

#include "gui/layout/ComponentLayoutWriter.h"
#include "resources/PanelGeometry.h"

#include <stdexcept>

namespace Zarn::Resgen::LayoutRecords
{

namespace
{

using namespace Quellmark::Resources;
namespace Geometry = PanelGeometry;

// Copies the box's position and size into a place carrying the child's name.
LayoutPlace placeOf (const std::string& name, const Geometry::Box& box)
{
    return { juce::String (name), box.x, box.y, box.width, box.height, 0 };
}

LayoutPlace globalPlace (const std::string& name)
{
    return placeOf (name, Geometry::globalBox (name));
}

// A linear search by suffix. An unknown suffix throws std::out_of_range naming it, so a misspelt
// name stops the record from being written.
const Geometry::Knob& findKnob (const std::string& suffix)
{
    for (const auto& knob : Geometry::knobs)
        if (suffix == knob.suffix)
            return knob;
    throw std::out_of_range ("no knob " + suffix);
}

//==============================================================================
// The main panel.

// The order of a device's knobs in the record (Drive comes later, with the macros).
std::vector<std::string> knobOrder (int device)
{
    // Both orders hold the same 15 suffixes. Device 3 moves Freq and Envelope to the front, while
    // the other devices keep them after Mod1_Time.
    if (device == 3)
        return { "Freq", "Envelope", "Glide", "Tune", "PulseWidth", "Mod1_Level", "Mod1_Time", "Mod2_Level",
                 "Mod2_Time", "Emphasis", "Accent", "Attack", "Decay", "Sustain", "Release" };
    return { "Glide", "Tune", "PulseWidth", "Mod1_Level", "Mod1_Time", "Freq", "Envelope", "Mod2_Level",
             "Mod2_Time", "Emphasis", "Accent", "Attack", "Decay", "Sustain", "Release" };
}

constexpr int topDownDevices[] = { 3, 2, 1, 0 }; // ZARN first

// A device's knob box comes from the shared knob entry for the suffix, placed for that device by
// PanelGeometry::knobBox.
Geometry::Box knobOf (int device, const std::string& suffix)
{
    return Geometry::knobBox (device, findKnob (suffix));
}

void addKnob (ComponentLayoutWriter& writer, int device, const std::string& suffix)
{
    writer.add (placeOf (Geometry::childName (device, suffix), knobOf (device, suffix)));
}

void addLinkPlaceholder (ComponentLayoutWriter& writer, int device, const std::string& suffix)
{
    // A knob's link placeholder and value label are derived from the knob's own box, so moving a
    // knob in the geometry moves both.
    writer.add (placeOf ("LinkerPar_" + Geometry::childName (device, suffix), Geometry::linkPlaceholderBox (knobOf (device, suffix))));
}

void addValueLabel (ComponentLayoutWriter& writer, int device, const std::string& suffix)
{
    writer.add (placeOf ("Value_" + Geometry::childName (device, suffix), Geometry::valueLabelBox (knobOf (device, suffix))));
}

const Geometry::RowWidget& findRowWidget (const std::string& suffix)
{
    // The button and LED lists are searched in this order and the first match wins. The MIDI
    // button comes next, then the section placeholders, which the VCO, VCF and VCA group names
    // resolve to.
    for (const auto* list : { &Geometry::oscillatorButtons, &Geometry::lfoButtons, &Geometry::trackButtons, &Geometry::leds })
        for (const auto& widget : *list)
            if (suffix == widget.suffix)
                return widget;
    if (suffix == Geometry::midiButton.suffix)
        return Geometry::midiButton;
    for (const auto& widget : Geometry::sectionPlaceholders)
        if (suffix == widget.suffix)
            return widget;
    throw std::out_of_range ("no row widget " + suffix);
}

void addRowWidget (ComponentLayoutWriter& writer, int device, const std::string& suffix)
{
    // Each row widget is defined once and shifted down by rowDistance(device), so every device row
    // shares the same layout.
    const auto box = findRowWidget (suffix).box.movedDown (Geometry::rowDistance (device));
    writer.add (placeOf (Geometry::childName (device, suffix), box));
}

void addRadioButtons (ComponentLayoutWriter& writer, int device)
{
    // Ten buttons per device, in this order each time.
    for (const auto* suffix : { "Btn_LFO1_FM", "Btn_LFO1_PWM", "Btn_LFO1_Off", "Btn_TrackFull", "Btn_TrackHalf",
                                "Btn_TrackOff", "Btn_OscNoise", "Btn_OscOff", "Btn_OscSaw", "Btn_OscPulse" })
        addRowWidget (writer, device, suffix);
}

void addImage (ComponentLayoutWriter& writer, const std::string& name, const char* imageName)
{
    writer.add (globalPlace (name), ImagePayload { imageName });
}

// The base slider payload: a range of 0 to 1, continuous because the interval is 0, with no skew.
// splitPoints, randomAmount and the voices slider each start from a copy of it and override what
// differs.
SliderPayload masterVolume()
{
    SliderPayload slider;
    slider.minimum = 0.0;
    slider.maximum = 1.0;
    slider.interval = 0.0;
    slider.style = 0; // LinearHorizontal
    slider.textBoxPosition = 0;
    slider.textBoxEditable = false;
    slider.textBoxWidth = 80;
    slider.textBoxHeight = 20;
    slider.skewFactor = 1.0;
    slider.backgroundColour = 0x00000000;
    slider.thumbColour = 0xffbbbbff;
    slider.trackColour = 0x00000000;
    slider.rotaryFillColour = 0x73d52424;
    slider.rotaryOutlineColour = 0xff000000;
    slider.textBoxTextColour = 0xffffffff;
    slider.textBoxBackgroundColour = 0xff5f6062;
    slider.textBoxHighlightColour = 0x401111ee;
    slider.textBoxOutlineColour = 0xbeffffff;
    slider.tooltip = "cutoff frequency";
    return slider;
}

// JUCE's stock slider colours, which the split point and the random amount keep.
SliderPayload withStockColours (SliderPayload slider)
{
    // Taking the slider by value lets callers chain this onto masterVolume(). They keep its range
    // and text box settings while only the colours and tooltip change.
    slider.backgroundColour = 0x00000000;
    slider.thumbColour = 0xffbbbbff;
    slider.trackColour = 0x7fffffff;
    slider.rotaryFillColour = 0x7f0000ff;
    slider.rotaryOutlineColour = 0x66000000;
    slider.textBoxTextColour = 0xff000000;
    slider.textBoxBackgroundColour = 0xffffffff;
    slider.textBoxHighlightColour = 0x401111ee;
    slider.textBoxOutlineColour = 0xb2808080;
    slider.tooltip = {};
    return slider;
}

SliderPayload splitPoints()
{
    auto slider = withStockColours (masterVolume());
    // 21 to 108 in whole steps, the same note range the keyboard payload covers.
    slider.minimum = 21.0;
    slider.maximum = 108.0;
    slider.interval = 1.0;
    slider.style = 11; // ThreeValueHorizontal
    return slider;
}

SliderPayload randomAmount()
{
    auto slider = withStockColours (masterVolume());
    slider.style = 6; // RotaryVerticalDrag
    // Keeps the base's 0 to 1 range but makes the text box editable.
    slider.textBoxEditable = true;
    return slider;
}

KeyboardPayload keyboard()
{
    KeyboardPayload keys;
    keys.unused = 0;
    // Notes 21 to 108 at 23 pixels per key width; the text label colour has zero alpha.
    keys.keyWidth = 23.0f;
    keys.lowestKey = 21;
    keys.highestKey = 108;
    keys.scrollButtonsVisible = false;
    keys.octaveForMiddleC = 4;
    keys.whiteNoteColour = 0xffd9d9d9;
    keys.blackNoteColour = 0xff3b3b3b;
    keys.keySeparatorLineColour = 0x66000000;
    keys.mouseOverKeyOverlayColour = 0xa2959595;
    keys.keyDownOverlayColour = 0xa2979797;
    keys.textLabelColour = 0x00000000;
    keys.upDownButtonBackgroundColour = 0xffd3d3d3;
    keys.upDownButtonArrowColour = 0xff000000;
    return keys;
}

ImageButtonPayload logoButton (const char* image, float normalOpacity)
{
    ImageButtonPayload button;
    button.radioGroupId = 0;
    button.preserveProportions = true;
    button.opacityNormal = normalOpacity;
    button.opacityOver = 1.0f;
    button.opacityDown = 1.0f;
    button.overlayNormal = 0x00000000;
    button.overlayOver = 0x20000000;
    button.overlayDown = 0x30000000;
    // All three states show the same image; hover and press differ only by opacity and a darker
    // overlay.
    button.imageNormal = button.imageOver = button.imageDown = image;
    return button;
}

ComboBoxPayload comboBox (int justification)
{
    ComboBoxPayload box;
    box.editableText = false;
    box.justification = justification;
    box.textWhenNoChoicesAvailable = "(no choices)";
    return box;
}

// A black value text on a clear background, not editable.
LabelPayload valueText (int justification)
{
    LabelPayload label;
    label.justification = justification;
    label.fontHeight = 10.0f;
    label.fontStyleFlags = 0;
    label.backgroundColour = 0x00000000;
    label.textColour = 0xff000000;
    label.outlineColour = 0x00000000;
    label.editorTextColour = 0xff000000;
    label.editorBackgroundColour = 0x00000000;
    label.editorHighlightColour = 0x401111ee;
    label.editMode = LabelPayload::notEditable;
    label.text = "...";
    label.fontName = "<Sans-Serif>";
    return label;
}

LabelPayload presetName()
{
    // Starts from a value text, then makes it white, larger and empty.
    auto label = valueText (33);
    label.fontHeight = 15.0f;
    label.backgroundColour = 0x00ffffff;
    label.textColour = 0xffffffff;
    label.editorTextColour = 0xffffffff;
    label.editorHighlightColour = 0x407a7a7a;
    label.text = {};
    return label;
}

TextButtonPayload diceButton()
{
    TextButtonPayload button;
    button.buttonOnColour = 0xff4444ff;
    button.buttonColour = 0xffb2b2c6;
    button.textOnColour = 0xff000000;
    button.textOffColour = 0xff000000;
    button.text = "Roll the dice";
    return button;
}

//==============================================================================
// The options pages: black texts on the dialog's grey, blue outlines.

constexpr LayoutColour black = 0xff000000, clear = 0x00000000, highlight = 0x401111ee, blue = 0xff00afdb;

LabelPayload optionsLabel (const std::string& text, bool centred, float fontHeight)
{
    LabelPayload label;
    // 36 when centred and 33 otherwise; comboBox and valueText take the same codes.
    label.justification = centred ? 36 : 33;
    label.fontHeight = fontHeight;
    label.fontStyleFlags = 0;
    label.backgroundColour = clear;
    label.textColour = black;
    label.outlineColour = clear;
    label.editorTextColour = black;
    label.editorBackgroundColour = clear;
    label.editorHighlightColour = highlight;
    label.editMode = LabelPayload::notEditable;
    // The text is read as UTF-8, so non-ASCII characters in the geometry's texts survive the
    // conversion.
    label.text = juce::String (juce::CharPointer_UTF8 (text.c_str()));
    label.fontName = "<Sans-Serif>";
    return label;
}

GroupPayload optionsGroup (const std::string& text)
{
    return { 1, blue, black, juce::String (text) };
}

} // namespace

juce::MemoryBlock writeMainControlPanel()
{
    ComponentLayoutWriter writer (Geometry::panelWidth, Geometry::panelHeight);

    // Backgrounds come first, then meters, volume, keyboard, warnings and logos. The image
    // payloads name resources that addAllImages registers.
    addImage (writer, "PresetBrowserBackground", "PresetBrowserBackground");
    addImage (writer, "Background", "Background");
    addImage (writer, "SectBackground1", "SectionBackground");
    addImage (writer, "SectBackground2", "SectionBackground");

    writer.add (globalPlace ("MeterL"));
    writer.add (globalPlace ("MeterR"));
    writer.add (globalPlace ("MasterVol"), masterVolume());
    writer.add (globalPlace ("Keyboard"), keyboard());
    addImage (writer, "CPUWarnDisplay", "CPU_Warning");
    addImage (writer, "CPUOverDisplay", "CPU_Overload");
    writer.add (globalPlace ("LogoButtonQuellmark"), logoButton ("LogoQuellmark", 1.0f));
    writer.add (globalPlace ("LogoButtonZARN"), logoButton ("LogoZARN", 0.966016f));

    // Knobs, link placeholders and value labels run in three separate passes, each over all
    // devices top-down and all knobs in knobOrder.
    for (const auto device : topDownDevices)
        for (const auto& suffix : knobOrder (device))
            addKnob (writer, device, suffix);
    writer.add (globalPlace ("VoiceMode"), comboBox (33));
    for (const auto device : topDownDevices)
        for (const auto& suffix : knobOrder (device))
            addLinkPlaceholder (writer, device, suffix);
    for (const auto device : topDownDevices)
        for (const auto& suffix : knobOrder (device))
            if (! (device == 0 && suffix == "Freq")) // placed last
                addValueLabel (writer, device, suffix);

    writer.add (globalPlace ("Value_MasterVol"), valueText (33));
    writer.add (globalPlace ("SplitPointSlider"), splitPoints());
    // Only device 3's radio buttons are added here; the other devices' buttons follow the dividers
    // further down.
    addRadioButtons (writer, 3);
    for (const auto* name : { "PresetTree", "SettingsButton", "ValueLabelsButton", "TooltipButton", "MonophonButton",
                              "FillButton", "DirectionButton" })
        writer.add (globalPlace (name));

    // Drive is left out of knobOrder, so its knob, placeholder and label passes happen here,
    // interleaved with the macros.
    for (const auto device : topDownDevices)
        addKnob (writer, device, "Drive");
    // Macros are numbered from 1 to numMacros inclusive.
    for (int macro = 1; macro <= Geometry::numMacros; ++macro)
        writer.add (globalPlace ("Macro" + std::to_string (macro)));
    for (const auto device : topDownDevices)
        addLinkPlaceholder (writer, device, "Drive");
    for (const auto device : topDownDevices)
        addValueLabel (writer, device, "Drive");
    for (int macro = 1; macro <= Geometry::numMacros; ++macro)
    {
        writer.add (globalPlace ("LinkerPar_Macro" + std::to_string (macro)));
        writer.add (globalPlace ("Value_Macro" + std::to_string (macro)));
    }

    writer.add (globalPlace ("KeyboardButton"));
    for (const auto* name : { "Divider4", "Divider5", "Divider6" })
        addImage (writer, name, "Divider");
    for (const auto device : { 2, 1, 0 })
        addRadioButtons (writer, device);
    for (const auto device : topDownDevices)
        addRowWidget (writer, device, "Btn_MidiOn");

    writer.add (globalPlace ("PresetNameLabel"), presetName());
    for (const auto* name : { "ReloadButton", "PreviousButton", "NextButton", "SaveButton" })
        writer.add (globalPlace (name));
    for (const auto* name : { "Divider1", "Divider2", "Divider3" })
        addImage (writer, name, "Divider");
    writer.add (globalPlace ("LinkButton"));

    // The LED loops alternate between descending and ascending device order, and each loop adds
    // its LEDs in the order written.
    for (const auto device : { 3, 2, 1, 0 })
        addRowWidget (writer, device, "LED_Glide");
    for (const auto device : { 0, 1, 2, 3 })
        addRowWidget (writer, device, "LED_Gate");
    for (const auto device : { 3, 2, 1, 0 })
        addRowWidget (writer, device, "LED_LFO1");
    for (const auto device : { 0, 1, 2, 3 })
        addRowWidget (writer, device, "LED_LFO2");
    for (const auto device : { 3, 2, 1, 0 })
        addRowWidget (writer, device, "LED_Drive");

    writer.add (globalPlace ("PresetTreeButton"));
    addImage (writer, "KeyboardOverlay", "KeyboardOverlay");

    // Group placeholders come first, one per device from its own groupPlaceholder box. Then comes
    // one per section and device, taken from that section's row widget moved to the device's row.
    for (const auto device : topDownDevices)
        writer.add (placeOf (std::string ("LinkerGrp_") + Geometry::devices[device].name, Geometry::devices[device].groupPlaceholder));
    for (const auto* section : { "VCO", "VCF", "VCA" })
        for (const auto device : topDownDevices)
            writer.add (placeOf ("LinkerGrp_" + Geometry::childName (device, section),
                                 findRowWidget (section).box.movedDown (Geometry::rowDistance (device))));

    // Device 0's Freq value label, skipped in the earlier pass, is added here, after all other
    // children except the random group.
    addValueLabel (writer, 0, "Freq");
    writer.add (globalPlace ("RandomGroup"), GroupPayload { 0, 0x93000000, 0xff000000, "Random" });
    writer.add (globalPlace ("RandomButton"), diceButton());
    writer.add (globalPlace ("RandomAmount"), randomAmount());
    writer.add (globalPlace ("RandomAmountValue"), valueText (36));
    return writer.getRecord();
}

juce::MemoryBlock writeOptionsDialog()
{
    ComponentLayoutWriter writer (Geometry::optionsWidth, Geometry::optionsHeight);

    TabbedPayload tabs;
    tabs.orientation = 0;
    // Two tabs with a 30 pixel bar, opening on the first tab.
    tabs.tabBarDepth = 30;
    tabs.currentTabIndex = 0;
    tabs.tabs = { { 0xffc4c4c4, "Settings", "MiscOptions" }, { 0xffc4c4c4, "MIDI Control", "MIDIOptions" } };
    writer.add (placeOf ("OptionTabs", Geometry::optionsTabsBox()), tabs);

    TextButtonPayload ok;
    ok.buttonOnColour = 0xff4444ff;
    ok.buttonColour = blue;
    ok.textOnColour = black;
    ok.textOffColour = black;
    ok.text = "OK";
    writer.add (placeOf ("OKButton", Geometry::okButtonBox()), ok);
    return writer.getRecord();
}

juce::MemoryBlock writeMiscOptions()
{
    ComponentLayoutWriter writer (Geometry::optionsWidth, Geometry::optionsPageHeight);

    // Each child of the misc page is chosen by name: the CPU warning toggle, the voice count
    // label, the voice count slider, and a group for every other name. A new child in
    // miscPageBoxes therefore becomes a group unless a branch is added here.
    for (const auto& child : Geometry::miscPageBoxes())
    {
        const auto place = placeOf (child.name, child.box);
        if (child.name == "EnableCPUWarn")
            writer.add (place, ToggleButtonPayload { 0, false, black, "Show a Warning when CPU load is too high", juce::String (child.text) });
        else if (child.name == "NumVoiceLabel")
            writer.add (place, optionsLabel (child.text, false, 15.0f));
        else if (child.name == "NumberOfVoices")
        {
            auto voices = withStockColours (masterVolume());
            // A whole-number count from 1 to 100, with an editable text box to the left of its
            // buttons.
            voices.minimum = 1.0;
            voices.maximum = 100.0;
            voices.interval = 1.0;
            voices.style = 8; // IncDecButtons
            voices.textBoxPosition = 1; // TextBoxLeft
            voices.textBoxEditable = true;
            voices.textBoxWidth = 40;
            voices.textBoxHeight = 24;
            writer.add (place, voices);
        }
        else
            writer.add (place, optionsGroup (child.text));
    }
    return writer.getRecord();
}

juce::MemoryBlock writeMidiOptions()
{
    ComponentLayoutWriter writer (Geometry::optionsWidth, Geometry::optionsPageHeight);

    // Groups, then labels, then combo boxes, each in the order PanelGeometry lists them.
    for (const auto& group : Geometry::midiPageGroups())
        writer.add (placeOf (group.name, group.box), optionsGroup (group.text));
    for (const auto& label : Geometry::midiPageLabels())
        writer.add (placeOf (label.place.name, label.place.box), optionsLabel (label.place.text, label.centred, label.fontHeight));
    // Combo boxes here use code 36, the same code optionsLabel uses for centred texts.
    for (const auto& combo : Geometry::midiPageCombos())
        writer.add (placeOf (combo.name, combo.box), comboBox (36));
    return writer.getRecord();
}

} // namespace Zarn::Resgen::LayoutRecords
