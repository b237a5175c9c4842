// The resources generated into the product: every name the editor asks for resolves,
// images have their sizes and frame counts, masks are clean, the typeface holds its
// character set, and generating again gives the same bytes.

#include "gui/resources/ProductResources.h"
#include "gui/resources/SharedResourceManager.h"

#include "GeneratedResources.h"
#include "NamedRows.h"
#include "ScratchFolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <set>

namespace
{

using namespace Quellmark::Resources;

// Upper-case names looked up with type "COMPONENT"; the first test pins the count at 4, so adding
// or removing a name means changing that check too.
const char* const componentNames[] = { "MAINCONTROLPANEL", "OPTIONSDIALOG", "MISCOPTIONS", "MIDIOPTIONS" };

// The canonical upper-case image names: the size and mask tables below are upper-cased and checked
// against this list, and only the names ending in "_ALPHA" may be masks.
const char* const imageNames[] = {
    "BACKGROUND", "BACKGROUNDWITHRINGS", "PRESETBROWSERBACKGROUND", "SECTIONBACKGROUND", "KEYBOARDOVERLAY", "DIVIDER",
    "PRESETTREEDIVIDER", "MESSAGEBACKGROUND", "SPLASHSCREEN",
    "KNOBTAVO", "KNOBMERU", "KNOBDOLI", "KNOBZARN", "KNOBMACRO", "LED_TAVO", "LED_MERU", "LED_DOLI", "LED_ZARN",
    "COMBOBOXARROW_ALPHA", "DIRECTIONDOWN_ALPHA", "DIRECTIONUP_ALPHA", "FILLBUTTON_ALPHA", "KEYBOARDBUTTON_ALPHA",
    "LFO_FM_ALPHA", "LFO_OFF_ALPHA", "LFO_PWM_ALPHA", "LINKBUTTON_ALPHA", "MIDI_ON_ALPHA", "MONOPHONBUTTON_ALPHA",
    "NEXTBUTTON_ALPHA", "PREVIOUSBUTTON_ALPHA", "RELOADBUTTON_ALPHA", "SAVEBUTTON_ALPHA", "SETTINGSBUTTON_ALPHA",
    "TOOLTIPBUTTON_ALPHA", "TRACK_FULL_ALPHA", "TRACK_HALF_ALPHA", "TRACK_OFF_ALPHA", "VALUELABELSBUTTON_ALPHA",
    "VCO_NOISE_ALPHA", "VCO_OFF_ALPHA", "VCO_SAW_ALPHA", "VCO_SQUARE_ALPHA",
    "CPU_OVERLOAD", "CPU_WARNING", "CUTLINKCURSOR", "FAVBUTTONOFF", "FAVBUTTONOFFHOVER", "FAVBUTTONON",
    "FAVBUTTONONHOVER", "MSGBUTTON", "MSGBUTTONHOVER", "MSGBUTTONPRESSED", "PRESETBROWSERBUTTONCLOSE",
    "PRESETBROWSERBUTTONCLOSEHOVER", "PRESETBROWSERBUTTONOPEN", "PRESETBROWSERBUTTONOPENHOVER", "PRESETFOLDERCLOSED",
    "PRESETFOLDEROPEN", "LOGOQUELLMARK", "LOGOQUELLMARKABOUT", "LOGOZARN", "LOGOORNA",
};

// Shared fixture: members are built in declaration order and destroyed in reverse, so the JUCE GUI
// initialiser exists before the resource manager and outlives it.
struct GeneratedResourcesTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // Images are fetched through this object's operator-> in every test that decodes.
    SharedResourceManager manager;
};

