/*
 * Gives the message box its look: the background image from the shared resources, underlined title
 * and message fonts from the default menu font, text places measured in the background image's
 * pixels, black text with a half-transparent white shadow. createButton builds each image button
 * from three images (normal, hover, pressed) with white text in a fixed inner area.
 */
#include "gui/dialogs/ZarnMessageBox.h"

#include "gui/buttons/ImageTextButton.h"
#include "gui/resources/SharedResourceManager.h"

ZarnMessageBox::ZarnMessageBox()
{
    const Quellmark::Resources::SharedResourceManager resources;
    setBackgroundImage (resources->getImage ("MessageBackground"));

    const auto font = juce::LookAndFeel::getDefaultLookAndFeel().getPopupMenuFont();
    titleFont = font.withHeight (19.0f).withStyle (juce::Font::underlined);
    messageFont = font.withHeight (15.0f);

    titleArea = { 231, 63, 240, 30 };
    messageOrigin = { 231, 110 };
    messageWidth = 350;

    setColour (textColourId, juce::Colour (0xff000000));
    setColour (shadowColourId, juce::Colour (0x80ffffff));
}

ZarnMessageBox::~ZarnMessageBox() = default;

std::unique_ptr<juce::Button> ZarnMessageBox::createButton (int number)
{
    // The x positions are 128 apart, the buttons' width, so buttons 1 to 3 touch in one row.
    static constexpr int xs[] = { 225, 353, 481 };
    const Quellmark::Resources::SharedResourceManager resources;
    const juce::Colour noOverlay (0x00000000);

    auto button = std::make_unique<Quellmark::GUI::ImageTextButton>();
    button->setImagesAndTextAreas (resources->getImage ("MsgButton"), 1.0f, noOverlay,
                                   resources->getImage ("MsgButtonHover"), 1.0f, noOverlay,
                                   resources->getImage ("MsgButtonPressed"), 1.0f, noOverlay,
                                   0.0f);
    button->setTextArea ({ 6, 3, 118, 28 });
    button->setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffffff));
    button->setColour (juce::TextButton::textColourOffId, juce::Colour (0xffffffff));

    const bool placed = number >= 1 && number <= 3;
    // Button 2 goes to x 353, y 290; any number outside 1..3 goes to 0, 0.
    button->setBounds (placed ? xs[number - 1] : 0, placed ? 290 : 0, 128, 43);
    return button;
}
