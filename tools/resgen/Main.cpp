// resgen: the editor's resources.
//
//   resgen <typeface.bin> <output folder> [<review folder>]
//       draws every image, writes the layout records and the product's resource table
//       <output folder>/ZarnResources.cpp with them and the typeface; copies of the
//       resources go to <output folder>/resources/ for inspection, and the review folder
//       gets contact-sheet.png and layout-<record>.png.
//
//   resgen --icon <typeface.bin> <icon.png>
//       draws the program's icon for desktop menus (installed with the program).
//
//   resgen --typeface <outline font> <typeface.bin>
//       remakes the committed typeface from a font file (TeX Gyre Heros Bold). An explicit
//       step: the build only reads the committed file.

#include "ArtCatalogue.h"
#include "IconPainter.h"
#include "LayoutRecords.h"
#include "PanelPreview.h"
#include "ReviewPictures.h"
#include "SourceWriter.h"
#include "TypefaceMaker.h"

#include <iostream>

namespace
{

using namespace Zarn::Resgen;

// Writes the message to standard error with the tool's prefix and returns exit status 1, so
// callers can end with `return fail (...)`; the usage error in main returns 2 instead.
int fail (const juce::String& message)
{
    std::cerr << "resgen: " << message << std::endl;
    return 1;
}

// Returns true without touching the file when it already holds exactly these bytes, so an
// unchanged output keeps its modification time. Otherwise it creates the parent folder and
// replaces the file, and fails if either step fails.
bool writeIfChanged (const juce::File& file, const void* data, size_t size)
{
    juce::MemoryBlock existing;
    if (file.existsAsFile() && file.loadFileAsData (existing) && existing.matches (data, size))
        return true;
    return file.getParentDirectory().createDirectory() && file.replaceWithData (data, size);
}

// Encodes into memory first so that writeIfChanged can compare the encoded bytes with those
// already on disk.
bool writePng (const juce::File& file, const juce::Image& image)
{
    juce::MemoryOutputStream png;
    return juce::PNGImageFormat().writeImageToStream (image, png) && writeIfChanged (file, png.getData(), png.getDataSize());
}

// TypefaceMaker::make signals failure with an empty block and fills in the error text. The glyph
// count printed is the length of the character set, not a count read back from the written file.
int makeTypeface (const juce::File& fontFile, const juce::File& output)
{
    juce::String error;
    const auto typeface = TypefaceMaker::make (fontFile, error);
    if (typeface.isEmpty())
        return fail (error);
    if (! writeIfChanged (output, typeface.getData(), typeface.getSize()))
        return fail ("cannot write " + output.getFullPathName());

    std::cout << "resgen: " << TypefaceMaker::getCharacterSet().length() << " glyphs, " << typeface.getSize()
              << " bytes in " << output.getFullPathName() << std::endl;
    return 0;
}

int makeProgramIcon (const juce::File& typefaceFile, const juce::File& output)
{
    const ArtTypeface typeface (typefaceFile);
    if (! typeface.isValid())
        return fail ("cannot read the typeface " + typefaceFile.getFullPathName());
    if (! writePng (output, IconPainter (typeface).paintProgramIcon()))
        return fail ("cannot write " + output.getFullPathName());
    return 0;
}

// The second argument names each record. writeReviewPictures finds the records again by their
// "COMPONENT" type to paint one layout picture each.
void addRecords (ResourceList& resources)
{
    resources.add ("COMPONENT", "MainControlPanel", LayoutRecords::writeMainControlPanel());
    resources.add ("COMPONENT", "OptionsDialog", LayoutRecords::writeOptionsDialog());
    resources.add ("COMPONENT", "MiscOptions", LayoutRecords::writeMiscOptions());
    resources.add ("COMPONENT", "MIDIOptions", LayoutRecords::writeMidiOptions());
}

// Sums as int64, so many large resources cannot overflow an int. A type with no resources gives 0.
juce::int64 totalBytes (const ResourceList& resources, const juce::String& type)
{
    juce::int64 total = 0;
    for (const auto& resource : resources.getResources())
        if (resource.type == type)
            total += (juce::int64) resource.bytes.getSize();
    return total;
}

int countOf (const ResourceList& resources, const juce::String& type)
{
    int count = 0;
    for (const auto& resource : resources.getResources())
        count += resource.type == type ? 1 : 0;
    return count;
}

// The contact sheet and panel preview are joined with a short-circuiting &&, so a failed contact
// sheet skips the preview. In the loop writePng is evaluated before `&& ok`, so every layout
// picture is still attempted after an earlier failure, and the result is false if any write
// failed.
bool writeReviewPictures (const ResourceList& resources, const ArtTypeface& typeface, const juce::File& folder)
{
    auto ok = writePng (folder.getChildFile ("contact-sheet.png"), ReviewPictures::paintContactSheet (resources, typeface))
           && writePng (folder.getChildFile ("panel-preview.png"), paintPanelPreview (resources, typeface));
    for (const auto& resource : resources.getResources())
        if (resource.type == "COMPONENT")
            ok = writePng (folder.getChildFile ("layout-" + resource.getTableName() + ".png"),
                           ReviewPictures::paintLayout (resource, resources, typeface)) && ok;
    return ok;
}

// The order is fixed. The typeface is checked first, because the images are drawn with it. Images,
// records and the typeface bytes are then added, each resource is copied under resources/, and the
// table source is written last. The first failed write stops the run.
int generate (const juce::File& typefaceFile, const juce::File& outputFolder, const juce::File& reviewFolder)
{
    const auto started = juce::Time::getMillisecondCounterHiRes();
    const ArtTypeface typeface (typefaceFile);
    if (! typeface.isValid())
        return fail ("cannot read the typeface " + typefaceFile.getFullPathName());

    ResourceList resources;
    addAllImages (resources, typeface);
    addRecords (resources);
    juce::MemoryBlock typefaceBytes;
    typefaceFile.loadFileAsData (typefaceBytes);
    resources.add ("BINARY", "HelveticaNeue", typefaceBytes);

    for (const auto& resource : resources.getResources())
        if (! writeIfChanged (outputFolder.getChildFile ("resources").getChildFile (resource.getFileName()),
                              resource.bytes.getData(), resource.bytes.getSize()))
            return fail ("cannot write into " + outputFolder.getFullPathName());

    const auto source = writeResourceTableSource (resources);
    if (! writeIfChanged (outputFolder.getChildFile ("ZarnResources.cpp"), source.toRawUTF8(), source.getNumBytesAsUTF8()))
        return fail ("cannot write " + outputFolder.getChildFile ("ZarnResources.cpp").getFullPathName());
    // The timestamp is taken after the table source is written, so the printed generation time
    // leaves out the review pictures, which are timed separately.
    const auto generated = juce::Time::getMillisecondCounterHiRes();

    // A default juce::File is what main passes when no review folder was given, and it skips the
    // pictures.
    if (reviewFolder != juce::File() && ! writeReviewPictures (resources, typeface, reviewFolder))
        return fail ("cannot write the review pictures into " + reviewFolder.getFullPathName());

    std::cout << "resgen: " << countOf (resources, "IMAGE") << " images, " << totalBytes (resources, "IMAGE") << " bytes; "
              << countOf (resources, "COMPONENT") << " layout records, " << totalBytes (resources, "COMPONENT") << " bytes; typeface "
              << typefaceBytes.getSize() << " bytes; generated in " << juce::String ((generated - started) / 1000.0, 2) << " s, review pictures in "
              << juce::String ((juce::Time::getMillisecondCounterHiRes() - generated) / 1000.0, 2) << " s" << std::endl;
    return 0;
}

// Decodes the argument as UTF-8 and resolves a relative path against the working directory.
// getChildFile returns an absolute path as it stands.
juce::File fileFromArgument (const char* argument)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (juce::CharPointer_UTF8 (argument)));
}

} // namespace

// The option forms are tested before the general three- or four-argument case. Otherwise `resgen
// --icon a b` (argc 4) would be taken as generate with a typeface file named "--icon".
int main (int argc, char* argv[])
{
    if (argc == 4 && juce::String (argv[1]) == "--typeface")
        return makeTypeface (fileFromArgument (argv[2]), fileFromArgument (argv[3]));

    if (argc == 4 && juce::String (argv[1]) == "--icon")
        return makeProgramIcon (fileFromArgument (argv[2]), fileFromArgument (argv[3]));

    if (argc == 3 || argc == 4)
        return generate (fileFromArgument (argv[1]), fileFromArgument (argv[2]), argc == 4 ? fileFromArgument (argv[3]) : juce::File());

    std::cerr << "usage: resgen <typeface.bin> <output folder> [<review folder>]\n"
                 "       resgen --icon <typeface.bin> <icon.png>\n"
                 "       resgen --typeface <outline font> <typeface.bin>" << std::endl;
    return 2;
}