TEST_F (GeneratedResourcesTest, EveryNameTheEditorAsksForResolves)
{
    // Pinning the counts makes a silently dropped or added name fail here rather than go
    // unchecked.
    EXPECT_EQ (std::size (componentNames), 4u);
    EXPECT_EQ (std::size (imageNames), 63u);

    for (const auto* name : componentNames)
        EXPECT_NE (ResourceManager::openResourceStream (name, "COMPONENT"), nullptr) << name;

    // Only presence and non-empty size are checked here; the typeface tests further down read its
    // contents.
    const auto typeface = ResourceManager::getBinaryResource ("HelveticaNeue");
    ASSERT_NE (typeface, nullptr);
    EXPECT_GT (typeface->getDataSize(), 0u);

    for (const auto* name : imageNames)
    {
        const auto stream = ResourceManager::openResourceStream (name, "IMAGE");
        // ASSERT rather than EXPECT because the next line dereferences the stream.
        ASSERT_NE (stream, nullptr) << name;
        // Two checks on purpose: the header must be PNG, and the manager must also decode it into
        // a valid image.
        EXPECT_TRUE (juce::PNGImageFormat().canUnderstand (*stream)) << name << " is no PNG";
        EXPECT_TRUE (manager->getImage (name).isValid()) << name << " does not decode";
    }
}

TEST_F (GeneratedResourcesTest, CallersFindResourcesInTheirOwnSpelling)
{
    // Mixed-case spellings that must resolve to the upper-case resources listed above.
    for (const auto* name : { "MainControlPanel", "OptionsDialog", "MiscOptions", "MIDIOptions" })
        EXPECT_NE (ResourceManager::openResourceStream (name, "COMPONENT"), nullptr) << name;
    for (const auto* name : { "SplashScreen", "LogoQuellmark", "KnobTAVO", "VCO_Square_Alpha", "MsgButtonHover" })
        EXPECT_TRUE (manager->getImage (name).isValid()) << name;
}

//==============================================================================
// Sizes and frame counts. Frames are stacked vertically; the size is one frame's.

struct ImageRow
{
    const char* name;
    // Width and height are one frame's size; frames is how many are stacked top to bottom.
    int width, height, frames;
    // Expected result of hasAlphaChannel(); the masks are opaque and so carry false.
    bool alpha; // false: opaque RGB
};

// Names are in caller spelling; matching them to imageNames is done by upper-casing, so the
// spelling here only has to agree case-insensitively.
const ImageRow imageRows[] = {
    { "Background", 1195, 656, 1, false },
    { "BackgroundWithRings", 1195, 656, 1, false },
    { "PresetBrowserBackground", 230, 750, 1, false },
    { "SectionBackground", 245, 28, 1, true },
    { "KeyboardOverlay", 1195, 94, 1, true },
    { "Divider", 1, 20, 1, true },
    { "PresetTreeDivider", 230, 7, 1, true },
    { "MessageBackground", 650, 375, 1, true },
    { "SplashScreen", 363, 363, 1, true },
    { "KnobTAVO", 37, 37, 91, true },
    { "KnobMERU", 37, 37, 91, true },
    { "KnobDOLI", 37, 37, 91, true },
    { "KnobZARN", 37, 37, 91, true },
    { "KnobMacro", 37, 37, 91, true },
    { "LED_TAVO", 20, 20, 512, true },
    { "LED_MERU", 20, 20, 512, true },
    { "LED_DOLI", 20, 20, 512, true },
    { "LED_ZARN", 20, 20, 512, true },
    { "ComboBoxArrow_Alpha", 11, 7, 1, false },
    { "DirectionDown_Alpha", 22, 20, 1, false },
    { "DirectionUp_Alpha", 22, 20, 1, false },
    { "FillButton_Alpha", 25, 19, 1, false },
    { "KeyboardButton_Alpha", 17, 19, 1, false },
    { "LFO_FM_Alpha", 24, 13, 1, false },
    { "LFO_OFF_Alpha", 24, 11, 1, false },
    { "LFO_PWM_Alpha", 24, 11, 1, false },
    { "LinkButton_Alpha", 15, 14, 1, false },
    { "Midi_ON_Alpha", 17, 9, 1, false },
    { "MonophonButton_Alpha", 25, 19, 1, false },
    { "NextButton_Alpha", 15, 16, 1, false },
    { "PreviousButton_Alpha", 15, 16, 1, false },
    { "ReloadButton_Alpha", 21, 20, 1, false },
    { "SaveButton_Alpha", 17, 17, 1, false },
    { "SettingsButton_Alpha", 17, 17, 1, false },
    { "TooltipButton_Alpha", 17, 18, 1, false },
    { "Track_FULL_Alpha", 11, 13, 1, false },
    { "Track_HALF_Alpha", 11, 15, 1, false },
    { "Track_OFF_Alpha", 11, 14, 1, false },
    { "ValueLabelsButton_Alpha", 18, 17, 1, false },
    { "VCO_Noise_Alpha", 32, 11, 1, false },
    { "VCO_Off_Alpha", 32, 11, 1, false },
    { "VCO_Saw_Alpha", 32, 13, 1, false },
    { "VCO_Square_Alpha", 32, 11, 1, false },
    { "CPU_Overload", 52, 42, 1, true },
    { "CPU_Warning", 52, 42, 1, true },
    { "CutLinkCursor", 24, 24, 1, true },
    { "FavButtonOff", 15, 15, 1, true },
    { "FavButtonOffHover", 15, 15, 1, true },
    { "FavButtonOn", 15, 15, 1, true },
    { "FavButtonOnHover", 15, 15, 1, true },
    { "MsgButton", 128, 43, 1, true },
    { "MsgButtonHover", 128, 43, 1, true },
    { "MsgButtonPressed", 128, 43, 1, true },
    { "PresetBrowserButtonClose", 14, 14, 1, true },
    { "PresetBrowserButtonCloseHover", 14, 14, 1, true },
    { "PresetBrowserButtonOpen", 14, 14, 1, true },
    { "PresetBrowserButtonOpenHover", 14, 14, 1, true },
    { "PresetFolderClosed", 15, 13, 1, true },
    { "PresetFolderOpen", 15, 13, 1, true },
    { "LogoQuellmark", 131, 33, 1, true },
    { "LogoQuellmarkAbout", 100, 29, 1, true },
    { "LogoZARN", 89, 38, 1, true },
    { "LogoORNA", 80, 36, 1, true },
};

