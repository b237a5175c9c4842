#include "resources/PanelLegends.h"

namespace Zarn::PanelGeometry
{

namespace
{

constexpr int cap = legendCapHeight;

// A box whose caps end on baseline, horizontally centred on centreX.
Box centredOn (int centreX, int width, int baseline, int capHeight = cap)
{
    return { centreX - width / 2, baseline - capHeight, width, capHeight };
}

int centreOf (const Box& box)
{
    return box.x + box.width / 2;
}

void addHeader (std::vector<Legend>& legends)
{
    constexpr int baseline = 20;
    const auto over = [] (const char* name, int width) { return centredOn (centreOf (globalBox (name)), width, baseline); };

    legends.push_back ({ "PRESET", { 15, baseline - cap, 80, cap }, LegendStyle::legend, true });
    legends.push_back ({ "VOICE MODE", { 276, baseline - cap, 140, cap }, LegendStyle::legend, true });
    legends.push_back ({ "DIR", over ("DirectionButton", 24) });
    legends.push_back ({ "FILL", over ("FillButton", 28) });
    legends.push_back ({ "MONO", over ("MonophonButton", 32) });

    // The view buttons stand 27 to 32 pixels apart: their words are condensed to leave gaps.
    legends.push_back ({ "HINTS", over ("TooltipButton", 26) });
    legends.push_back ({ "LINK", over ("LinkButton", 23) });
    legends.push_back ({ "VALUES", over ("ValueLabelsButton", 25) });
    legends.push_back ({ "KEYS", over ("KeyboardButton", 21) });
    legends.push_back ({ "SETUP", centredOn (centreOf (globalBox ("SettingsButton")) + 2, 23, baseline) });

    legends.push_back ({ "MASTER", { 693, baseline - cap, 60, cap }, LegendStyle::legend, true });
}

void addMacroRow (std::vector<Legend>& legends)
{
    for (int macro = 0; macro < numMacros; ++macro)
    {
        const auto knob = macroBox (macro);
        legends.push_back ({ "MACRO " + std::to_string (macro + 1), centredOn (centreOf (knob), 60, knob.y + 11) });
    }

    // The key to the device colours lists the rows top down: ZARN first.
    legends.push_back ({ "DEVICES", { 28, 88 - cap, 100, cap }, LegendStyle::legend, true });
    for (int row = 0; row < numDevices; ++row)
    {
        const auto device = numDevices - 1 - row;
        legends.push_back ({ devices[device].name, { 54, 108 + 16 * row - cap, 100, cap }, LegendStyle::light, true });
    }

    const auto cpu = globalBox ("CPUWarnDisplay");
    legends.push_back ({ "CPU", centredOn (centreOf (cpu), cpu.width, cpu.y - 6) });
}

void addDeviceRow (std::vector<Legend>& legends, int device)
{
    const auto distance = rowDistance (device);
    const auto top = devices[device].knobTop;
    const auto moved = [distance] (const Box& box) { return box.movedDown (distance); };
    const auto add = [&legends, device] (std::string text, Box box, LegendStyle style = LegendStyle::legend)
    { legends.push_back ({ std::move (text), box, style, style == LegendStyle::deviceName, device }); };

    const auto& group = devices[device].groupPlaceholder;
    add (devices[device].name, { group.x + 1, group.y + 14 - 9, group.width - 1, 9 }, LegendStyle::deviceName);

    // Captions sit on the link editor's section items (y 554, 11 high in TAVO's row).
    for (const auto& section : rowSections)
        add (section.caption, { section.left, top - 2 - cap, section.right - section.left, cap }, LegendStyle::caption);

    // Knob words over the knob images, 46 wide; the two beside the track column move aside
    // a little so that its heading stands apart from them.
    const auto nudge = [] (const Knob& knob) { return knob.suffix == std::string ("Freq") ? -3 : knob.suffix == std::string ("Envelope") ? 4 : 0; };
    for (const auto& knob : knobs)
        add (knob.legend, centredOn (knob.x + knobSize / 2 + nudge (knob), 46, top + 11));

    const auto headingBaseline = moved (oscillatorButtons.front().box).y - 1;
    add ("WAVE", centredOn (centreOf (oscillatorButtons.front().box), 32, headingBaseline));
    add ("MOD", centredOn (centreOf (lfoButtons.front().box), 24, headingBaseline));
    add ("TRACK", centredOn (centreOf (trackButtons.front().box), 27, headingBaseline));

    const auto midi = moved (midiButton.box);
    // Clear of the device's colour stripe at the row's left edge (up to x 13).
    add ("MIDI", centredOn (centreOf (midi), 32, midi.y - 2));
    const auto glide = moved (leds[0].box);
    add ("GLIDE", centredOn (centreOf (glide), 32, glide.y + glide.height + 8));
    const auto gate = moved (leds[1].box);
    add ("GATE", centredOn (centreOf (gate), 32, gate.y + gate.height + 6));
}

std::vector<Legend> makeLegends()
{
    std::vector<Legend> legends;
    addHeader (legends);
    addMacroRow (legends);
    for (int device = 0; device < numDevices; ++device)
        addDeviceRow (legends, device);
    return legends;
}

} // namespace

const std::vector<Legend>& panelLegends()
{
    static const auto legends = makeLegends();
    return legends;
}

} // namespace Zarn::PanelGeometry
