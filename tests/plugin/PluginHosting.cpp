/*
 * Loads the built Zarn plug-in through JUCE's VST3 and LV2 hosting classes, and gives the plug-in
 * host tests their audio measurements and their way into saved state. One hosting format object
 * and one found description per format are cached in file-level maps. findZarn fills them on first
 * use, createZarn goes through findZarn, and releaseHostingFormats empties both. The state helpers
 * unwrap a host's saved state down to the engine's XML document and wrap an edited one back.
 * closeEngineState needs the EngineBlobPlace that openEngineState filled.
 */
#include "PluginHosting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace PluginHosting
{

namespace
{
std::map<Format, std::unique_ptr<juce::AudioPluginFormat>> hostingFormats;
// These are copies of what findZarn found; std::map keeps element addresses stable, so the
// pointers it returns hold until releaseHostingFormats.
std::map<Format, juce::PluginDescription> zarnDescriptions;

juce::AudioPluginFormat& getHostingFormat (Format format)
{
    // operator[] inserts a null slot for a format not seen yet, which the check below fills.
    auto& slot = hostingFormats[format];

    if (slot == nullptr)
    {
        // Any format other than vst3 gets the LV2 host.
        if (format == Format::vst3)
            slot = std::make_unique<juce::VST3PluginFormat>();
        else
            slot = std::make_unique<juce::LV2PluginFormat>();
    }

    return *slot;
}

// lilv keeps the first bundle it meets for a URI and JUCE searches the standard folders
// first, so an installed copy would silently be tested in place of the build.
juce::StringArray findInstalledCopies (juce::AudioPluginFormat& format, const juce::String& uri)
{
    juce::StringArray copies;
    const auto folders = format.getDefaultLocationsToSearch();

    // Only each search folder's direct children are looked at. A bundle counts when its manifest
    // names the URI in angle brackets, as Turtle writes a full URI.
    for (int i = 0; i < folders.getNumPaths(); ++i)
        for (const auto& bundle : folders[i].findChildFiles (juce::File::findDirectories, false, "*.lv2"))
            if (bundle.getChildFile ("manifest.ttl").loadFileAsString().contains ("<" + uri + ">"))
                copies.add (bundle.getFullPathName());

    return copies;
}
} // namespace

void PrintTo (const FormatRow& row, std::ostream* os)
{
    *os << row.name;
}

juce::String readPluginUri (const juce::File& bundle)
{
    const auto manifest = bundle.getChildFile ("manifest.ttl").loadFileAsString();
    // For a manifest reading `<X> a lv2:Plugin`, the text up to that phrase ends in `<X> `. The
    // part after its last '<' and before the next '>' is X.
    const auto subject = manifest.upToFirstOccurrenceOf ("a lv2:Plugin", false, false);
    return subject.fromLastOccurrenceOf ("<", false, false).upToFirstOccurrenceOf (">", false, false);
}

juce::File lv2BundleUnderTest()
{
    const juce::File built (ZARN_LV2_BUNDLE);
    const auto* searchPath = std::getenv ("LV2_PATH");

    // An unset or empty LV2_PATH means the build tree's bundle is tested.
    if (searchPath == nullptr || *searchPath == 0)
        return built;

    const auto uri = readPluginUri (built);

    // Folders are split at colons, and relative ones are taken from the current working directory.
    // The first bundle whose manifest declares the build's URI wins.
    for (const auto& folder : juce::StringArray::fromTokens (searchPath, ":", ""))
        for (const auto& bundle : juce::File::getCurrentWorkingDirectory().getChildFile (folder)
                                      .findChildFiles (juce::File::findDirectories, false, "*.lv2"))
            if (readPluginUri (bundle) == uri)
                return bundle;

    // An invalid File comes back, whose empty URI then fails findZarn's URI check as well.
    ADD_FAILURE() << "no bundle of " << uri << " in LV2_PATH " << searchPath;
    return {};
}

const juce::PluginDescription* findZarn (Format format)
{
    // Later calls return the cached description without scanning again.
    if (const auto known = zarnDescriptions.find (format); known != zarnDescriptions.end())
        return &known->second;

    auto& hostingFormat = getHostingFormat (format);
    juce::OwnedArray<juce::PluginDescription> found;

    if (format == Format::vst3)
    {
        // For VST3 the bundle path itself is the identifier scanned.
        hostingFormat.findAllTypesForFile (found, ZARN_VST3_BUNDLE);
    }
    else
    {
        const auto bundle = lv2BundleUnderTest();
        const auto uri = readPluginUri (bundle);
        // These checks are non-fatal, so the lookup goes on and the count check below still
        // reports.
        EXPECT_TRUE (uri.startsWith ("https://")) << "no plug-in URI in " << bundle.getFullPathName();

        const auto copies = findInstalledCopies (hostingFormat, uri);
        EXPECT_TRUE (copies.isEmpty()) << "installed copies hide the build: " << copies.joinIntoString (", ");

        // Scanning the bundle's parent folder loads it into the format's lilv world, where the URI
        // below is then looked up.
        hostingFormat.searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()),
                                             false, false);
        hostingFormat.findAllTypesForFile (found, uri);
    }

    // Anything but exactly one description is a failure and yields null.
    if (found.size() != 1)
    {
        ADD_FAILURE() << "expected one plug-in in the bundle, found " << found.size();
        return nullptr;
    }

    // Callers point at the copy stored in the map, since the OwnedArray entry is freed on return.
    return &(zarnDescriptions[format] = *found.getFirst());
}