// Parameterised over one ImageRow per test, reusing the shared fixture's initialiser and manager.
struct ImageSizeTest : GeneratedResourcesTest, ::testing::WithParamInterface<ImageRow>
{
};

TEST_P (ImageSizeTest, HasItsSizeAndFrames)
{
    const auto& row = GetParam();
    const auto image = manager->getImage (row.name);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), row.width);
    // A strip's full height is frame height times frame count, for example KnobTAVO gives 37 × 91
    // = 3367 and each LED gives 20 × 512 = 10240.
    EXPECT_EQ (image.getHeight(), row.height * row.frames);
    EXPECT_EQ (image.hasAlphaChannel(), row.alpha);
}

// Each instance is named after its row, which works because these names hold only letters and
// underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P (Rows, ImageSizeTest, ::testing::ValuesIn (imageRows),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (GeneratedResourcesTest, TheSizeTableCoversEveryImage)
{
    std::set<juce::String> listed;
    for (const auto& row : imageRows)
        listed.insert (juce::String (row.name).toUpperCase());
    for (const auto* name : imageNames)
        EXPECT_EQ (listed.count (name), 1u) << name;
}

// Images shown as they are, over other things: their rounded corners must let those show.
TEST_F (GeneratedResourcesTest, CornersOfTheRoundImagesAreClear)
{
    // Only the top-left and bottom-right pixels are sampled, one corner on each side of the
    // diagonal.
    for (const auto* name : { "SplashScreen", "MessageBackground", "MsgButton" })
    {
        const auto image = manager->getImage (name);
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << name;
        EXPECT_EQ (image.getPixelAt (image.getWidth() - 1, image.getHeight() - 1).getAlpha(), 0) << name;
    }
}

