// Writes the starting corpus of the fuzz targets into a folder:
//   state/   blobs of a fresh engine, of one with linked parameters, of one with a changed
//            preset current and folders of the preset tree open (FuzzPresetTree.h), and of
//            engines with every record at 0 and at 1, once per reader mode (see
//            FuzzInput.h); link elements with odd ratios, indices and tags; deeply nested
//            states; and inputs that once failed;
//   midi/    short event sequences: notes, controllers, pitch bend, sysex, running status;
//   layout/  layout records written by the layout writer: every kind, nested and
//            self-naming records, reused and clashing children, odd kinds, and
//            inputs that once failed;
//   state.dict, layout.dict  the names the readers look for, as libFuzzer dictionaries.
// Made from the engine and the layout writer themselves, so the seeds follow the
// parameter table and the record format.
//
// Usage: zarn_fuzz_seeds <folder>

#include "FuzzInput.h"
#include "FuzzPresetTree.h"
#include "FuzzRig.h"

#include "common/checks/XmlTextCheck.h"
#include "gui/layout/ComponentLayoutWriter.h"
#include "presets/tree/PresetTreeItemBase.h"

#include <cstdio>
#include <initializer_list>
#include <utility>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

bool writeFile (const juce::File& file, const void* data, size_t size)
{
    file.deleteFile();
    return file.replaceWithData (data, size);
}

bool writeSeed (const juce::File& folder, const juce::String& name, std::uint8_t first, const void* data, size_t size)
{
    juce::MemoryBlock seed (&first, 1);
    seed.append (data, size);
    return writeFile (folder.getChildFile (name), seed.getData(), seed.getSize());
}

// One seed per reader mode from an engine's state and preset blobs.
bool writeStateSeeds (const juce::File& folder, const juce::String& prefix, AudioEngine& engine)
{
    using ZarnFuzz::StateMode;
    juce::MemoryBlock state, preset;
    engine.getStateInformation (state);
    engine.getPresetData (preset);

    // The XML text alone, for the modes that add the header themselves.
    const auto textOf = [] (const juce::MemoryBlock& blob) { return juce::MemoryBlock (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9); };
    const auto stateText = textOf (state);
    const auto presetText = textOf (preset);

    return writeSeed (folder, prefix + "-state-raw", (std::uint8_t) StateMode::rawState, state.getData(), state.getSize())
        && writeSeed (folder, prefix + "-state-wrapped", (std::uint8_t) StateMode::wrappedState, stateText.getData(), stateText.getSize())
        && writeSeed (folder, prefix + "-preset-wrapped", (std::uint8_t) StateMode::wrappedPreset, presetText.getData(), presetText.getSize())
        && writeSeed (folder, prefix + "-preset-raw", (std::uint8_t) StateMode::rawPreset, preset.getData(), preset.getSize());
}

// States with elements nested inside the preset data: at the deepest level the readers
// take, and far beyond it (deep enough that JUCE's recursive parser, instrumented, would run
// out of stack), within the 64 KB that run-fuzz.sh lets inputs grow to.
bool writeNestedSeeds (const juce::File& folder)
{
    const auto stateAround = [] (int levels)
    {
        juce::String inner;
        for (int i = 0; i < levels; ++i)
            inner << "<x>";
        for (int i = 0; i < levels; ++i)
            inner << "</x>";
        return "<ZARN_Plugin_State MasterVolume=\"0.5\"><ZARN_Preset Glide_1=\"0.5\">" + inner + "</ZARN_Preset></ZARN_Plugin_State>";
    };

    const auto atBound = stateAround (Quellmark::Misc::maxXmlNestingDepth - 2);
    const auto deep = stateAround (9000);
    jassert (deep.getNumBytesAsUTF8() < 65535);
    return writeSeed (folder, "nested-at-bound", (std::uint8_t) ZarnFuzz::StateMode::wrappedState, atBound.toRawUTF8(), atBound.getNumBytesAsUTF8())
        && writeSeed (folder, "regression-nested-deep", (std::uint8_t) ZarnFuzz::StateMode::wrappedState, deep.toRawUTF8(), deep.getNumBytesAsUTF8());
}

