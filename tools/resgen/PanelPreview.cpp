/*
 * Composes a preview of the whole editor from the generated resources, drawing them the way the
 * editor's widgets do. paintPanelPreview fills an opaque panel-sized image and lays down the
 * background and browser background. On those it draws the header, each device row, a keyboard
 * with its split-point track, the keyboard overlay and a few browser rows. Composer holds the
 * resource list, the typeface and the one Graphics context. It loads images by name, centres them,
 * cuts frames from film strips and tints alpha masks. The values, names and selections shown are
 * fixed sample content.
 */
#include "PanelPreview.h"

#include "Palette.h"

namespace Zarn::Resgen
{

namespace
{

namespace Geometry = PanelGeometry;

juce::Rectangle<int> toRect (const Geometry::Box& box)
{
    return { box.x, box.y, box.width, box.height };
}

class Composer
{
public:
    Composer (const ResourceList& resourcesToUse, const ArtTypeface& typefaceToUse, juce::Graphics& graphics)
        : resources (resourcesToUse), typeface (typefaceToUse), g (graphics)
    {
    }

    juce::Image image (const juce::String& name) const
    {
        // A resource that is not in the list gives a null image rather than an error.
        const auto* resource = resources.find ("IMAGE", name);
        return resource != nullptr ? juce::ImageFileFormat::loadFrom (resource->bytes.getData(), resource->bytes.getSize()) : juce::Image();
    }

    // Centred in the area without resizing, as the editor's widgets draw.
    void centred (const juce::Image& picture, juce::Rectangle<int> area) const
    {
        // Halves use integer division, so an image with an odd size sits half a pixel left of, or
        // above, the true centre.
        g.drawImageAt (picture, area.getCentreX() - picture.getWidth() / 2, area.getCentreY() - picture.getHeight() / 2);
    }

    void frame (const juce::String& strip, int frames, int index, juce::Rectangle<int> area) const
    {
        const auto picture = image (strip);
        // Frames are stacked vertically at equal height: a 4000-pixel strip of 100 frames gives
        // 40-pixel frames, with frame 3 starting at y 120.
        const auto height = picture.getHeight() / frames;
        centred (picture.getClippedImage ({ 0, index * height, picture.getWidth(), height }), area);
    }

    // A mask tinted as the editor tints it: the red component becomes the alpha.
    void tinted (const juce::String& mask, juce::Colour colour, juce::Rectangle<int> area, bool atTopLeft = false) const
    {
        const auto source = image (mask);
        juce::Image tint (juce::Image::ARGB, source.getWidth(), source.getHeight(), true);
        // Every pixel takes the given colour, with the mask's red byte as its alpha: coverage 255
        // gives the full colour and 0 leaves the pixel clear.
        for (int y = 0; y < source.getHeight(); ++y)
            for (int x = 0; x < source.getWidth(); ++x)
                tint.setPixelAt (x, y, colour.withAlpha (source.getPixelAt (x, y).getRed()));
        // Masks for radio buttons are drawn at their box's top-left corner; all others are
        // centred.
        if (atTopLeft)
            g.drawImageAt (tint, area.getX(), area.getY());
        else
            centred (tint, area);
    }

    void text (const juce::String& words, juce::Rectangle<int> area, float height, juce::Colour colour, juce::Justification justification) const
    {
        g.setColour (colour);
        g.setFont (typeface.font (height));
        // The text is inset 3 pixels on each side and fitted onto at most one line.
        g.drawFittedText (words, area.reduced (3, 0), justification, 1);
    }