// The frames of a strip change along it, and the last frame is drawn solid in its middle.
TEST_F (GeneratedResourcesTest, StripFramesDiffer)
{
    // Each tuple is name, frame count and frame side; the frames are square, so one number serves
    // as both width and height.
    for (const auto& [name, frames, size] : { std::tuple { "KnobZARN", 91, 37 }, std::tuple { "LED_MERU", 512, 20 } })
    {
        const auto strip = manager->getImage (name);
        // Frame i occupies rows i × size up to (i + 1) × size, so frame 256 of LED_MERU starts at
        // y = 5120.
        const auto frame = [&] (int index) { return strip.getClippedImage ({ 0, index * size, size, size }); };
        const auto differ = [&] (const juce::Image& a, const juce::Image& b)
        {
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                        return true;
            return false;
        };
        // The middle frame index is frames / 2 in integer division: 45 for the knob and 256 for
        // the LED.
        EXPECT_TRUE (differ (frame (0), frame (frames / 2))) << name;
        EXPECT_TRUE (differ (frame (frames / 2), frame (frames - 1))) << name;
        // The centre pixel is (18, 18) in a 37-pixel knob frame and (10, 10) in a 20-pixel LED
        // frame.
        EXPECT_EQ (frame (frames - 1).getPixelAt (size / 2, size / 2).getAlpha(), 255) << name;
    }
}

//==============================================================================
// Masks: opaque grey images whose red component is the coverage. They fit the bounds of
// their widgets (radio buttons draw them at their top-left corner, unscaled), and outside
// the shape they are black, so a tint colours the shape and nothing around it.

struct MaskRow
{
    const char* name;
    // The size of the widget the mask is drawn into; the mask must not exceed it in either
    // direction.
    int widgetWidth, widgetHeight;
};

// Exactly the "_ALPHA" names from imageNames, which a later test enforces in both directions.
const MaskRow maskRows[] = {
    { "ComboBoxArrow_Alpha", 16, 20 }, // the button area of a 20-pixel-high combo box
    { "DirectionDown_Alpha", 22, 20 }, { "DirectionUp_Alpha", 22, 20 },
    { "FillButton_Alpha", 25, 19 },    { "KeyboardButton_Alpha", 17, 19 },
    { "LFO_FM_Alpha", 24, 13 },        { "LFO_OFF_Alpha", 24, 11 },
    { "LFO_PWM_Alpha", 24, 11 },       { "LinkButton_Alpha", 15, 14 },
    { "Midi_ON_Alpha", 17, 9 },        { "MonophonButton_Alpha", 25, 19 },
    { "NextButton_Alpha", 15, 16 },    { "PreviousButton_Alpha", 15, 16 },
    { "ReloadButton_Alpha", 21, 20 },
    { "SaveButton_Alpha", 17, 17 }, // also the save-target marker in a 17-pixel preset row
    { "SettingsButton_Alpha", 17, 17 }, { "TooltipButton_Alpha", 17, 18 },
    { "Track_FULL_Alpha", 11, 13 },    { "Track_HALF_Alpha", 11, 15 },
    { "Track_OFF_Alpha", 11, 14 },     { "ValueLabelsButton_Alpha", 18, 17 },
    { "VCO_Noise_Alpha", 32, 11 },     { "VCO_Off_Alpha", 32, 11 },
    { "VCO_Saw_Alpha", 32, 13 },       { "VCO_Square_Alpha", 32, 11 },
};

struct MaskTest : GeneratedResourcesTest, ::testing::WithParamInterface<MaskRow>
{
};