// The first macro over the four frequencies, one against it, one at half the step; a chain
// from the second macro; names on both.
void linkParameters (AudioEngine& engine)
{
    auto& links = engine.getLinkManager();
    const auto frequency = [] (int device) { return ParameterTable::deviceParameterIndex (device, ParameterTable::frequency); };
    const int macro1 = ParameterTable::firstMacroIndex;

    for (int device = 1; device <= AudioEngine::numDevices; ++device)
        links.link (macro1, frequency (device));
    links.link (macro1 + 1, ParameterTable::deviceParameterIndex (2, ParameterTable::tune));
    links.link (ParameterTable::deviceParameterIndex (2, ParameterTable::tune), ParameterTable::voiceModeIndex);

    for (const auto& [index, ratio] : { std::pair { frequency (2), -1.0f }, std::pair { frequency (4), 0.5f }, std::pair { macro1 + 1, -2.0f } })
    {
        const ParameterLinkManager::ParameterController knob (links, index); // ratios are a knob's
        links.setRatio (index, ratio);
    }

    links.setLinkName (macro1, "Cutoff & <all>");
    links.setLinkName (ParameterTable::voiceModeIndex, "Mode");
}

// Preset data whose link element says what no editor writes: ratios at the float's ends
// and beyond, exponents beyond int, indices outside 0..91 and beyond int, self links, tags in
// other cases.
bool writeOddLinkSeeds (const juce::File& folder)
{
    const juce::String presets[] = {
        R"(<ZARN_Preset><PARAMETERLINKING><PARAMETER Index="80" Ratio="1e30"/><CONNECTION From="80" To="7"/>)"
        R"(<PARAMETER Index="7" Ratio="1e-30"/><CONNECTION From="7" To="27"/><PARAMETER Index="27" Ratio="-3.4e38"/></PARAMETERLINKING></ZARN_Preset>)",
        R"(<ZARN_Preset><parameterlinking><Parameter Index="80" Ratio="nan"/><connection From="80" To="80"/>)"
        R"(<CONNECTION From="-1" To="92"/><CONNECTION From="4294967376" To="7"/><PARAMETER Index=" +81x" Ratio="-inf" Name=""/>)"
        R"(<CONNECTION From="81" To="88"/><CONNECTION From="88" To="80"/></parameterlinking></ZARN_Preset>)",
        R"(<ZARN_Preset Glide_1="1e-4294967297"><PARAMETERLINKING><PARAMETER Index="80" Ratio="1e4294967297"/>)"
        R"(<CONNECTION From="80" To="7"/></PARAMETERLINKING></ZARN_Preset>)",
    };

    int number = 0;
    for (const auto& preset : presets)
        if (! writeSeed (folder, "links-odd-" + juce::String (++number), (std::uint8_t) ZarnFuzz::StateMode::wrappedPreset,
                         preset.toRawUTF8(), preset.getNumBytesAsUTF8()))
            return false;
    return true;
}

// A favourite preset current and changed, its folder open and the save target, as a user
// leaves the browser before a host saves.
bool writeTreeSeeds (const juce::File& folder, AudioEngine& engine)
{
    auto& presets = engine.getPresetManager();
    auto* favourite = presets.findPresetByPath ("/Favorites/Deep");
    auto* user = presets.findItemByPath ("/PresetFiles/User Presets");
    auto* bass = presets.findItemByPath ("/PresetFiles/User Presets/Bass");
    if (favourite == nullptr || user == nullptr || bass == nullptr)
        return false;

    favourite->open();
    user->setOpen (true);
    bass->setOpen (true);
    presets.setActiveUserFolder ("/PresetFiles/User Presets/Bass");
    engine.setPresetSaved (false);
    return writeStateSeeds (folder, "tree", engine);
}

