/*
 * Holds the panel's layout as constant tables and small builders. Per-device children are given at
 * TAVO's row, and other devices reach theirs through knobTop and rowDistance. The global, options
 * and MIDI page lists are built once into function-local statics on their first call. Knob,
 * value-label and link-placeholder boxes are derived from one another, so moving a knob moves its
 * label and placeholder with it. The MIDI page places its labels and combos on one grid from
 * columnX and deviceRowY, so headers, unit labels and combos share columns and rows.
 */
#include "resources/PanelGeometry.h"

#include <iterator>
#include <stdexcept>

namespace Zarn::PanelGeometry
{

// Indexed 0 to 3. TAVO has the largest knobTop (566), so every other device's rowDistance is
// negative and its row lies above TAVO's. groupPlaceholder is given at each device's own place,
// not at TAVO's.
const Device devices[numDevices] = {
    { "TAVO", 0xfffff000, 566, { 58, 536, 86, 19 } },
    { "MERU", 0xff45a200, 448, { 59, 418, 86, 19 } },
    { "DOLI", 0xfffd17ca, 330, { 57, 300, 86, 19 } },
    { "ZARN", 0xff17a4df, 211, { 57, 183, 86, 18 } },
};

// For MERU, 448 - 566 = -118, so MERU's copy of a TAVO box at y 575 lands at y 457. device is not
// checked and must be 0 to numDevices - 1.
int rowDistance (int device) noexcept
{
    return devices[device].knobTop - devices[0].knobTop;
}

std::string childName (int device, const std::string& suffix)
{
    // device is zero-based and the digit is one-based: childName (0, "Glide") gives "1_Glide".
    return std::to_string (device + 1) + "_" + suffix;
}

// Listed in parameter-offset order, not left to right: Emphasis (x 568) follows Mod2_Time (x 705).
// Code that pairs these with parameters by index must not sort them. Each x is TAVO's and holds
// for every device, since the rows differ only in y.
const std::vector<Knob> knobs = {
    { "Glide", 54, "GLIDE" },        { "Tune", 115, "TUNE" },          { "PulseWidth", 175, "WIDTH" },
    { "Mod1_Level", 296, "DEPTH" },  { "Mod1_Time", 356, "RATE" },     { "Freq", 432, "CUTOFF" },
    { "Envelope", 508, "ENVELOPE" }, { "Mod2_Level", 644, "DEPTH" },   { "Mod2_Time", 705, "RATE" },
    { "Emphasis", 568, "EMPHASIS" }, { "Accent", 780, "ACCENT" },      { "Attack", 856, "ATTACK" },
    { "Decay", 916, "DECAY" },       { "Sustain", 976, "SUSTAIN" },    { "Release", 1037, "RELEASE" },
    { "Drive", 1112, "DRIVE" },
};

Box knobBox (int device, const Knob& knob)
{
    // Only y depends on the device: knobBox (1, the Freq entry) is { 432, 448, 61, 61 }.
    return { knob.x, devices[device].knobTop, knobSize, knobSize };
}

Box valueLabelBox (const Box& knob)
{
    // An inset of 7 on the 61-wide knob centres the 47-wide label ((61 - 47) / 2 = 7). For TAVO's
    // knob top of 566, the label spans y 619 to 627.
    return { knob.x + 7, knob.y + 53, 47, 8 };
}

Box linkPlaceholderBox (const Box& knob)
{
    // Starts 3 pixels under the value label, which ends at knob.y + 61, so the two keep their
    // spacing wherever the knob moves.
    return { knob.x + 7, knob.y + 64, 47, 10 };
}

// These are TAVO's coordinates; other rows use box.movedDown (rowDistance). The four buttons stack
// without gaps (575 + 11 = 586, 586 + 13 = 599, 599 + 11 = 610), so changing one height means
// moving the y values below it.
const std::vector<RowWidget> oscillatorButtons = {
    { "Btn_OscPulse", { 235, 575, 32, 11 }, "VCO_Square_Alpha" },
    { "Btn_OscSaw", { 235, 586, 32, 13 }, "VCO_Saw_Alpha" },
    { "Btn_OscNoise", { 235, 599, 32, 11 }, "VCO_Noise_Alpha" },
    { "Btn_OscOff", { 235, 610, 32, 11 }, "VCO_Off_Alpha" },
};

// Starts at y 586, level with Btn_OscSaw, and stacks without gaps like the oscillator buttons.
const std::vector<RowWidget> lfoButtons = {
    { "Btn_LFO1_FM", { 273, 586, 24, 13 }, "LFO_FM_Alpha" },
    { "Btn_LFO1_PWM", { 273, 599, 24, 11 }, "LFO_PWM_Alpha" },
    { "Btn_LFO1_Off", { 273, 610, 24, 11 }, "LFO_OFF_Alpha" },
};

// Also contiguous: 576 + 13 = 589, and 589 + 15 = 604.
const std::vector<RowWidget> trackButtons = {
    { "Btn_TrackFull", { 494, 576, 11, 13 }, "Track_FULL_Alpha" },
    { "Btn_TrackHalf", { 494, 589, 11, 15 }, "Track_HALF_Alpha" },
    { "Btn_TrackOff", { 494, 604, 11, 14 }, "Track_OFF_Alpha" },
};

const RowWidget midiButton { "Btn_MidiOn", { 22, 568, 17, 9 }, "Midi_ON_Alpha" };

// The LEDs have no image entry; each is ledSize square and placed in TAVO's row.
const std::vector<RowWidget> leds = {
    { "LED_Glide", { 20, 581, ledSize, ledSize }, "" },
    { "LED_Gate", { 20, 613, ledSize, ledSize }, "" },
    { "LED_LFO1", { 347, 615, ledSize, ledSize }, "" },
    { "LED_LFO2", { 695, 615, ledSize, ledSize }, "" },
    { "LED_Drive", { 1106, 614, ledSize, ledSize }, "" },
};

const std::vector<RowWidget> sectionPlaceholders = {
    { "VCO", { 165, 554, 23, 11 }, "" },
    { "VCF", { 558, 554, 23, 11 }, "" },
    { "VCA", { 906, 554, 81, 11 }, "" },
};

// These x spans are TAVO's and serve every device. Neighbouring sections leave gaps of 4 to 7
// pixels between one right edge and the next left edge.
const std::vector<Section> rowSections = {
    { "VCO", 50, 269 }, { "LFO 1", 273, 421 }, { "VCF", 428, 634 }, { "LFO 2", 640, 771 }, { "VCA", 777, 1179 },
};

Box macroBox (int index)
{
    // Two groups of four, about 75 pixels apart, with a wider 106-pixel gap between the fourth and
    // fifth. index is not checked and must be 0 to numMacros - 1.
    static const int xs[numMacros] = { 266, 342, 417, 493, 599, 674, 750, 825 };
    return { xs[index], 94, knobSize, knobSize };
}

namespace
{

// Called only by globalBoxes, which keeps the result.
std::vector<NamedBox> makeGlobalBoxes()
{
    std::vector<NamedBox> boxes = {
        { "Background", { 0, 0, backgroundWidth, backgroundHeight } },
        { "PresetBrowserBackground", { 1195, 0, 230, 750 } },
        { "SectBackground1", { 12, 24, 245, 28 } },
        { "SectBackground2", { 272, 24, 245, 28 } },
        { "PresetNameLabel", { 14, 26, 146, 24 } },
        { "ReloadButton", { 163, 28, 21, 20 } },
        { "PreviousButton", { 190, 30, 15, 16 } },
        { "NextButton", { 208, 30, 15, 16 } },
        { "SaveButton", { 231, 29, 19, 19 } },
        { "VoiceMode", { 275, 27, 151, 22 } },
        { "DirectionButton", { 430, 28, 22, 20 } },
        { "FillButton", { 456, 28, 25, 19 } },
        { "MonophonButton", { 487, 29, 25, 19 } },
        { "TooltipButton", { 534, 30, 17, 18 } },
        { "LinkButton", { 566, 31, 15, 14 } },
        { "ValueLabelsButton", { 595, 30, 18, 17 } },
        { "KeyboardButton", { 625, 29, 17, 19 } },
        { "SettingsButton", { 652, 30, 17, 17 } },
        { "MasterVol", { 692, 30, 109, 17 } },
        { "MeterL", { 692, 32, 116, 5 } },
        { "MeterR", { 692, 39, 116, 5 } },
        { "Value_MasterVol", { 816, 34, 40, 8 } },
        { "CPUWarnDisplay", { 920, 106, 52, 42 } },
        { "CPUOverDisplay", { 920, 106, 52, 42 } },
        { "LogoButtonZARN", { 949, 11, 89, 38 } },
        { "LogoButtonQuellmark", { 1049, 21, 131, 33 } },
        { "PresetTree", { 1195, 0, 230, 749 } },
        { "PresetTreeButton", { 1169, 417, 14, 14 } },
        { "SplitPointSlider", { -1, 645, 1196, 12 } },
        { "Keyboard", { -1, 656, 1196, 95 } },
        { "KeyboardOverlay", { 0, 656, 1195, 94 } },
        { "RandomGroup", { 40, 78, 159, 96 } },
        { "RandomButton", { 120, 115, 64, 19 } },
        { "RandomAmount", { 66, 106, 37, 37 } },
        { "RandomAmountValue", { 61, 147, 47, 8 } },
    };

    const int dividerXs[] = { 160, 186, 226, 427, 454, 483 };
    // The count 6 must match dividerXs: Divider1 sits at x 160 and Divider6 at x 483.
    for (int index = 0; index < 6; ++index)
        boxes.push_back ({ "Divider" + std::to_string (index + 1), { dividerXs[index], 28, 1, 20 } });

    for (int index = 0; index < numMacros; ++index)
    {
        const auto knob = macroBox (index);
        const auto number = std::to_string (index + 1);
        boxes.push_back ({ "Macro" + number, knob });
        // Value labels sit 7 pixels right of their knob, the last one 8 pixels: Value_Macro1 at x
        // 273, Value_Macro8 at x 833.
        boxes.push_back ({ "Value_Macro" + number, { knob.x + (index == numMacros - 1 ? 8 : 7), 147, 47, 8 } });
        boxes.push_back ({ "LinkerPar_Macro" + number, { knob.x, 158, knobSize, 10 } });
    }
    return boxes;
}

} // namespace

const std::vector<NamedBox>& globalBoxes()
{
    // Built on the first call and kept for the program's lifetime; C++ runs this initialisation
    // once even when first calls happen concurrently.
    static const auto boxes = makeGlobalBoxes();
    return boxes;
}

Box globalBox (const std::string& name)
{
    // Searches linearly in list order, so a duplicated name resolves to its first entry. An
    // unknown name throws std::out_of_range instead of returning an empty box.
    for (const auto& entry : globalBoxes())
        if (entry.name == name)
            return entry.box;
    throw std::out_of_range ("no panel child named " + name);
}

//==============================================================================
Box optionsTabsBox()
{
    // The tabs take the top 420 pixels. The OK button at y 430 sits below them and ends at 455,
    // within optionsHeight of 465.
    return { 0, 0, optionsWidth, 420 };
}

Box okButtonBox()
{
    return { 10, 430, 100, 25 };
}

const std::vector<NamedBox>& miscPageBoxes()
{
    // Entries without a text, such as NumberOfVoices, show no caption.
    static const std::vector<NamedBox> boxes = {
        { "UserInterfaceGroup", { 408, 104, 400, 96 }, "User Interface" },
        { "EnableCPUWarn", { 424, 128, 240, 20 }, "Enable CPU Warning" },
        { "EngineGroup", { 408, 0, 400, 96 }, "Engine Settings" },
        { "NumVoiceLabel", { 424, 24, 128, 24 }, "Number of Voices" },
        { "NumberOfVoices", { 552, 24, 96, 24 } },
        { "AudioGroup", { 0, 0, 400, 390 }, "Audio Settings" },
    };
    return boxes;
}

namespace
{

struct ControllerColumn
{
    const char* field;     // combo "Sec<d>_<field>"
    const char* labelName; // column header
    // A '\n' here marks a two-line header, which makeMidiPageLabels gives a taller box.
    const char* labelText;
};

// The columns of the controller grid, left to right.
const ControllerColumn controllerColumns[] = {
    { "MidiOn", "ActiveLabel", "Midi On" },
    { "Glide", "GlideLabel", "Glide" },
    { "Tune", "TuneLabel", "Tune" },
    { "PulseWidth", "PulseWidthLabel", "Pulse\nWidth" },
    { "OscMode", "OscModeLabel", "Wave\nForm" },
    { "OscModMode", "ModMode", "Modul.\nMode" },
    { "LFO1_Level", "LFO1LevelLabel", "Level" },
    { "LFO1_Time", "LFO1TimeLabel", "Time" },
    { "Frequency", "FrequencyLabel", "Frequency" },
    { "Tracking", "TrackingLabel", "Tracking" },
    { "Envelope", "EnvelopeLabel", "Envelope" },
    { "Emphasis", "EmphasisLabel", "Emphasis" },
    { "LFO2_Level", "LFO2LevelLabel", "Level" },
    { "LFO2_Time", "LFO2TimeLabel", "Time" },
    { "Accent", "AccentLabel", "Accent" },
    { "Attack", "AttackLabel", "Attack" },
    { "Decay", "DecayLabel", "Decay" },
    { "Sustain", "SustainLabel", "Sustain" },
    { "Release", "ReleaseLabel", "Release" },
    { "Drive", "DriveLabel", "Drive" },
};

// Column 0 is at x 56 and column 19 at x 1272, ending at 1328 inside the 1344-wide controller
// group. Columns 64 apart with 56-wide combos leave 8 pixels between them.
int columnX (int column)
{
    return 56 + 64 * column;
}

int deviceRowY (int device)
{
    // Device 0 (TAVO) is the lowest row, at y 256, and ZARN the top one, at y 160, matching the
    // panel, where ZARN's knob row lies highest.
    return 256 - 32 * device;
}

Box comboAt (int x, int y)
{
    return { x, y, 56, 20 };
}

std::vector<OptionsLabel> makeMidiPageLabels()
{
    std::vector<OptionsLabel> labels;
    // By default a label is not centred and uses a 15-pixel font.
    const auto add = [&labels] (const std::string& name, const std::string& text, Box box, bool centred = false, float height = 15.0f)
    { labels.push_back ({ { name, box, text }, centred, height }); };

    add ("ChannelLabel", "Common", { 13, 24, 75, 20 });
    // Each label is 36 wide at 176 + 112 * device, ending 4 pixels before its channel combo at 216
    // + 112 * device.
    for (int device = 0; device < numDevices; ++device)
        add ("Channel" + std::to_string (device + 1) + "Label", devices[device].name, { 176 + 112 * device, 24, 36, 20 });

    for (int device = 0; device < numDevices; ++device)
        add ("Unit" + std::to_string (device + 1) + "Label", devices[device].name, { 16, deviceRowY (device), 36, 20 });

    for (int column = 0; column < (int) std::size (controllerColumns); ++column)
    {
        const std::string text = controllerColumns[column].labelText;
        const auto twoLines = text.find ('\n') != std::string::npos;
        const auto height = text == "Frequency" ? 14.0f : 15.0f;
        // Both kinds of header end at y 156, just above ZARN's combo row at 160. Two-line headers
        // start at 120 and are 36 tall; single-line headers start at 136 and are 20 tall.
        add (controllerColumns[column].labelName, text, { columnX (column), twoLines ? 120 : 136, 56, twoLines ? 36 : 20 }, true, height);
    }
    // Spans columns 6 and 7, from columnX (6) = 440 to columnX (7) + 56 = 560. LFO2Label likewise
    // spans columns 12 and 13, from 824 to 944.
    add ("LFO1Label", "LFO1", { 440, 112, 120, 20 }, true);
    add ("LFO2Label", "LFO2", { 824, 112, 120, 20 }, true);

    add ("MasterVolLabel", "Master Volume", { 16, 296, 80, 20 });
    add ("SustainPedalLabel", "Sustain Pedal", { 16, 328, 80, 20 });
    add ("MacroLabel", "Macro", { 256, 328, 56, 20 });
    // The macro number labels share their x with the macro combos below them at y 328.
    for (int macro = 1; macro <= numMacros; ++macro)
        add ("Macro" + std::to_string (macro) + "Label", std::to_string (macro) + (macro == 1 ? "\n\n" : ""),
             { 312 + 64 * (macro - 1), 304, 56, 20 }, true);

    add ("VoicingLabel", "Voicing", { 960, 296, 56, 20 });
    add ("VoicingModeLabel", "\nMode", { 1032, 296, 48, 20 });
    add ("VoiceDirectionLabel", "Direction", { 1016, 328, 64, 20 });
    add ("VoiceFillLabel", "Fill", { 1144, 296, 64, 20 });
    add ("VoiceMonophonLabel", "Monophon", { 1144, 328, 64, 20 });
    return labels;
}

std::vector<NamedBox> makeMidiPageCombos()
{
    std::vector<NamedBox> combos;
    combos.push_back ({ "MIDIChannel", comboAt (88, 24) });
    for (int device = 0; device < numDevices; ++device)
        combos.push_back ({ "MIDIChannel" + std::to_string (device + 1), comboAt (216 + 112 * device, 24) });

    // Listed device by device, with 20 combos per device. A name such as "Sec2_Tune" lands at
    // columnX (2) = 184 and deviceRowY (1) = 224. The field strings form the component names, so
    // renaming a field renames its combos.
    for (int device = 0; device < numDevices; ++device)
        for (int column = 0; column < (int) std::size (controllerColumns); ++column)
            combos.push_back ({ "Sec" + std::to_string (device + 1) + "_" + controllerColumns[column].field,
                                comboAt (columnX (column), deviceRowY (device)) });

    combos.push_back ({ "MasterVolume", comboAt (96, 296) });
    combos.push_back ({ "SustainPedal", comboAt (96, 328) });
    for (int macro = 1; macro <= numMacros; ++macro)
        combos.push_back ({ "Macro" + std::to_string (macro), comboAt (312 + 64 * (macro - 1), 328) });
    combos.push_back ({ "VoicingMode", comboAt (1080, 296) });
    combos.push_back ({ "VoiceDirection", comboAt (1080, 328) });
    combos.push_back ({ "VoiceFill", comboAt (1208, 296) });
    combos.push_back ({ "VoiceMonophon", comboAt (1208, 328) });
    return combos;
}

} // namespace

const std::vector<NamedBox>& midiPageGroups()
{
    // ControllerGroup ends at y 388, within optionsPageHeight of 390.
    static const std::vector<NamedBox> groups = {
        { "GlobalGroup", { 0, 0, 624, 64 }, "MIDI Channel" },
        { "ControllerGroup", { 0, 96, 1344, 292 }, "Controllers (CC)" },
    };
    return groups;
}

const std::vector<OptionsLabel>& midiPageLabels()
{
    static const auto labels = makeMidiPageLabels();
    return labels;
}

const std::vector<NamedBox>& midiPageCombos()
{
    static const auto combos = makeMidiPageCombos();
    return combos;
}

} // namespace Zarn::PanelGeometry
