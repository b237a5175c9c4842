// Fuzzes the layout loader: the bytes are a COMPONENT record applied to a fresh parent
// (see FuzzInput.h). Whatever the record holds, loading must end, stay inside its bytes
// and free everything the record created together with the parent.

#include "FuzzInput.h"

#include "gui/layout/ComponentLayoutWriter.h"
#include "gui/layout/LayoutContainer.h"
#include "gui/resources/ResourceTable.h"
#include "gui/resources/SharedResourceManager.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <cstddef>
#include <cstdint>

// libFuzzer's entry point.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size);

namespace
{
using namespace Quellmark::Resources;

// What every input finds: JUCE's GUI set up once, the page record and the picture. Never
// destroyed, as libFuzzer may leave through exit() at any time; it stays reachable.
struct LayoutRig
{
    LayoutRig()
        : page (makePage()), picture (makePicture())
    {
    }

    static juce::MemoryBlock makePage()
    {
        ComponentLayoutWriter writer (120, 80);
        writer.add ({ "PageLabel", 2, 2, 100, 20 }, LabelPayload {});
        writer.add ({ "PageButton", 2, 24, 60, 20 }, TextButtonPayload {});
        writer.add ({ "PageImage", 64, 24, 40, 40 }, ImagePayload { ZarnFuzz::layoutImageName });
        writer.add ({ "PageSpot", 0, 70, 10, 10 });
        return writer.getRecord();
    }

    static juce::MemoryBlock makePicture()
    {
        juce::Image image (juce::Image::ARGB, 8, 4, true);
        image.clear (image.getBounds(), juce::Colours::orange);
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream (image, png);
        return png.getMemoryBlock();
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::MidiKeyboardState keyboardState;
    const juce::MemoryBlock page, picture;
};

LayoutRig& getRig()
{
    static auto* const rig = new LayoutRig();
    return *rig;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& rig = getRig();
    const ResourceTableEntry entries[] = {
        { "COMPONENT", ZarnFuzz::layoutInputName, data, size },
        { "COMPONENT", ZarnFuzz::layoutPageName, rig.page.getData(), rig.page.getSize() },
        { "IMAGE", ZarnFuzz::layoutImageName, rig.picture.getData(), rig.picture.getSize() },
    };
    const ResourceTable table (entries);
    const ResourceProvider::ScopedOverride inUse (table);

    // A fresh manager per input, so the image cache does not grow over the run.
    SharedResourceManager resources;
    LayoutContainer parent;

    auto* keyboard = new juce::MidiKeyboardComponent (rig.keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard);
    keyboard->setName (ZarnFuzz::layoutKeyboardName);
    parent.addAndMakeVisible (keyboard);
    auto* slider = new juce::Slider();
    slider->setName (ZarnFuzz::layoutSliderName);
    parent.addAndMakeVisible (slider);

    resources->loadComponentLayout (&parent, ZarnFuzz::layoutInputName);
    return 0;
}