bool writeDictionary (const juce::File& file, AudioEngine& engine)
{
    juce::StringArray words { "ZARN_Preset", "ZARN_Plugin_State", "BrowserState", "Version", "Preset",
                              "ActiveUserFolder", "MasterVolume", "NumberOfVoices", "ShowTooltips",
                              "ShowParameterLinks", "ShowValueLabels", "ShowKeyboard", "ShowPresetManager",
                              "PresetChangedState", "SplitPoint1", "SplitPoint2", "SplitPoint3",
                              "PARAMETERLINKING", "PARAMETER", "CONNECTION", "Index", "Ratio", "Name", "From", "To",
                              "<", "</", "/>", "=\"", "\" ", "&amp;", "&#", "<![CDATA[", "]]>", "<!--", "-->",
                              "<?xml version=\"1.0\"?>", "<!DOCTYPE",
                              "0", "1", "-1", "0.5", "1e38", "3.5e38", "1e308", "-1e308", "1e-45", "1e-320",
                              "nan", "inf", "-inf", "2147483647", "2147483648", "-2147483649", "99999999999999999999",
                              "e4294967297", "e-99999999999",
                              "OPEN", "CLOSED", "id", "PresetFiles", "Favorites", "Factory Presets", "User Presets" };
    for (int i = 0; i < ZarnFuzz::numPresetTreePaths; ++i)
        words.add (ZarnFuzz::presetTreePaths[i]);
    for (int index = 0; index < ParameterTable::numSettableParameters; ++index)
        words.add (engine.getParameterIdentifier (index));

    juce::String text;
    for (const auto& word : words)
        text << "\"" << word.replace ("\\", "\\\\").replace ("\"", "\\\"") << "\"\n";
    return file.replaceWithText (text);
}

Bytes midiSeed (std::uint8_t setup, std::initializer_list<std::uint8_t> events)
{
    Bytes bytes { setup };
    bytes.insert (bytes.end(), events);
    return bytes;
}

// One entry of every kind; the nested ones name the page record.
juce::MemoryBlock layoutOfEveryKind()
{
    using namespace Quellmark::Resources;
    ComponentLayoutWriter writer (400, 300);
    const auto at = [] (const char* name) { return LayoutPlace { name, 4, 4, 120, 40 }; };
    TabbedPayload tabs;
    tabs.tabs = { { 0xff000000, "One", ZarnFuzz::layoutPageName }, { 0xff000000, "Two", "" } };
    ViewportPayload viewport;
    viewport.layoutName = ZarnFuzz::layoutPageName;
    ComboBoxPayload combo;
    combo.items = "one\n\ntwo\r\n three \rfour";

    writer.add (at ("TextButton"), TextButtonPayload {});
    writer.add (at ("Toggle"), ToggleButtonPayload {});
    writer.add (at ("Slider"), SliderPayload {});
    writer.add (at ("Label"), LabelPayload {});
    writer.add (at ("Editor"), TextEditorPayload {});
    writer.add (at ("Combo"), combo);
    writer.add (at ("Group"), GroupPayload {});
    writer.add (at ("Sub"), SubLayoutPayload { ZarnFuzz::layoutPageName });
    writer.add (at ("Link"), HyperlinkPayload {});
    writer.add (at ("View"), viewport);
    writer.add (at ("Tabs"), tabs);
    writer.add (at ("Tree"), TreePayload {});
    writer.add (at ("Spot"));
    writer.add (at ("ImageButton"), ImageButtonPayload { 0, true, 1.0f, 1.0f, 1.0f, 0, 0, 0, {}, ZarnFuzz::layoutImageName, {}, {} });
    writer.writeHeader ((int) LayoutKind::reserved, at ("Reserved"));
    writer.add (at (ZarnFuzz::layoutKeyboardName), KeyboardPayload {});
    writer.add (at ("Image"), ImagePayload { ZarnFuzz::layoutImageName });
    return writer.getRecord();
}

// Records that name themselves, by each of the three nesting kinds.
juce::MemoryBlock layoutNamingItself()
{
    using namespace Quellmark::Resources;
    ComponentLayoutWriter writer (200, 200);
    TabbedPayload tabs;
    tabs.tabs = { { 0xff000000, "Self", ZarnFuzz::layoutInputName } };
    ViewportPayload viewport;
    viewport.layoutName = ZarnFuzz::layoutInputName;
    writer.add ({ "Sub", 0, 0, 50, 50 }, SubLayoutPayload { ZarnFuzz::layoutInputName });
    writer.add ({ "View", 0, 0, 50, 50 }, viewport);
    writer.add ({ "Tabs", 0, 0, 50, 50 }, tabs);
    return writer.getRecord();
}

// The code-made children configured, then a clash with one of them.
juce::MemoryBlock layoutReusingChildren()
{
    using namespace Quellmark::Resources;
    ComponentLayoutWriter writer (300, 100);
    KeyboardPayload keyboard;
    keyboard.keyWidth = 23.0f;
    keyboard.lowestKey = 21;
    keyboard.highestKey = 108;
    writer.add ({ ZarnFuzz::layoutKeyboardName, 0, 10, 300, 90 }, keyboard);
    writer.add ({ ZarnFuzz::layoutSliderName, 0, 0, 300, 10 }, SliderPayload {});
    writer.add ({ ZarnFuzz::layoutSliderName, 0, 0, 300, 10 }, TextButtonPayload {});
    return writer.getRecord();
}