std::unique_ptr<juce::AudioPluginInstance> createZarn (Format format, double sampleRate, int blockSize)
{
    const auto* description = findZarn (format);

    if (description == nullptr)
        return {};

    juce::String error;
    // The error text explains a null instance in the expectation below; the caller still gets the
    // null.
    auto instance = getHostingFormat (format).createInstanceFromDescription (*description, sampleRate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

void releaseHostingFormats()
{
    // Descriptions go too, so a later findZarn scans again with a fresh format object.
    zarnDescriptions.clear();
    hostingFormats.clear();
}

//==============================================================================
double rms (const juce::AudioBuffer<float>& audio, int channel)
{
    // The sum is kept in double; an empty buffer gives 0 rather than a division by zero.
    double sum = 0.0;

    for (int i = 0; i < audio.getNumSamples(); ++i)
        sum += (double) audio.getSample (channel, i) * audio.getSample (channel, i);

    return audio.getNumSamples() > 0 ? std::sqrt (sum / audio.getNumSamples()) : 0.0;
}

int firstNonFinite (const juce::AudioBuffer<float>& audio)
{
    // The result is a sample index, not a channel. Channels are searched in order, so a NaN at
    // index 5 of channel 1 is reported only when channel 0 has none.
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (! std::isfinite (audio.getSample (c, i)))
                return i;

    return -1;
}

Difference difference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    Difference result;
    double sum = 0.0;
    int count = 0;

    // Only overlapping channels and samples are compared, and count grows once per compared pair.
    // Two channels of 100 samples against one channel of 50 give count 50.
    for (int c = 0; c < std::min (a.getNumChannels(), b.getNumChannels()); ++c)
        for (int i = 0; i < std::min (a.getNumSamples(), b.getNumSamples()); ++i, ++count)
        {
            const double d = (double) a.getSample (c, i) - b.getSample (c, i);
            result.maximum = std::max (result.maximum, std::abs (d));
            sum += d * d;
        }

    result.rms = count > 0 ? std::sqrt (sum / count) : 0.0;
    return result;
}

//==============================================================================
size_t engineBlobSize (const juce::MemoryBlock& data)
{
    // engineBlobSize reads the layout that closeEngineState and engineBlobOf write: a four-byte
    // header value, the text length as a little-endian 32-bit integer at offset 4, the text from
    // offset 8, then a closing 0. Fewer than 9 bytes cannot hold even empty text.
    if (data.getSize() < 9)
        return 0;

    const auto textSize = (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (data.getData()) + 4);
    // A text of 100 bytes gives 109. A length claiming more than the data holds gives 0.
    return 9 + textSize <= data.getSize() ? 9 + textSize : 0;
}

juce::String findWrapperState (Format format, const juce::MemoryBlock& hostState, EngineBlobPlace& place)
{
    if (format == Format::vst3)
    {
        // The parsed document is kept in place so closeEngineState can rebuild it. No document, or
        // no IComponent child, gives empty text.
        place.vst3State = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        const auto* component = place.vst3State != nullptr ? place.vst3State->getChildByName ("IComponent") : nullptr;
        return component != nullptr ? component->getAllSubText().trim() : juce::String();
    }

    const auto text = hostState.toString();
    // The wrapper's string is the first quoted text after the StateString property name.
    const auto property = text.indexOf ("StateString>");
    const auto open = property < 0 ? -1 : text.indexOfChar (property, '"');
    const auto close = open < 0 ? -1 : text.indexOfChar (open + 1, '"');
    if (close < 0)
        return {};

    // before ends with the opening quote and after starts with the closing one, so
    // closeEngineState only puts new text between them.
    place.before = text.substring (0, open + 1);
    place.after = text.substring (close);
    return text.substring (open + 1, close);
}

std::unique_ptr<juce::XmlElement> openEngineState (Format format, const juce::MemoryBlock& hostState, EngineBlobPlace& place)
{
    juce::MemoryBlock data;
    // An empty or malformed text fails here, or yields data too short for a blob below.
    if (! data.fromBase64Encoding (findWrapperState (format, hostState, place)))
        return {};

    const auto blobSize = engineBlobSize (data);
    if (blobSize == 0)
        return {};

    // For VST3 the trailer is the wrapper's private data after the blob, kept byte for byte for
    // closeEngineState.
    place.trailer = juce::MemoryBlock (static_cast<const char*> (data.getData()) + blobSize, data.getSize() - blobSize);
    // The text starts at offset 8 and is blobSize - 9 bytes long, which leaves out the closing 0.
    return juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (data.getData()) + 8, (int) blobSize - 9));
}

