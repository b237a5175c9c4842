/*
 * Builds an about box on each call: copies the cached background, draws the version, build,
 * credits and notices into that copy, hands it to a new MessageBox with a light shadow, shows it
 * modal, then adds the two link buttons as the box's children. Since no numbered button is
 * visible, a click on the box beside the links returns 0 and closes it.
 */
#include "gui/dialogs/AboutBox.h"

#include "gui/buttons/ImageURLButton.h"
#include "gui/dialogs/MessageBox.h"
#include "gui/resources/SharedResourceManager.h"

namespace
{

const juce::URL websiteUrl ("https://quellmark.example/zarn");
const juce::URL makerUrl ("https://quellmark.example/");

const char* const credits = "Zarn is designed and built by the Quellmark team.\n"
                            "Sounds, artwork and code: Quellmark.\n\n"
                            "Thank you to everyone who played the early versions.";

// The first line runs on into the link button's label, one space before it.
const char* const infoNote = "Read more about Zarn at\n"
                             "Its voices come from Quellmark's own\n"
                             "analogue-modelling sound engine (ORNA).";

// Its last two lines stop short of the maker's logo button.
const char* const notice = "Zarn is a product of Quellmark.\n"
                           "All rights reserved.\n"
                           "Updates and support online.";

const char* const footer = "This software is provided as is, without warranty of any kind. All other names "
                           "shown belong to their respective owners.";

// The default look-and-feel's popup-menu font at 14.5 with slightly tightened kerning; the texts
// and the website link share it.
juce::Font baseFont()
{
    auto font = juce::LookAndFeel::getDefaultLookAndFeel().getPopupMenuFont().withHeight (14.5f);
    font.setExtraKerningFactor (-0.025f);
    return font;
}

void drawTexts (juce::Image& image, juce::AudioProcessor::WrapperType wrapper)
{
    const Quellmark::Resources::SharedResourceManager resources;
    const auto font = baseFont();
    // Drawing goes into the image's pixels, so the texts become part of the background the box
    // paints; all positions are in image pixels.
    juce::Graphics g (image);
    g.setColour (juce::Colours::black);

    g.setFont (font.withHeight (20.0f).withStyle (juce::Font::underlined));
    g.drawText (getAboutBoxVersionLine(), juce::Rectangle<int> (238, 62, 400, 30), juce::Justification::topLeft, false);

    g.setFont (font);
    g.drawText (getAboutBoxBuildLine (wrapper), juce::Rectangle<int> (25, 247, 189, 20), juce::Justification::centred, false);
    // drawMultiLineText takes the first line's baseline and wraps at 350 pixels.
    g.drawMultiLineText (credits, 238, 103, 350);
    g.drawMultiLineText (infoNote, 238, 190, 350);
    g.drawImageAt (resources->getImage ("LogoORNA"), 543, 180);
    g.drawMultiLineText (notice, 238, 248, 350);

    auto footerFont = font.withHeight (13.5f);
    footerFont.setExtraKerningFactor (-0.03f);
    g.setFont (footerFont);
    g.drawMultiLineText (footer, 65, 308, 520);
}

void addLinks (Quellmark::GUI::MessageBox& box)
{
    const Quellmark::Resources::SharedResourceManager resources;

    auto* website = new juce::HyperlinkButton ("quellmark.example", websiteUrl);
    website->setBounds (354, 175, 96, 20);
    website->setFont (baseFont(), false, juce::Justification::centred);
    website->setColour (juce::HyperlinkButton::textColourId, juce::Colours::black);
    // The box takes ownership: it deletes all its children when it is deleted.
    box.addAndMakeVisible (website, -1);

    auto* maker = new ImageURLButton ("QuellmarkButton", resources->getImage ("LogoQuellmarkAbout"), makerUrl);
    // The ImageURLButton has already taken its image's size, so only the position is set.
    maker->setTopLeftPosition (489, 254);
    box.addAndMakeVisible (maker, -1);
}

} // namespace

juce::String getAboutBoxVersionLine()
{
    // A string literal joined at compile time with the build's version macro.
    return "VERSION " JucePlugin_VersionString;
}

juce::String getAboutBoxBuildLine (juce::AudioProcessor::WrapperType wrapper)
{
    if (wrapper == juce::AudioProcessor::wrapperType_VST3)
        return "(VST3 Plugin, 64 Bit)";
    if (wrapper == juce::AudioProcessor::wrapperType_LV2)
        return "(LV2 Plugin, 64 Bit)";
    return "(64 Bit)";
}

void showAboutBox (juce::Component* parent)
{
    // Asks JUCE which wrapper loaded the code and passes that on.
    showAboutBox (parent, juce::PluginHostType::getPluginLoadedAs());
}

void showAboutBox (juce::Component* parent, juce::AudioProcessor::WrapperType wrapper)
{
    const Quellmark::Resources::SharedResourceManager resources;

    // A copy of its own: the message boxes keep showing the cached image clean.
    auto image = resources->getImage ("MessageBackground").createCopy();
    // A missing background image gets no text drawn on it.
    if (image.isValid())
        drawTexts (image, wrapper);

    // Owned by nothing here: the box deletes itself when its modal state ends.
    auto* box = new Quellmark::GUI::MessageBox();
    box->setBackgroundImage (image);
    // Set before showModal, which copies the box's shadow colour into the Shadower it creates.
    box->setColour (Quellmark::GUI::MessageBox::shadowColourId, juce::Colour (0x80ffffff));
    // No callback, so the result is not used.
    box->showModal (parent, nullptr);
    if (parent != nullptr) // without one the box is gone already
        addLinks (*box);
}