juce::MemoryBlock layoutOfOddKinds()
{
    Quellmark::Resources::ComponentLayoutWriter writer (100, 100);
    for (const int kind : { -1, 17, 14, 12 })
        writer.writeHeader (kind, { ZarnFuzz::layoutSliderName, 1, 2, 3, 4, 5 });
    return writer.getRecord();
}

// Found by this fuzzer: a child placed with its right edge beyond the int range made
// JUCE's repaint of it overflow when the next entry changed its colours.
juce::MemoryBlock layoutBeyondTheIntRange()
{
    Quellmark::Resources::ComponentLayoutWriter writer (300, 100);
    writer.add ({ "Wide", 1818583649, 0, 1879048192, 10 }, Quellmark::Resources::TextButtonPayload {});
    writer.add ({ "Wide", 0, 0, 10, 10 }, Quellmark::Resources::TextButtonPayload {});
    return writer.getRecord();
}

// Found by this fuzzer: a sub-layout applied to a child that was no container (made by
// an earlier entry or by code) left the record's children to nobody.
juce::MemoryBlock layoutIntoMadeChildren()
{
    using namespace Quellmark::Resources;
    ComponentLayoutWriter writer (300, 100);
    writer.add ({ "Spot", 0, 0, 10, 10 }, ImagePayload { ZarnFuzz::layoutImageName });
    writer.add ({ "Spot", 0, 0, 10, 10 }, SubLayoutPayload { ZarnFuzz::layoutPageName });
    writer.add ({ ZarnFuzz::layoutSliderName, 0, 0, 10, 10 }, SubLayoutPayload { ZarnFuzz::layoutPageName });
    return writer.getRecord();
}

bool writeLayoutSeeds (const juce::File& folder)
{
    const std::pair<const char*, juce::MemoryBlock> seeds[] = {
        { "every-kind", layoutOfEveryKind() },
        { "naming-itself", layoutNamingItself() },
        { "reusing-children", layoutReusingChildren() },
        { "odd-kinds", layoutOfOddKinds() },
        { "size-only", Quellmark::Resources::ComponentLayoutWriter (640, 480).getRecord() },
        { "regression-beyond-the-int-range", layoutBeyondTheIntRange() },
        { "regression-sub-layout-in-made-children", layoutIntoMadeChildren() },
    };

    for (const auto& [name, bytes] : seeds)
        if (! writeFile (folder.getChildFile (name), bytes.getData(), bytes.getSize()))
            return false;
    return true;
}

// Names with their ending 0 byte, and the kinds as little-endian numbers.
bool writeLayoutDictionary (const juce::File& file)
{
    juce::String text;
    for (const auto* name : { ZarnFuzz::layoutInputName, ZarnFuzz::layoutPageName, ZarnFuzz::layoutImageName,
                              ZarnFuzz::layoutKeyboardName, ZarnFuzz::layoutSliderName })
        text << "\"" << name << "\\x00\"\n";
    for (int kind = -1; kind <= 17; ++kind)
        text << "\"\\x" << juce::String::toHexString (kind & 0xff).paddedLeft ('0', 2) << (kind < 0 ? "\\xff\\xff\\xff" : "\\x00\\x00\\x00") << "\"\n";
    return file.replaceWithText (text);
}