TEST_P (MaskTest, IsAnOpaqueGreyShapeOnBlackWithinItsWidget)
{
    const auto& row = GetParam();
    const auto mask = manager->getImage (row.name);
    ASSERT_TRUE (mask.isValid());
    // An opaque image is required because coverage lives in the red channel, not in alpha.
    EXPECT_FALSE (mask.hasAlphaChannel());
    EXPECT_LE (mask.getWidth(), row.widgetWidth);
    EXPECT_LE (mask.getHeight(), row.widgetHeight);

    // The shape: the box of its solid pixels, grown by one pixel for the smoothed edges.
    juce::Rectangle<int> solid;
    // Tracks the highest red value seen, so that a mask that never reaches 255 is reported.
    auto brightest = 0;
    for (int y = 0; y < mask.getHeight(); ++y)
        for (int x = 0; x < mask.getWidth(); ++x)
        {
            const auto pixel = mask.getPixelAt (x, y);
            // Grey means red, green and blue are equal; ASSERT stops at the first bad pixel
            // instead of reporting every pixel of a broken mask.
            ASSERT_EQ (pixel.getRed(), pixel.getGreen()) << row.name << " at " << x << ", " << y;
            ASSERT_EQ (pixel.getRed(), pixel.getBlue()) << row.name << " at " << x << ", " << y;
            brightest = juce::jmax (brightest, (int) pixel.getRed());
            // Red values of 128 and above count as solid; fainter edge pixels must fall inside the
            // one-pixel border added below.
            if (pixel.getRed() >= 128)
                solid = solid.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : solid.getUnion ({ x, y, 1, 1 });
        }
    // With no solid pixel this fails first, so the border check below never has to reason about an
    // empty box.
    EXPECT_EQ (brightest, 255) << row.name << " never reaches full coverage";

    // Growing by one adds one pixel on every side, so a solid box at (3, 2) sized 5 × 4 becomes
    // (2, 1) sized 7 × 6.
    const auto shape = solid.expanded (1);
    for (int y = 0; y < mask.getHeight(); ++y)
        for (int x = 0; x < mask.getWidth(); ++x)
        {
            if (! shape.contains (x, y))
            {
                // Anything outside the grown box must be exactly black, or a tint would colour it.
                ASSERT_EQ (mask.getPixelAt (x, y).getRed(), 0) << row.name << " at " << x << ", " << y;
            }
        }
}

INSTANTIATE_TEST_SUITE_P (Rows, MaskTest, ::testing::ValuesIn (maskRows), [] (const auto& info) { return std::string (info.param.name); });

TEST_F (GeneratedResourcesTest, MaskTableCoversEveryMask)
{
    std::set<juce::String> listed;
    for (const auto& row : maskRows)
        listed.insert (juce::String (row.name).toUpperCase());
    for (const auto* name : imageNames)
        EXPECT_EQ (juce::String (name).endsWith ("_ALPHA"), listed.count (name) == 1) << name;
}

// The direction button draws its second mask over the first in the other colour, so the
// two shapes must not share a pixel.
TEST_F (GeneratedResourcesTest, DirectionMasksDoNotOverlap)
{
    const auto down = manager->getImage ("DirectionDown_Alpha");
    const auto up = manager->getImage ("DirectionUp_Alpha");
    // Equal bounds are needed because the masks are drawn over each other at the same origin.
    ASSERT_EQ (down.getBounds(), up.getBounds());
    for (int y = 0; y < down.getHeight(); ++y)
        for (int x = 0; x < down.getWidth(); ++x)
            ASSERT_TRUE (down.getPixelAt (x, y).getRed() == 0 || up.getPixelAt (x, y).getRed() == 0) << x << ", " << y;
}

//==============================================================================
// The typeface, read from its serialized form.

struct SerializedTypeface
{
    juce::String name;
    bool bold = false, italic = false;
    float ascent = 0.0f;
    // The characters of the glyphs in stored order, which can include repeats.
    std::vector<juce::juce_wchar> glyphs;
    // Only the kerning amounts are kept; the character pairs are read and discarded.
    std::vector<float> kerningAmounts;
    // True only when as many glyphs and pairs were read as the stream declared.
    bool complete = false;
};

// Reads one UTF-16 unit and, if it is a high surrogate, a second unit, then joins them; 0xD83D
// followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
juce::juce_wchar readCharacter (juce::InputStream& in)
{
    // Going through uint16 keeps a negative short from sign-extending into a huge code.
    auto code = (juce::uint32) (juce::uint16) in.readShort();
    if (code >= 0xd800 && code <= 0xdbff)
        code = 0x10000 + ((code - 0xd800) << 10) + ((juce::uint32) (juce::uint16) in.readShort() - 0xdc00);
    return (juce::juce_wchar) code;
}

