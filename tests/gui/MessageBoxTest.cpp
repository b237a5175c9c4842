// The modal message box laid over a parent: its buttons, where it goes, how it centres,
// what its callback hears, and the product's skin of it (message-box.png).

#include "gui/lookandfeel/DefaultLookAndFeelHolder.h"
#include "gui/dialogs/MessageBox.h"
#include "gui/resources/SharedResourceManager.h"
#include "gui/dialogs/ZarnMessageBox.h"

#include "NamedRows.h"
#include "ReviewPictures.h"
#include "WidgetProbes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{

using Quellmark::GUI::MessageBox;

// Remembers what it was told, and that it was deleted.
struct RecordingCallback : juce::ModalComponentManager::Callback
{
    // Holds references to the fixture's results vector and flag, so both must outlive every
    // callback, which the fixture destructor ensures by closing all boxes first.
    RecordingCallback (std::vector<int>& resultsToFill, bool& deletedFlag)
        : results (resultsToFill), deleted (deletedFlag)
    {
    }

    // The modal manager owns the callback once it is handed to showModal, so this flag is how the
    // tests see that it was deleted.
    ~RecordingCallback() override { deleted = true; }
    // Each finish appends, so a vector holding one value proves the callback was told exactly
    // once.
    void modalStateFinished (int result) override { results.push_back (result); }

    std::vector<int>& results;
    bool& deleted;
};

// Looks only at direct children, so a shadower inside a window's content is not found when
// searching the window itself.
std::vector<MessageBox::Shadower*> findShadowers (const juce::Component& parent)
{
    std::vector<MessageBox::Shadower*> found;
    for (auto* child : parent.getChildren())
        if (auto* shadower = dynamic_cast<MessageBox::Shadower*> (child))
            found.push_back (shadower);
    return found;
}

struct MessageBoxTest : ::testing::Test
{
    // The destructor body runs before parent, results and callbackDeleted are destroyed, so
    // callbacks still firing here write into live members.
    ~MessageBoxTest() override { closeAllBoxes(); }

    static void closeAllBoxes()
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        // Called after cancelling, as the tests do after every close, so results and deletions
        // settle before the fixture goes.
        dispatchPending();
    }

    // A new box over parent (shown when parent is given) whose callback fills results.
    juce::Component::SafePointer<MessageBox> show (juce::Component* parent, MessageBox* box = new MessageBox())
    {
        // The SafePointer is taken before showing, so it turns null once the box deletes itself;
        // tests compare it with nullptr to prove the box is gone.
        juce::Component::SafePointer<MessageBox> pointer (box);
        // Each show passes a fresh callback that writes into this fixture's results and
        // callbackDeleted flag.
        box->showModal (parent, new RecordingCallback (results, callbackDeleted));
        return pointer;
    }

    juce::Button& button (MessageBox& box, int number)
    {
        // Buttons are found by name, e.g. number 2 gives "Button 2".
        auto* found = box.findChildButton ("Button " + juce::String (number));
        EXPECT_NE (found, nullptr);
        return *found;
    }

    void clickBesideTheButtons (MessageBox& box)
    {
        // The point (5, 5) in the box's own coordinates lies well above the default button row at
        // y 272.
        box.mouseDown (makeMouseEvent (box, { 5.0f, 5.0f }, {}, { 5.0f, 5.0f }, false));
    }

    // Declared first, so the GUI is initialised before parent is built and shut down only after it
    // is destroyed.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::Component parent;
    std::vector<int> results;
    bool callbackDeleted = false;
};

// A button set to empty text is still a child of the box, only hidden; with no visible button, a
// click on the box closes it with 0 and removes the shadower.
TEST_F (MessageBoxTest, AButtonWithEmptyTextStaysHiddenAndAClickThenClosesTheBoxWithZero)
{
    parent.setSize (800, 500);
    auto* box = new MessageBox();
    box->setButton (1, {});
    auto& hidden = button (*box, 1);
    EXPECT_FALSE (hidden.isVisible());
    EXPECT_EQ (hidden.getParentComponent(), box);

    const auto shown = show (&parent, box);
    clickBesideTheButtons (*box);
    dispatchPending();

    EXPECT_EQ (results, std::vector<int> { 0 });
    EXPECT_EQ (shown, nullptr);
    EXPECT_TRUE (findShadowers (parent).empty());
}

// A click off the buttons closes nothing while a visible button can still decide, so the box stays
// modal and no result arrives.
TEST_F (MessageBoxTest, AClickBesideAVisibleButtonDecidesNothing)
{
    parent.setSize (800, 500);
    auto* box = new MessageBox();
    box->setButton (2, "Cancel");
    const auto shown = show (&parent, box);

    clickBesideTheButtons (*box);
    dispatchPending();

    EXPECT_TRUE (results.empty());
    ASSERT_NE (shown, nullptr);
    EXPECT_TRUE (shown->isCurrentlyModal (false));
}

