/*
 * Builds two review pictures from a ResourceList. The contact sheet decodes every stored PNG and
 * gives each one a grid cell through paintCell, which captions it and, via sampleOf, shows strips
 * as three sample frames. The layout picture walks one layout record with ComponentLayoutReader,
 * draws the images that its image and image-button entries name, and afterwards outlines every
 * entry in a colour chosen by its kind.
 */
#include "ReviewPictures.h"

#include "gui/layout/ComponentLayoutReader.h"
#include "resources/PanelGeometry.h"

namespace Zarn::Resgen::ReviewPictures
{

namespace
{

using namespace Quellmark::Resources;

// Cells are 300 x 210 pixels, six to a row; the top 30 pixels of each hold two caption lines.
constexpr int cellWidth = 300, cellHeight = 210, columns = 6, captionHeight = 30;

void paintChecks (juce::Graphics& g, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); y += 8)
        for (int x = area.getX(); x < area.getRight(); x += 8)
        {
            // The colour follows the parity of tile column plus tile row, counted from the area's
            // own corner, so the pattern starts the same way wherever the area lies.
            g.setColour (((x - area.getX()) / 8 + (y - area.getY()) / 8) % 2 == 0 ? juce::Colour (0xff8a8a8a) : juce::Colour (0xff9c9c9c));
            g.fillRect (juce::Rectangle<int> (x, y, 8, 8).getIntersection (area));
        }
}

// Strips show three sample frames side by side; everything else is the image itself.
juce::Image sampleOf (const juce::String& name, const juce::Image& image, int& frames)
{
    frames = 1;
    if (name.startsWith ("Knob"))
        frames = PanelGeometry::knobStripFrames;
    else if (name.startsWith ("LED_"))
        frames = PanelGeometry::ledStripFrames;
    if (frames == 1)
        return image;

    const auto frameHeight = image.getHeight() / frames;
    // These are the first, middle and last frames: with 91 frames they are 0, 45 and 90, the
    // start, centre and end of a knob's sweep.
    const int samples[] = { 0, frames / 2, frames - 1 };
    // Three frames with 4-pixel gaps: a 37-pixel strip gives a row 37 * 3 + 8 = 119 pixels wide,
    // with frames at x 0, 41 and 82; the cleared ARGB row lets the checks show through.
    juce::Image row (juce::Image::ARGB, image.getWidth() * 3 + 8, frameHeight, true);
    juce::Graphics g (row);
    for (int index = 0; index < 3; ++index)
        g.drawImage (image, index * (image.getWidth() + 4), 0, image.getWidth(), frameHeight,
                     0, samples[index] * frameHeight, image.getWidth(), frameHeight);
    return row;
}

void paintCell (juce::Graphics& g, juce::Rectangle<int> cell, const juce::String& name, const juce::Image& image, const ArtTypeface& typeface)
{
    auto frames = 1;
    const auto sample = sampleOf (name, image, frames);

    g.setColour (juce::Colour (0xff303030));
    g.fillRect (cell);
    auto caption = cell.removeFromTop (captionHeight).reduced (6, 2);
    g.setColour (juce::Colours::white);
    g.setFont (typeface.font (13.0f));
    g.drawText (name, caption.removeFromTop (14), juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (0xffb0b0b0));
    g.setFont (typeface.font (11.0f));
    g.drawText (juce::String (image.getWidth()) + " x " + juce::String (image.getHeight() / frames)
                    + (frames > 1 ? " x " + juce::String (frames) + " frames" : juce::String()) + (image.hasAlphaChannel() ? ", alpha" : ""),
                caption, juce::Justification::centredLeft, true);

    // A grid cell leaves a 282 x 162 picture area: 294 x 204 after the 3-pixel inset, minus the
    // caption, minus 6 on each side.
    const auto area = cell.reduced (6);
    paintChecks (g, area);

    // Small images are enlarged so that their pixels can be seen; large ones are shrunk.
    const auto fit = juce::jmin ((float) area.getWidth() / (float) sample.getWidth(), (float) area.getHeight() / (float) sample.getHeight());
    // Enlargement uses a whole factor of at most 6 so pixels stay square: a 119 x 37 sample fits
    // 2.37 times and is drawn at 2x. Shrinking uses the exact fit.
    const auto scale = fit >= 1.0f ? juce::jmin (std::floor (fit), 6.0f) : fit;
    const auto shown = juce::Rectangle<float> ((float) sample.getWidth() * scale, (float) sample.getHeight() * scale).withCentre (area.toFloat().getCentre());
    g.setImageResamplingQuality (scale >= 1.0f ? juce::Graphics::lowResamplingQuality : juce::Graphics::highResamplingQuality);
    g.drawImage (sample, shown);
}

//==============================================================================
// Layout pictures.

juce::Colour colourOfKind (int kind)
{
    // Kinds without a colour of their own are outlined in red.
    switch (kind)
    {
        case (int) LayoutKind::placement: return juce::Colour (0xff40e0ff);
        case (int) LayoutKind::image:     return juce::Colour (0xffffe040);
        case (int) LayoutKind::label:     return juce::Colour (0xff80ff80);
        case (int) LayoutKind::comboBox:  return juce::Colour (0xffff80ff);
        case (int) LayoutKind::group:     return juce::Colour (0xffffa040);
        default:                          return juce::Colour (0xffff5050);
    }
}