// Walks the gzip-compressed typeface in its field order. The caller must place the stream at its
// start, and the loops also stop if the stream runs out, so truncated data ends with complete
// false instead of reading on.
SerializedTypeface readTypeface (juce::InputStream& compressed)
{
    juce::GZIPDecompressorInputStream in (compressed);
    SerializedTypeface typeface;
    typeface.name = in.readString();
    typeface.bold = in.readBool();
    typeface.italic = in.readBool();
    typeface.ascent = in.readFloat();
    readCharacter (in); // the default character
    const auto numGlyphs = in.readInt();
    for (int index = 0; index < numGlyphs && ! in.isExhausted(); ++index)
    {
        typeface.glyphs.push_back (readCharacter (in));
        // The glyph's advance width, read only to move the stream past it.
        in.readFloat();
        juce::Path outline;
        // The outline is loaded only to move the stream past it; its shape is not kept.
        outline.loadPathFromStream (in);
    }
    const auto numPairs = in.readInt();
    for (int index = 0; index < numPairs && ! in.isExhausted(); ++index)
    {
        readCharacter (in);
        readCharacter (in);
        typeface.kerningAmounts.push_back (in.readFloat());
    }
    // Counts compare against what was declared, so a stream that ran out early shows up here.
    typeface.complete = (int) typeface.glyphs.size() == numGlyphs && (int) typeface.kerningAmounts.size() == numPairs;
    return typeface;
}

// The character set: A-Z, the German capitals, a-z, the German small letters with sharp s,
// 0-9, space, at sign, double quote, grave accent and the punctuation after them.
const juce::String characterSet = juce::String ("ABCDEFGHIJKLMNOPQRSTUVWXYZ") + juce::String (juce::CharPointer_UTF8 ("\xc3\x84\xc3\x96\xc3\x9c"))
                                + "abcdefghijklmnopqrstuvwxyz" + juce::String (juce::CharPointer_UTF8 ("\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f"))
                                + "0123456789 @\"`" + juce::String (juce::CharPointer_UTF8 ("\xc2\xa7\xe2\x82\xac\xe2\x80\x9e\xe2\x80\x9c"))
                                + "_[]^!<>=&\\/{}*?()-:#$|~+%';.," + juce::String (juce::CharPointer_UTF8 ("\xc2\xa9"));

// A set drops order and repeats, so comparing two of these checks which characters are present,
// not how often.
std::set<juce::juce_wchar> charactersOf (const juce::String& text)
{
    std::set<juce::juce_wchar> characters;
    for (const auto character : text)
        characters.insert (character);
    return characters;
}

TEST_F (GeneratedResourcesTest, TypefaceLoadsBoldUnderItsNameWithEveryListedCharacter)
{
    const auto stream = ResourceManager::getBinaryResource ("HelveticaNeue");
    ASSERT_NE (stream, nullptr);
    // Constructing the typeface reads from the stream, so it is rewound before the raw read below.
    juce::CustomTypeface typeface (*stream);
    EXPECT_EQ (typeface.getName(), "Helvetica Neue");
    EXPECT_EQ (typeface.getStyle(), "Bold");
    EXPECT_GT (typeface.getAscent(), 0.7f);
    EXPECT_LT (typeface.getAscent(), 0.9f);

    stream->setPosition (0);
    const auto serialized = readTypeface (*stream);
    ASSERT_TRUE (serialized.complete);
    EXPECT_TRUE (serialized.bold);
    EXPECT_FALSE (serialized.italic);
    EXPECT_EQ (std::set<juce::juce_wchar> (serialized.glyphs.begin(), serialized.glyphs.end()), charactersOf (characterSet));
    // The set comparison above cannot see repeated glyphs, while this count over the raw vector
    // can.
    EXPECT_EQ (serialized.glyphs.size(), 107u); // the listed characters and no others

    // Every character draws with an outline of its own (the space excepted) and advances.
    for (const auto character : characterSet)
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        // For a one-character string the offsets array holds a start and an end position, so
        // offsets[1] is the advance.
        typeface.getGlyphPositions (juce::String::charToString (character), glyphs, offsets);
        ASSERT_EQ (glyphs.size(), 1) << (int) character;
        EXPECT_GT (offsets[1], 0.0f) << (int) character;
        juce::Path outline;
        typeface.getOutlineForGlyph (glyphs[0], outline);
        // Only the space may have an empty outline; any other empty outline, or a non-empty space,
        // fails.
        EXPECT_EQ (outline.isEmpty(), character == ' ') << (int) character;
    }
}

