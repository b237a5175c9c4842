#include "gui/dialogs/MessageBox.h"

namespace Quellmark::GUI
{

namespace
{

const juce::String buttonNamePrefix ("Button ");

juce::String buttonName (int number)
{
    return buttonNamePrefix + juce::String (number);
}

bool isVisibleNumberedButton (const juce::Component& child)
{
    return dynamic_cast<const juce::Button*> (&child) != nullptr && child.isVisible()
           && child.getName().startsWith (buttonNamePrefix);
}

// Where a window keeps what it shows; other parents take the box themselves.
juce::Component& placeFor (juce::Component& parent)
{
    if (auto* window = dynamic_cast<juce::ResizableWindow*> (&parent))
        if (auto* content = window->getContentComponent())
            return *content;
    return parent;
}

// Deletes the box once its modal state has ended and its callback has heard the result.
// JUCE's modal manager leaves a box alone when the box's parent is deleted under it, since
// it expects the parent to delete its children; a plain parent only lets them go.
struct BoxDeleter : juce::ModalComponentManager::Callback
{
    explicit BoxDeleter (juce::Component& boxToDelete) : box (&boxToDelete) {}
    void modalStateFinished (int) override { delete box.getComponent(); }

    juce::Component::SafePointer<juce::Component> box;
};

} // namespace

//==============================================================================
MessageBox::Shadower::Shadower() = default;

void MessageBox::Shadower::paint (juce::Graphics& g)
{
    g.fillAll (findColour (shadowColourId));
}

//==============================================================================
MessageBox::MessageBox()
    : titleFont (19.0f, juce::Font::underlined),
      messageFont (15.0f, juce::Font::plain)
{
    setColour (backgroundColourId, juce::Colour (0xff5f6062));
    setColour (textColourId, juce::Colour (0xffffffff));
    setColour (shadowColourId, juce::Colour (0x80000000));
    setSize (defaultWidth, defaultHeight);
}

MessageBox::~MessageBox()
{
    deleteAllChildren();
    shadower = nullptr; // leaves the parent before the box does
}

void MessageBox::setTitle (const juce::String& text)
{
    title = text;
    repaint();
}

void MessageBox::setMessage (const juce::String& text)
{
    message = text;
    repaint();
}

void MessageBox::setBackgroundImage (const juce::Image& image)
{
    backgroundImage = image;
    setSize (image.getWidth(), image.getHeight());
    repaint();
}

void MessageBox::setButton (int number, const juce::String& text)
{
    const auto name = buttonName (number);
    auto* button = findChildButton (name);

    if (button == nullptr)
    {
        auto created = createButton (number);
        button = created.get();
        button->setName (name);
        button->addListener (this);
        addChildComponent (created.release(), -1);
    }

    button->setVisible (text.isNotEmpty());
    button->setButtonText (text);
}

juce::Button* MessageBox::findChildButton (const juce::String& name) const
{
    for (auto* child : getChildren())
        if (child->getName() == name)
            return dynamic_cast<juce::Button*> (child);
    return nullptr;
}

std::unique_ptr<juce::Button> MessageBox::createButton (int number)
{
    static constexpr int xs[] = { 225, 346, 469 };

    auto button = std::make_unique<juce::TextButton>();
    if (number >= 1 && number <= 3)
        button->setBounds (xs[number - 1], 272, 75, 25);
    else
        button->setBounds (0, 0, 75, 25);
    return button;
}

//==============================================================================
void MessageBox::showModal (juce::Component* parent, juce::ModalComponentManager::Callback* callback)
{
    std::unique_ptr<juce::ModalComponentManager::Callback> ownedCallback (callback);

    if (parent == nullptr)
    {
        // Nothing to show it over: the caller hears so, and neither the box nor its
        // callback are left behind.
        if (ownedCallback != nullptr)
            ownedCallback->modalStateFinished (-1);
        delete this;
        return;
    }

    auto& place = placeFor (*parent);

    shadower = nullptr;
    shadower = std::make_unique<Shadower>();
    shadower->setColour (shadowColourId, findColour (shadowColourId));
    shadower->setBounds (place.getLocalBounds());
    place.addAndMakeVisible (*shadower, -1);

    place.addAndMakeVisible (this, -1);
    toFront (false); // already a child when shown again: above the new shadower all the same
    setTopLeftPosition (place.getWidth() / 2 - getWidth() / 2, place.getHeight() / 2 - getHeight() / 2);

    if (isCurrentlyModal (false))
    {
        if (ownedCallback != nullptr)
            juce::ModalComponentManager::getInstance()->attachCallback (this, ownedCallback.release());
        return;
    }

    // The manager calls the callbacks last attached first: the caller's, then the deleter.
    enterModalState (true, nullptr, false);
    auto& manager = *juce::ModalComponentManager::getInstance();
    manager.attachCallback (this, new BoxDeleter (*this));
    if (ownedCallback != nullptr)
        manager.attachCallback (this, ownedCallback.release());
}

//==============================================================================
void MessageBox::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
        g.drawImageAt (backgroundImage, 0, 0);
    else
        g.fillAll (findColour (backgroundColourId));

    g.setColour (findColour (textColourId));
    g.setFont (titleFont);
    g.drawText (title, titleArea, juce::Justification::topLeft, false);

    g.setFont (messageFont);
    g.drawMultiLineText (message, messageOrigin.x, messageOrigin.y, messageWidth);
}

void MessageBox::mouseDown (const juce::MouseEvent&)
{
    // With buttons to choose from, a click beside them decides nothing.
    for (auto* child : getChildren())
        if (isVisibleNumberedButton (*child))
            return;

    exitModalState (0);
}

void MessageBox::buttonClicked (juce::Button* button)
{
    exitModalState (button->getName().getTrailingIntValue());
}

} // namespace Quellmark::GUI