bool writeMidiSeeds (const juce::File& folder)
{
    using ZarnFuzz::newBlock;
    constexpr std::uint8_t omni = 0, perDevice = ZarnFuzz::MidiSetup::perDeviceChannels;
    constexpr std::uint8_t smallBlocks = 2 << ZarnFuzz::MidiSetup::blockSizeShift;

    const std::pair<const char*, Bytes> seeds[] = {
        { "note-on-off", midiSeed (omni, { 0, 0x90, 60, 100, 64, 0x80, 60, 0 }) },
        { "chord-over-blocks", midiSeed (omni, { 0, 0x90, 48, 90, 0, 0x90, 55, 90, 0, 0x90, 64, 90,
                                                 newBlock | 32, 0x90, 72, 127, newBlock, 0x80, 48, 0, 10, 0x90, 55, 0,
                                                 newBlock | 64, 0xB0, 123, 0 }) },
        { "controllers", midiSeed (omni, { 0, 0x90, 60, 100, 8, 0xB0, 13, 127, 16, 0xB0, 20, 0, 24, 0xB0, 90, 64,
                                           32, 0xB0, 93, 127, 40, 0xB0, 89, 0, newBlock, 0xB0, 64, 127, 8, 0x80, 60, 0 }) },
        { "pitch-bend", midiSeed (omni, { 0, 0x90, 60, 100, 16, 0xE0, 0, 0, 32, 0xE0, 0x7F, 0x7F, 48, 0xE0, 0, 0x40,
                                          64, 0xD0, 100 }) },
        { "running-status", midiSeed (omni, { 0, 0x90, 60, 100, 8, 64, 100, 16, 67, 100, 24, 60, 0, 32, 64, 0, 40, 67, 0 }) },
        { "sysex-and-system", midiSeed (omni, { 0, 0xF0, 4, 0x7E, 0x7F, 0x09, 0x01, 4, 0xF8, 8, 0xFA, 12, 0xF2, 0, 0,
                                                16, 0xFF, 20, 0x90, 60, 100 }) },
        { "device-channels", midiSeed (perDevice, { 0, 0x90, 60, 100, 0, 0x91, 62, 100, 0, 0x92, 64, 100, 0, 0x93, 65, 100,
                                                    0, 0x94, 67, 100, 16, 0xE1, 0, 0x7F, 24, 0xB2, 64, 127,
                                                    newBlock, 0xB0, 123, 0 }) },
        { "small-blocks", midiSeed (smallBlocks, { 0, 0x90, 60, 100, newBlock, 0x90, 72, 100, newBlock, 0x80, 60, 0,
                                                   newBlock, 0x80, 72, 0 }) },
    };

    for (const auto& [name, bytes] : seeds)
        if (! writeFile (folder.getChildFile (name), bytes.data(), bytes.size()))
            return false;
    return true;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    const auto stateFolder = folder.getChildFile ("state");
    const auto midiFolder = folder.getChildFile ("midi");
    const auto layoutFolder = folder.getChildFile ("layout");
    if (! stateFolder.createDirectory() || ! midiFolder.createDirectory() || ! layoutFolder.createDirectory())
    {
        std::fprintf (stderr, "cannot create %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }

    auto engine = ZarnFuzz::makeEngine();
    bool ok = writeStateSeeds (stateFolder, "fresh", *engine) && writeDictionary (folder.getChildFile ("state.dict"), *engine)
           && writeTreeSeeds (stateFolder, *engine);

    // The links stay for the seeds below.
    linkParameters (*engine);
    ok = ok && writeStateSeeds (stateFolder, "linked", *engine) && writeOddLinkSeeds (stateFolder);

    // Every record at either end of its range reaches the converters' extremes.
    for (const float value : { 0.0f, 1.0f })
    {
        for (int index = 0; index < ParameterTable::numSettableParameters; ++index)
            engine->setParameterValue (index, value);
        engine->setNumberOfVoices (value > 0.5f ? VoiceManager::VoicePool::maxVoices : VoiceManager::VoicePool::minVoices);
        ok = ok && writeStateSeeds (stateFolder, value > 0.5f ? "max" : "min", *engine);
    }

    // Found by this fuzzer: a UTF-8 lead byte at the end of the text made JUCE's parser
    // read past the string, and a processing instruction before text made it loop forever.
    const char utf8LeadAtEnd[] = "<Z>\xFF";
    const char instructionBeforeText[] = "<Z><?p?>d</Z>";
    ok = ok
      && writeSeed (stateFolder, "regression-utf8-lead-at-end", (std::uint8_t) ZarnFuzz::StateMode::wrappedPreset,
                    utf8LeadAtEnd, sizeof utf8LeadAtEnd - 1)
      && writeSeed (stateFolder, "regression-instruction-before-text", (std::uint8_t) ZarnFuzz::StateMode::wrappedState,
                    instructionBeforeText, sizeof instructionBeforeText - 1);

    ok = ok && writeNestedSeeds (stateFolder);

    ok = ok && writeMidiSeeds (midiFolder);
    ok = ok && writeLayoutSeeds (layoutFolder) && writeLayoutDictionary (folder.getChildFile ("layout.dict"));
    if (! ok)
    {
        std::fprintf (stderr, "writing the seeds into %s failed\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }
    return 0;
}
