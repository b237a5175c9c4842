#pragma once

// The one geometry table of the editor's resources: where the children of the main panel
// and of the options pages sit, and the sizes of the images drawn for them. resgen writes
// the layout records from it and draws the backgrounds around the same places, so legends,
// plates and rings line up with the widgets that the records place.
//
// The four device rows repeat one pattern: TAVO's row is given here, and every per-device
// child of MERU, DOLI and ZARN lies at TAVO's place moved down by the distance between the
// knob rows (knobTop). Plain data, no JUCE.

#include <string>
#include <vector>

namespace Zarn::PanelGeometry
{

struct Box
{
    int x = 0, y = 0, width = 0, height = 0;

    Box movedDown (int distance) const noexcept { return { x, y + distance, width, height }; }
};

struct NamedBox
{
    std::string name;
    Box box;
    std::string text = {}; // caption or label text where the child shows one
};

constexpr int panelWidth = 1425, panelHeight = 750;
constexpr int numDevices = 4;

struct Device
{
    const char* name;         // "TAVO" ..
    unsigned int colour;      // ARGB
    int knobTop;              // y of the device's knob row
    Box groupPlaceholder;     // "LinkerGrp_<name>"
};

// TAVO, MERU, DOLI, ZARN: device n + 1's children begin with the digit n + 1.
extern const Device devices[numDevices];

// How far device's children lie below (negative: above) TAVO's.
int rowDistance (int device) noexcept;

// "<digit>_<suffix>", e.g. childName (2, "Freq") is "3_Freq".
std::string childName (int device, const std::string& suffix);

constexpr int knobSize = 61;       // the knob component
constexpr int knobImageSize = 37;  // one frame of a knob strip, centred in the component
constexpr int knobStripFrames = 91;
constexpr int ledSize = 20;
constexpr int ledBezelRadius = 6; // the LED's seat within its frame; its glow stays within 1 pixel more
constexpr int ledStripFrames = 512;

// A device's knobs in the order of their parameter offsets, at TAVO's x (y is knobTop).
struct Knob
{
    const char* suffix; // "Glide" ..
    int x;
    const char* legend; // the word printed above it
};
extern const std::vector<Knob> knobs;

Box knobBox (int device, const Knob& knob);
Box valueLabelBox (const Box& knob);      // under the knob
Box linkPlaceholderBox (const Box& knob); // under its value label

// TAVO's mask-drawn buttons and indicators; image names for the buttons.
struct RowWidget
{
    const char* suffix;
    Box box;
    const char* image; // mask or strip drawn for it, empty for none
};
extern const std::vector<RowWidget> oscillatorButtons; // "Btn_OscPulse", "Btn_OscSaw", "Btn_OscNoise", "Btn_OscOff"
extern const std::vector<RowWidget> lfoButtons;        // "Btn_LFO1_FM", "Btn_LFO1_PWM", "Btn_LFO1_Off"
extern const std::vector<RowWidget> trackButtons;      // "Btn_TrackFull", "Btn_TrackHalf", "Btn_TrackOff"
extern const RowWidget midiButton;                     // "Btn_MidiOn"
extern const std::vector<RowWidget> leds;              // "LED_Glide", "LED_Gate", "LED_LFO1", "LED_LFO2", "LED_Drive"

// The VCO, VCF and VCA group placeholders of TAVO ("LinkerGrp_1_VCO" ..).
extern const std::vector<RowWidget> sectionPlaceholders;

// The panel sections of a device row as the background draws them: a caption over a span
// of the row.
struct Section
{
    const char* caption;
    int left, right;
};
extern const std::vector<Section> rowSections;

// Children of the main panel that are not per device, found by component name.
Box globalBox (const std::string& name);
const std::vector<NamedBox>& globalBoxes();

constexpr int numMacros = 8;
Box macroBox (int index); // "Macro1" is index 0

constexpr int backgroundWidth = 1195, backgroundHeight = 656;

//==============================================================================
// The options dialog's pages.

constexpr int optionsWidth = 1344, optionsHeight = 465, optionsPageHeight = 390;

// The pages' children. Labels marked centred are the column, section and macro-number
// headers; the others are centred left.
struct OptionsLabel
{
    NamedBox place;
    bool centred = false;
    float fontHeight = 15.0f;
};

Box optionsTabsBox();
Box okButtonBox();
const std::vector<NamedBox>& miscPageBoxes(); // groups with their texts, the CPU switch, the voice count and its label

const std::vector<NamedBox>& midiPageGroups();
const std::vector<OptionsLabel>& midiPageLabels();
const std::vector<NamedBox>& midiPageCombos();

} // namespace Zarn::PanelGeometry
