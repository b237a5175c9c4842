#pragma once

// A modal message panel laid over a parent component (normally the editor), not a window of
// its own: a title, a multi-line message, an optional background image and up to three
// numbered buttons. A translucent Shadower covers the whole parent behind it, so nothing
// under it can be used while it is up.
//
// Life: make it with new, set it up, then showModal makes it modal; it is deleted when its
// modal state ends, after its callback, also when its parent was deleted under it. The
// result is the number of the pressed button (1..3), 0 for a click on the box while no
// numbered button is visible (or when the parent went), or -1 when there was no parent to
// show it over (the box is then deleted at once). A box owns all its children: its
// buttons and whatever a caller adds to it.
//
// Message thread only; modal loops are off, so showModal returns at once.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Quellmark::GUI
{

class MessageBox : public juce::Component,
                   public juce::Button::Listener
{
public:
    enum ColourIds
    {
        backgroundColourId = 1000, // the box without a background image
        textColourId = 1001,       // title and message
        shadowColourId = 1002      // the veil over the parent
    };

    // Fills its parent with the box's shadow colour.
    class Shadower : public juce::Component
    {
    public:
        Shadower();
        void paint (juce::Graphics& g) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Shadower)
    };

    static constexpr int defaultWidth = 606, defaultHeight = 330;

    MessageBox();
    ~MessageBox() override;

    void setTitle (const juce::String& text);
    void setMessage (const juce::String& text);
    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }

    // Keeps the image and takes its size (0 x 0 for a null image); the position stays.
    void setBackgroundImage (const juce::Image& image);

    // The button "Button <number>", made by createButton on first use. Empty text hides it.
    void setButton (int number, const juce::String& text);

    // The direct child of that name when it is a button.
    juce::Button* findChildButton (const juce::String& name) const;

    // Shows the box centred over parent (over its content when parent is a window that has
    // one) and makes it modal; callback, when given, is told the result and deleted after.
    // Called again while the box is modal, it only moves the box and its shadow to the
    // parent's centre (a callback given then is told the result as well).
    void showModal (juce::Component* parent, juce::ModalComponentManager::Callback* callback);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void buttonClicked (juce::Button* button) override;

protected:
    // A new button for that number; the box names it, listens to it and owns it.
    virtual std::unique_ptr<juce::Button> createButton (int number);

    juce::Rectangle<int> titleArea { 231, 63, 240, 30 };
    juce::Point<int> messageOrigin { 231, 110 }; // x and the first baseline
    int messageWidth = 280;
    juce::Font titleFont, messageFont;

private:
    juce::Image backgroundImage;
    juce::String title, message;
    std::unique_ptr<Shadower> shadower;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageBox)
};

} // namespace Quellmark::GUI