// Setting text again, or hiding with empty text, reuses the same button object and never adds
// children.
TEST_F (MessageBoxTest, SetButtonReusesTheButtonOfThatNumber)
{
    MessageBox box;
    box.setButton (2, "Yes");
    auto* first = &button (box, 2);
    const auto children = box.getNumChildComponents();

    box.setButton (2, "No");
    EXPECT_EQ (&button (box, 2), first);
    EXPECT_EQ (first->getButtonText(), "No");
    EXPECT_TRUE (first->isVisible());

    box.setButton (2, {});
    EXPECT_EQ (&button (box, 2), first);
    EXPECT_FALSE (first->isVisible());
    EXPECT_EQ (box.getNumChildComponents(), children);
}

// Numbers 1 to 3 take fixed slots of 75 by 25 at y 272, with gaps of 46 and 48 pixels; any other
// number sits at 0, 0, and numbers never set have no button.
TEST_F (MessageBoxTest, DefaultButtonsSitInARowAndOthersAtTheOrigin)
{
    MessageBox box;
    for (int number : { 1, 2, 3, 7 })
        box.setButton (number, "B" + juce::String (number));

    EXPECT_EQ (button (box, 1).getBounds(), juce::Rectangle<int> (225, 272, 75, 25));
    EXPECT_EQ (button (box, 2).getBounds(), juce::Rectangle<int> (346, 272, 75, 25));
    EXPECT_EQ (button (box, 3).getBounds(), juce::Rectangle<int> (469, 272, 75, 25));
    EXPECT_EQ (button (box, 7).getBounds(), juce::Rectangle<int> (0, 0, 75, 25));
    EXPECT_EQ (box.findChildButton ("Button 4"), nullptr);
}

// Over a ResizableWindow both box and shadower go into the content component, and the shadower has
// the lower child index, so it paints beneath the box.
TEST_F (MessageBoxTest, OverAWindowTheBoxGoesIntoTheWindowsContent)
{
    juce::ResizableWindow window ("Window", false);
    juce::Component content;
    window.setContentNonOwned (&content, false);
    window.setSize (700, 450);

    const auto box = show (&window);

    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getParentComponent(), &content);
    const auto shadowers = findShadowers (content);
    ASSERT_EQ (shadowers.size(), 1u);
    EXPECT_EQ (shadowers[0]->getBounds(), content.getLocalBounds());
    EXPECT_LT (content.getIndexOfChildComponent (shadowers[0]), content.getIndexOfChildComponent (box));
    EXPECT_TRUE (findShadowers (window).empty());
    // content is destroyed before window, so the window must stop referring to it first.
    window.clearContentComponent();
}

// Showing an already modal box with a null callback neither adds a modal entry nor replaces the
// first callback; it re-centres the box and refits the shadower.
TEST_F (MessageBoxTest, ASecondShowModalOnlyCentresTheBoxAgain)
{
    parent.setSize (800, 500);
    const auto box = show (&parent);
    ASSERT_NE (box, nullptr);

    parent.setSize (1000, 700);
    box->showModal (&parent, nullptr);

    // The new centre 500, 350 minus 303, 165 gives 197, 185.
    EXPECT_EQ (box->getPosition(), juce::Point<int> (500 - 303, 350 - 165));
    EXPECT_TRUE (box->isCurrentlyModal (false));
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);
    const auto shadowers = findShadowers (parent);
    ASSERT_EQ (shadowers.size(), 1u);
    EXPECT_EQ (shadowers[0]->getBounds(), parent.getLocalBounds());
    EXPECT_LT (parent.getIndexOfChildComponent (shadowers[0]), parent.getIndexOfChildComponent (box)); // not veiled

    box->exitModalState (2);
    dispatchPending();
    EXPECT_EQ (results, std::vector<int> { 2 }); // the first callback is told once
}

// An editor closed while its question is up: the callback hears 0 and the box goes too.
TEST_F (MessageBoxTest, AParentDeletedUnderTheBoxLeavesNoBoxBehind)
{
    // Deleting the parent under the box ends the modal state with 0, deletes the callback and
    // deletes the box.
    auto goingParent = std::make_unique<juce::Component>();
    goingParent->setSize (800, 500);
    const auto box = show (goingParent.get());

    goingParent.reset();
    dispatchPending();

    EXPECT_EQ (results, std::vector<int> { 0 });
    EXPECT_TRUE (callbackDeleted);
    EXPECT_EQ (box, nullptr);
}

// Centring uses integer division: (301 - 100) / 2 = 100 and (201 - 50) / 2 = 75.
TEST_F (MessageBoxTest, AnOddParentCentresTheBoxRoundingDown)
{
    parent.setSize (301, 201);
    auto* box = new MessageBox();
    box->setSize (100, 50);
    show (&parent, box);

    EXPECT_EQ (box->getPosition(), juce::Point<int> (100, 75));
}