juce::MemoryBlock closeEngineState (const EngineBlobPlace& place, const juce::XmlElement& engineState)
{
    const auto text = engineState.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    juce::MemoryOutputStream data;
    data.writeInt ((int) 0x21324356);
    data.writeInt ((int) text.getNumBytesAsUTF8());
    data.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    data.writeByte (0);
    data.write (place.trailer.getData(), place.trailer.getSize());
    const auto base64 = data.getMemoryBlock().toBase64Encoding();

    juce::MemoryBlock hostState;
    // A non-null vst3State is what marks a VST3 place, so place must come from a successful
    // openEngineState. That call succeeds only when IComponent existed, which the dereference
    // below relies on.
    if (place.vst3State != nullptr)
    {
        // The copy is edited because place is const and may be closed more than once.
        juce::XmlElement state (*place.vst3State);
        auto* component = state.getChildByName ("IComponent");
        component->deleteAllTextElements();
        component->addTextElement (base64);
        juce::AudioProcessor::copyXmlToBinary (state, hostState);
    }
    else
    {
        const auto turtle = place.before + base64 + place.after;
        hostState.append (turtle.toRawUTF8(), turtle.getNumBytesAsUTF8());
    }
    return hostState;
}

juce::MemoryBlock engineBlobOf (const juce::XmlElement& xml)
{
    // engineBlobOf writes the same layout as closeEngineState, with no trailer.
    const auto text = xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    juce::MemoryOutputStream data;
    data.writeInt ((int) 0x21324356);
    data.writeInt ((int) text.getNumBytesAsUTF8());
    data.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    data.writeByte (0);
    return data.getMemoryBlock();
}

} // namespace PluginHosting