    const ResourceList& resources;
    const ArtTypeface& typeface;
    juce::Graphics& g;
};

void paintKeyboard (juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setColour (juce::Colour (0xffd9d9d9));
    g.fillRect (area);
    constexpr float keyWidth = 23.0f;
    // Whether each pitch class is a black key, indexed by note % 12 with 0 as C.
    const bool black[] = { false, true, false, true, false, false, true, false, true, false, true, false };
    auto x = (float) area.getX();
    // MIDI notes 21 to 108, the 88 keys of a piano. Each white key draws its left boundary and
    // moves x on by 23. A black key is centred on the current boundary, 70% of a white key's width
    // and 60% of the height.
    for (int note = 21; note <= 108; ++note)
        if (! black[note % 12])
        {
            g.setColour (juce::Colour (0x66000000));
            g.drawVerticalLine ((int) x, (float) area.getY(), (float) area.getBottom());
            x += keyWidth;
        }
        else
        {
            g.setColour (juce::Colour (0xff3b3b3b));
            g.fillRect (juce::Rectangle<float> (x - keyWidth * 0.35f, (float) area.getY(), keyWidth * 0.7f, (float) area.getHeight() * 0.6f));
        }
}

void paintDeviceRow (const Composer& c, int device)
{
    const auto distance = Geometry::rowDistance (device);
    const auto colour = Palette::device (device);
    const auto grey = juce::Colour (0xff7d7d7d);
    const auto strip = juce::String ("Knob") + Geometry::devices[device].name;

    int index = 0;
    for (const auto& knob : Geometry::knobs)
    {
        const auto box = toRect (Geometry::knobBox (device, knob));
        // Picks a spread-out sample frame: (17 + 29 × (knob + 3 × device)) modulo the frame count.
        // Device 0's first two knobs get frames 17 and 46 on a strip with more than 46 frames.
        c.frame (strip, Geometry::knobStripFrames, (17 + 29 * (index++ + device * 3)) % Geometry::knobStripFrames, box);
        // index has already been incremented, so the sample values start at 6: the first knob of
        // device 1 reads "7 %".
        c.text (juce::String (index * 6 + device) + " %", toRect (Geometry::valueLabelBox (Geometry::knobBox (device, knob))), 10.0f,
                juce::Colours::black, juce::Justification::centred);
    }

    const auto moved = [distance] (const Geometry::Box& box) { return toRect (box.movedDown (distance)); };
    // The selected button is tinted in the device colour and the others grey, each drawn at its
    // box's top-left corner.
    const auto radios = [&] (const std::vector<Geometry::RowWidget>& buttons, int selected)
    {
        for (int button = 0; button < (int) buttons.size(); ++button)
            c.tinted (buttons[(size_t) button].image, button == selected ? colour : grey, moved (buttons[(size_t) button].box), true);
    };
    // The selections differ from device to device, so the preview shows every choice somewhere.
    radios (Geometry::oscillatorButtons, device % 3);
    radios (Geometry::lfoButtons, (device + 1) % 3);
    radios (Geometry::trackButtons, device % 3);
    // The MIDI button is centred in its box, and is shown unlit only on device 2.
    c.tinted (Geometry::midiButton.image, device == 2 ? grey : colour, moved (Geometry::midiButton.box));

    const int levels[] = { 0, 511, 300, 120, 420 };
    // Sample LED levels, offset by 97 frames per device and wrapped to the strip's frame count.
    for (int led = 0; led < (int) Geometry::leds.size(); ++led)
        c.frame (juce::String ("LED_") + Geometry::devices[device].name, Geometry::ledStripFrames,
                 (levels[led] + 97 * device) % Geometry::ledStripFrames, moved (Geometry::leds[(size_t) led].box));
}

void paintHeader (const Composer& c)
{
    const auto box = [] (const char* name) { return toRect (Geometry::globalBox (name)); };
    for (const auto* name : { "SectBackground1", "SectBackground2" })
        c.g.drawImageAt (c.image ("SectionBackground"), box (name).getX(), box (name).getY());
    for (int divider = 1; divider <= 6; ++divider)
        c.centred (c.image ("Divider"), box (("Divider" + juce::String (divider)).toRawUTF8()));

    c.text ("Deep Brass Pad", box ("PresetNameLabel"), 15.0f, juce::Colours::white, juce::Justification::centredLeft);
    c.text ("UNISON", box ("VoiceMode"), 14.0f, juce::Colours::white, juce::Justification::centredLeft);
    // The arrow is centred in the rightmost 22 pixels of the voice-mode box.
    c.tinted ("ComboBoxArrow_Alpha", juce::Colour (0xff666666), box ("VoiceMode").removeFromRight (22));

    const auto lit = juce::Colours::white;
    for (const auto* name : { "ReloadButton", "PreviousButton", "NextButton", "SaveButton", "MonophonButton" })
        c.tinted (juce::String (name) + "_Alpha", juce::Colour (102, 102, 102), box (name));
    // Both direction masks are drawn into the same box: the lit up-arrow goes over the dimmed
    // down-arrow.
    c.tinted ("DirectionDown_Alpha", juce::Colour (102, 102, 102), box ("DirectionButton"));
    c.tinted ("DirectionUp_Alpha", lit, box ("DirectionButton"));
    c.tinted ("FillButton_Alpha", lit, box ("FillButton"));
    for (const auto* name : { "TooltipButton", "LinkButton", "KeyboardButton", "SettingsButton" })
        c.tinted (juce::String (name) + "_Alpha", juce::Colour (56, 56, 56), box (name));
    c.tinted ("ValueLabelsButton_Alpha", lit, box ("ValueLabelsButton"));

    for (const auto* meter : { "MeterL", "MeterR" })
    {
        const auto area = box (meter).toFloat();
        c.g.setColour (juce::Colour (0xff383838));
        // The meter track stops one box height plus one pixel short of its right end; the white
        // level covers 62% of the width.
        c.g.fillRoundedRectangle (area.withTrimmedRight (area.getHeight() + 1.0f), 2.5f);
        c.g.setColour (juce::Colours::white);
        c.g.fillRoundedRectangle (area.withWidth (area.getWidth() * 0.62f), 2.5f);
    }
    c.g.setColour (juce::Colours::white);
    // The volume thumb is a 5-pixel bar at a fixed x of 770.
    c.g.fillRoundedRectangle (box ("MasterVol").toFloat().withX (770.0f).withWidth (5.0f), 2.5f);
    c.text ("-3.2 dB", box ("Value_MasterVol"), 10.0f, juce::Colours::black, juce::Justification::centredLeft);

    c.centred (c.image ("LogoZARN"), box ("LogoButtonZARN"));
    c.centred (c.image ("LogoQuellmark"), box ("LogoButtonQuellmark"));
    c.centred (c.image ("CPU_Warning"), box ("CPUWarnDisplay"));
    c.centred (c.image ("PresetBrowserButtonOpen"), box ("PresetTreeButton"));

    for (int macro = 0; macro < Geometry::numMacros; ++macro)
    {
        // Macro n shows frame 11 × n, and its value text shows the same number as a percentage.
        c.frame ("KnobMacro", Geometry::knobStripFrames, macro * 11, toRect (Geometry::macroBox (macro)));
        c.text (juce::String (macro * 11) + " %", box (("Value_Macro" + juce::String (macro + 1)).toRawUTF8()), 10.0f,
                juce::Colours::black, juce::Justification::centred);
    }
}

void paintSplitPoints (juce::Graphics& g, juce::Rectangle<int> slider)
{
    // Boundaries run from the slider's left end through three fixed points to its right end.
    // Device d takes positions[d] to positions[d + 1], so the array needs one entry more than
    // there are devices.
    const float positions[] = { (float) slider.getX(), 300.0f, 560.0f, 820.0f, (float) slider.getRight() };
    // A 4-pixel track centred vertically in the slider.
    const auto track = slider.toFloat().withSizeKeepingCentre ((float) slider.getWidth(), 4.0f);
    for (int device = 0; device < Geometry::numDevices; ++device)
    {
        g.setColour (Palette::device (device).withMultipliedBrightness (0.8f));
        g.fillRoundedRectangle (track.withX (positions[device]).withRight (positions[device + 1]), 2.0f);
    }
}

} // namespace

juce::Image paintPanelPreview (const ResourceList& resources, const ArtTypeface& typeface)
{
    // RGB, so the preview has no alpha; the fill below sets every pixel.
    juce::Image preview (juce::Image::RGB, Geometry::panelWidth, Geometry::panelHeight, true);
    juce::Graphics g (preview);
    const Composer composer (resources, typeface, g);

    // A light grey ground shows wherever no image covers.
    g.fillAll (juce::Colour (0xffcecece));
    g.drawImageAt (composer.image ("Background"), 0, 0);
    // The browser's background sits directly to the right of the panel background.
    g.drawImageAt (composer.image ("PresetBrowserBackground"), Geometry::backgroundWidth, 0);
    paintHeader (composer);
    for (int device = 0; device < Geometry::numDevices; ++device)
        paintDeviceRow (composer, device);

    const auto keyboard = toRect (Geometry::globalBox ("Keyboard"));
    paintKeyboard (g, keyboard);
    paintSplitPoints (g, toRect (Geometry::globalBox ("SplitPointSlider")));
    // The overlay goes on after the keyboard and split track, with its top at the keyboard's top,
    // so its lip and shadow cover both.
    g.drawImageAt (composer.image ("KeyboardOverlay"), 0, keyboard.getY());

    // A few rows of the preset browser.
    composer.text ("FAVORITES", { Geometry::backgroundWidth + 8, 0, 200, 30 }, 16.0f, juce::Colours::black, juce::Justification::centredLeft);
    const char* rows[] = { "Deep Brass Pad", "Glass Keys", "Four Corners" };
    for (int row = 0; row < 3; ++row)
    {
        // Rows are 17 pixels tall from y 34. The icon fills the first 17 pixels and the text
        // starts 19 pixels in.
        const auto area = juce::Rectangle<int> (Geometry::backgroundWidth + 4, 34 + 17 * row, 222, 17);
        composer.centred (composer.image (row == 1 ? "FavButtonOnHover" : "FavButtonOn"), area.withWidth (17));
        composer.text (rows[row], area.withTrimmedLeft (19), 15.3f, juce::Colours::black, juce::Justification::centredLeft);
    }
    // The divider separates the favourites from the preset folders at y 300.
    composer.centred (composer.image ("PresetTreeDivider"), { Geometry::backgroundWidth, 300, 230, 7 });
    composer.text ("PRESETS", { Geometry::backgroundWidth + 8, 307, 200, 30 }, 16.0f, juce::Colours::black, juce::Justification::centredLeft);
    const char* folders[] = { "Factory Presets", "User Presets" };
    for (int row = 0; row < 2; ++row)
    {
        const auto area = juce::Rectangle<int> (Geometry::backgroundWidth + 4, 341 + 17 * row, 222, 17);
        composer.centred (composer.image (row == 0 ? "PresetFolderOpen" : "PresetFolderClosed"), area.withWidth (17));
        composer.text (folders[row], area.withTrimmedLeft (19), 15.3f, juce::Colours::black, juce::Justification::centredLeft);
    }
    return preview;
}

} // namespace Zarn::Resgen