// The shadower paints the parent's area in the box's shadowColourId, here checked at pixel 10, 10.
TEST_F (MessageBoxTest, TheShadowerVeilsTheParentInTheBoxsShadowColour)
{
    parent.setSize (300, 200);
    auto* box = new MessageBox();
    box->setColour (MessageBox::shadowColourId, juce::Colour (0x80ffffff));
    show (&parent, box);

    const auto shadowers = findShadowers (parent);
    ASSERT_EQ (shadowers.size(), 1u);
    EXPECT_TRUE (pixelIs (paintComponent (*shadowers[0]), 10, 10, 0x80ffffff));
}

// One case: whether the box gets a parent, what is done to it, and the single result the callback
// must hear.
struct ResultRow
{
    const char* name;
    bool withParent;
    std::function<void (MessageBox&)> act;
    int expected;
};

struct MessageBoxResults : MessageBoxTest, ::testing::WithParamInterface<ResultRow>
{
};

// Relies on the test having set buttons 1 to 3 before acting.
void clickButton (MessageBox& box, int number)
{
    box.findChildButton ("Button " + juce::String (number))->triggerClick();
}

// Each button reports its own number, a click with all buttons hidden reports 0, and a box shown
// without a parent reports -1 with nothing done to it.
const ResultRow resultRows[] {
    { "Button1", true, [] (MessageBox& box) { clickButton (box, 1); }, 1 },
    { "Button2", true, [] (MessageBox& box) { clickButton (box, 2); }, 2 },
    { "Button3", true, [] (MessageBox& box) { clickButton (box, 3); }, 3 },
    { "ClickWithoutVisibleButtons", true, [] (MessageBox& box) {
          for (int number : { 1, 2, 3 })
              box.setButton (number, {});
          box.mouseDown (makeMouseEvent (box, { 5.0f, 5.0f }, {}, { 5.0f, 5.0f }, false)); },
      0 },
    { "NoParent", false, [] (MessageBox&) {}, -1 },
};

// The callback hears the result once and is deleted after it, also when the box had nothing
// to be shown over; the box is gone and leaves nothing in the parent.
TEST_P (MessageBoxResults, TheCallbackHearsTheResultAndIsDeleted)
{
    parent.setSize (800, 500);
    auto* box = new MessageBox();
    for (int number : { 1, 2, 3 })
        box->setButton (number, "B" + juce::String (number));
    // Without a parent the SafePointer is already null here, so act is skipped.
    const auto shown = show (GetParam().withParent ? &parent : nullptr, box);

    if (shown != nullptr)
        GetParam().act (*shown);
    dispatchPending();

    EXPECT_EQ (results, std::vector<int> { GetParam().expected });
    EXPECT_TRUE (callbackDeleted);
    EXPECT_EQ (shown, nullptr);
    // No child left means the shadower went with the box.
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}

INSTANTIATE_TEST_SUITE_P (Rows, MessageBoxResults, ::testing::ValuesIn (resultRows), rowName);

//==============================================================================
struct ZarnMessageBoxTest : MessageBoxTest
{
    // This body runs before skin and resources are destroyed, so boxes using the skin close while
    // it still exists.
    ~ZarnMessageBoxTest() override { closeAllBoxes(); } // while the skin is still there

    DefaultLookAndFeelHolder skin;
    Quellmark::Resources::SharedResourceManager resources;
};

TEST_F (ZarnMessageBoxTest, TakesTheBackgroundsSizeAndPlacesItsImageButtons)
{
    ZarnMessageBox box;
    // The box takes its size from its background image, 650 by 375.
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (0, 0, 650, 375));

    // Each slot starts 128 pixels after the last, exactly one button width, so the three image
    // buttons touch edge to edge.
    const int xs[] { 225, 353, 481 };
    for (int number : { 1, 2, 3 })
    {
        box.setButton (number, "B");
        EXPECT_EQ (button (box, number).getBounds(), juce::Rectangle<int> (xs[number - 1], 290, 128, 43));
    }
    EXPECT_NE (dynamic_cast<juce::ImageButton*> (&button (box, 1)), nullptr);
}

// message-box.png: the preset rename's overwrite question over a panel-coloured parent.
TEST_F (ZarnMessageBoxTest, ReviewPicture)
{
    parent.setSize (900, 520);
    // Opaque, so the snapshot picture has no see-through background.
    parent.setOpaque (true);
    struct Panel : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff2d3034)); }
    } panel;
    panel.setBounds (parent.getLocalBounds());
    parent.addAndMakeVisible (panel);

    auto* box = new ZarnMessageBox();
    box->setTitle ("Rename Preset");
    box->setMessage ("The Preset \"Warm Strings\" already exists.\n\nDo you want to overwrite it with the current preset data?");
    box->setButton (1, "Overwrite");
    box->setButton (3, "Keep Both");
    show (&parent, box);

    // The snapshot of the parent takes in the panel, the shadower veil and the box above them.
    const auto picture = parent.createComponentSnapshot (parent.getLocalBounds());
    EXPECT_TRUE (writeReviewPicture (picture, "message-box.png"));
    EXPECT_FALSE (isTransparent (picture));
}

} // namespace