// Reads the entry's payload; the image it shows, if any, comes back in imageName.
bool skipPayload (ComponentLayoutReader& reader, int kind, juce::String& imageName)
{
    // Each case consumes the payload of its kind, so the reader ends at the next header; kinds
    // without a case consume nothing and succeed. Only image-button and image entries name an
    // image.
    switch (kind)
    {
        case 0:  { TextButtonPayload p;   return reader.readLayoutRecord (p); }
        case 1:  { ToggleButtonPayload p; return reader.readLayoutRecord (p); }
        case 2:  { SliderPayload p;       return reader.readLayoutRecord (p); }
        case 3:  { LabelPayload p;        return reader.readLayoutRecord (p); }
        case 4:  { TextEditorPayload p;   return reader.readLayoutRecord (p); }
        case 5:  { ComboBoxPayload p;     return reader.readLayoutRecord (p); }
        case 6:  { GroupPayload p;        return reader.readLayoutRecord (p); }
        case 7:  { SubLayoutPayload p;    return reader.readLayoutRecord (p); }
        case 8:  { HyperlinkPayload p;    return reader.readLayoutRecord (p); }
        case 9:  { ViewportPayload p;     return reader.readLayoutRecord (p); }
        case 10: { TabbedPayload p;       return reader.readLayoutRecord (p); }
        case 11: { TreePayload p;         return reader.readLayoutRecord (p); }
        case 13: { ImageButtonPayload p;  const auto ok = reader.readLayoutRecord (p); imageName = p.imageNormal; return ok; }
        case 15: { KeyboardPayload p;     return reader.readLayoutRecord (p); }
        case 16: { ImagePayload p;        const auto ok = reader.readLayoutRecord (p); imageName = p.imageName; return ok; }
        default: return true;
    }
}

// Decodes the PNG again on every call; the name matches ignoring case, and an unknown name gives a
// null image.
juce::Image findImage (const ResourceList& resources, const juce::String& name)
{
    const auto* resource = resources.find ("IMAGE", name);
    return resource != nullptr ? juce::ImageFileFormat::loadFrom (resource->bytes.getData(), resource->bytes.getSize()) : juce::Image();
}

} // namespace

juce::Image paintContactSheet (const ResourceList& resources, const ArtTypeface& typeface)
{
    const auto images = resources.decodeImages();
    // Rounds up: 13 images make (13 + 5) / 6 = 3 rows, an 1800 x 630 sheet.
    const auto rows = ((int) images.size() + columns - 1) / columns;
    juce::Image sheet (juce::Image::RGB, columns * cellWidth, rows * cellHeight, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff181818));

    for (int index = 0; index < (int) images.size(); ++index)
    {
        const auto cell = juce::Rectangle<int> ((index % columns) * cellWidth, (index / columns) * cellHeight, cellWidth, cellHeight).reduced (3);
        paintCell (g, cell, images[(size_t) index].first, images[(size_t) index].second, typeface);
    }
    return sheet;
}

juce::Image paintLayout (const Resource& record, const ResourceList& resources, const ArtTypeface& typeface)
{
    // Layout units are drawn at twice their size, so a 400 x 300 record gives an 800 x 600 picture
    // and the 5-unit label font is 10 pixels high.
    constexpr int scale = 2;
    ComponentLayoutReader reader (record.bytes.getData(), record.bytes.getSize());
    int width = 0, height = 0;
    if (! reader.readSize (width, height))
        return {};

    juce::Image picture (juce::Image::RGB, width * scale, height * scale, true);
    juce::Graphics g (picture);
    g.fillAll (juce::Colour (0xffc4c4c4));
    g.addTransform (juce::AffineTransform::scale ((float) scale));

    struct Box { juce::Rectangle<int> area; juce::String name; int kind; };
    std::vector<Box> boxes;
    while (! reader.isExhausted())
    {
        LayoutEntryHeader header;
        juce::String imageName;
        // The first unreadable header or payload ends the walk; everything read before it is still
        // drawn.
        if (! reader.readLayoutEntryHeader (header) || ! skipPayload (reader, header.kind, imageName))
            break;

        const auto& place = header.place;
        const juce::Rectangle<int> area (place.x, place.y, place.width, place.height);
        if (imageName.isNotEmpty())
            g.drawImage (findImage (resources, imageName), area.toFloat(), juce::RectanglePlacement::centred);
        // Outlines wait until all images are drawn, so no later image can cover them.
        boxes.push_back ({ area, place.name, header.kind });
    }

    // Boxes over everything, each labelled with its name in its top-left corner.
    g.setFont (typeface.font (5.0f));
    for (const auto& box : boxes)
    {
        g.setColour (colourOfKind (box.kind).withAlpha (0.9f));
        g.drawRect (box.area.toFloat(), 0.5f);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        // The label strip is 6 units tall at the box's top and at least 24 wide, so narrow boxes
        // still get room for a name.
        const auto text = box.area.toFloat().withHeight (6.0f).withWidth (juce::jmax (24.0f, (float) box.area.getWidth()));
        // The dark backing ends 2 units past the name, or at the strip's end if the name is
        // longer.
        g.fillRect (text.withWidth (juce::jmin (text.getWidth(), g.getCurrentFont().getStringWidthFloat (box.name) + 2.0f)));
        g.setColour (colourOfKind (box.kind));
        g.drawText (box.name, text.translated (1.0f, 0.0f), juce::Justification::topLeft, true);
    }
    return picture;
}

} // namespace Zarn::Resgen::ReviewPictures