// Kerning pairs are only what the source font gives. TeX Gyre Heros keeps its kerning in
// the OpenType GPOS table, which JUCE's FreeType reader does not see, so the source gives
// none: a stored pair can only come from a fault in the typeface maker.
TEST_F (GeneratedResourcesTest, StoresTheKerningPairsTheSourceFontGivesWhichAreNone)
{
    const auto stream = ResourceManager::getBinaryResource ("HelveticaNeue");
    ASSERT_NE (stream, nullptr);
    // The stream is freshly fetched, so it starts at position 0 as readTypeface needs.
    const auto serialized = readTypeface (*stream);
    ASSERT_TRUE (serialized.complete);
    EXPECT_TRUE (serialized.kerningAmounts.empty()) << serialized.kerningAmounts.size() << " pairs stored";
}

//==============================================================================
// Generating again, into a fresh folder, gives the bytes the build embedded.

juce::MemoryBlock bytesOf (const ResourceBytes& resource)
{
    // Wraps the embedded bytes in a MemoryBlock so they can be compared with the file's data using
    // ==.
    return { resource.data, resource.size };
}

TEST_F (GeneratedResourcesTest, RegeneratingGivesTheSameBytes)
{
    const ScratchFolder scratch ("zarn-resgen");
    juce::ChildProcess resgen;
    // Arguments are the generator program, the typeface file and the output folder to write into.
    ASSERT_TRUE (resgen.start (juce::StringArray { ZARN_RESGEN_PROGRAM, ZARN_TYPEFACE_FILE, scratch.getFolder().getFullPathName() }));
    // The output is captured before waiting so that it can be shown if the exit code is non-zero.
    const auto output = resgen.readAllProcessOutput();
    // Waits at most 60000 ms, that is one minute, and fails the test if the generator has not
    // finished.
    ASSERT_TRUE (resgen.waitForProcessToFinish (60000));
    ASSERT_EQ (resgen.getExitCode(), 0u) << output;

    // Files only, not recursive, taken from the "resources" folder the generator writes.
    const auto copies = (scratch / "resources").findChildFiles (juce::File::findFiles, false);
    // 68 is the 4 components, the 63 images and the 1 typeface binary.
    EXPECT_EQ (copies.size(), 68);
    // types.at throws for an extension not listed here, so an unexpected file kind ends the test
    // instead of being skipped.
    const std::map<juce::String, juce::String> types { { ".png", "IMAGE" }, { ".layout", "COMPONENT" }, { ".bin", "BINARY" } };
    for (const auto& copy : copies)
    {
        // Looked up by resource type and by the file name without its extension, as the embedded
        // table stores them.
        const auto embedded = getProductResources().find (types.at (copy.getFileExtension()), copy.getFileNameWithoutExtension());
        ASSERT_NE (embedded.data, nullptr) << copy.getFileName();
        juce::MemoryBlock regenerated;
        ASSERT_TRUE (copy.loadFileAsData (regenerated));
        EXPECT_TRUE (regenerated == bytesOf (embedded)) << copy.getFileName() << " differs from the embedded bytes";
    }

    const juce::File built (juce::String (ZARN_GENERATED_DIR) + "/ZarnResources.cpp");
    // The generated source file must also match, byte for byte, the one the build compiled in.
    EXPECT_TRUE ((scratch / "ZarnResources.cpp").hasIdenticalContentTo (built));
}

} // namespace
