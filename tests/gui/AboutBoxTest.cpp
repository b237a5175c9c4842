// The about box: its drawn background (never the cached image), its build line per wrapper,
// its links, and the review pictures about-standalone.png and about-vst3.png.

#include "gui/dialogs/AboutBox.h"
#include "gui/lookandfeel/DefaultLookAndFeelHolder.h"
#include "gui/dialogs/MessageBox.h"
#include "gui/resources/SharedResourceManager.h"

#include "NamedRows.h"
#include "ReviewPictures.h"
#include "SamePixels.h"
#include "WidgetProbes.h"

#include <gtest/gtest.h>

namespace
{

using Quellmark::GUI::MessageBox;

// The fixture gives every test a GUI initialiser, the default look and feel, the shared resources
// and a 900 by 520 parent to show the about box on; members are built in declaration order and
// destroyed in reverse, so the initialiser outlives the parent.
struct AboutBoxTest : ::testing::Test
{
    AboutBoxTest() { parent.setSize (900, 520); }

    // Cancelling every modal component and then dispatching the pending messages lets a box that
    // is still shown close while the parent and the GUI initialiser exist.
    ~AboutBoxTest() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        dispatchPending();
    }

    // Returns the first child of the parent that is a MessageBox, or nullptr when none is shown;
    // this is how each test reaches the box that showAboutBox adds.
    MessageBox* findBox() const
    {
        for (auto* child : parent.getChildren())
            if (auto* box = dynamic_cast<MessageBox*> (child))
                return box;
        return nullptr;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    DefaultLookAndFeelHolder skin;
    Quellmark::Resources::SharedResourceManager resources;
    juce::Component parent;
};

// A copy of the cached background, taken before the box is shown, must still equal the cache
// afterwards, while the painted box must differ from it.
TEST_F (AboutBoxTest, DrawsOnACopyAndLeavesTheCachedBackgroundClean)
{
    const auto cached = resources->getImage ("MessageBackground");
    const auto before = cached.createCopy();

    showAboutBox (&parent, juce::AudioProcessor::wrapperType_Standalone);
    auto* box = findBox();
    ASSERT_NE (box, nullptr);

    EXPECT_TRUE (samePixels (resources->getImage ("MessageBackground"), before));
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (125, 73, 650, 375));
    EXPECT_FALSE (samePixels (paintComponent (*box), before)); // the texts are on the box's own copy
}

TEST_F (AboutBoxTest, HasTwoLinksAndClosesOnAClickBesideThem)
{
    showAboutBox (&parent, juce::AudioProcessor::wrapperType_Standalone);
    // A SafePointer turns null once the box is deleted, so the check after the click can tell that
    // the box is gone.
    juce::Component::SafePointer<MessageBox> box (findBox());
    ASSERT_NE (box, nullptr);

    auto* website = dynamic_cast<juce::HyperlinkButton*> (box->getChildComponent (0));
    ASSERT_NE (website, nullptr);
    EXPECT_EQ (website->getBounds(), juce::Rectangle<int> (354, 175, 96, 20));
    EXPECT_TRUE (website->getURL().toString (false).startsWith ("https://quellmark.example/"));
    auto* maker = dynamic_cast<juce::ImageButton*> (Quellmark::Resources::ResourceManager::findChildByName (box, "QuellmarkButton"));
    ASSERT_NE (maker, nullptr);
    EXPECT_EQ (maker->getBounds(), juce::Rectangle<int> (489, 254, 100, 29));

    // The click at 30, 30 in the box's coordinates lies away from both buttons, which start at x
    // 354 and 489; the pending messages must be dispatched before the deletion is seen.
    box->mouseDown (makeMouseEvent (*box, { 30.0f, 30.0f }, {}, { 30.0f, 30.0f }, false));
    dispatchPending();
    EXPECT_EQ (box, nullptr);
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}

// One row per wrapper: a name for the test, the wrapper, and the build line it must give; an
// undefined wrapper gives the same line as standalone.
struct BuildLineRow
{
    const char* name;
    juce::AudioProcessor::WrapperType wrapper;
    const char* line;
};

struct AboutBoxBuildLine : ::testing::TestWithParam<BuildLineRow>
{
};

const BuildLineRow buildLineRows[] {
    { "Standalone", juce::AudioProcessor::wrapperType_Standalone, "(64 Bit)" },
    { "Vst3", juce::AudioProcessor::wrapperType_VST3, "(VST3 Plugin, 64 Bit)" },
    { "Lv2", juce::AudioProcessor::wrapperType_LV2, "(LV2 Plugin, 64 Bit)" },
    { "Undefined", juce::AudioProcessor::wrapperType_Undefined, "(64 Bit)" },
};

TEST_P (AboutBoxBuildLine, FollowsTheWrapper)
{
    EXPECT_EQ (getAboutBoxBuildLine (GetParam().wrapper), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P (Rows, AboutBoxBuildLine, ::testing::ValuesIn (buildLineRows), rowName);

TEST (AboutBoxVersion, IsTheProjectsVersion)
{
    EXPECT_EQ (getAboutBoxVersionLine(), "VERSION 1.0.3");
}

// Each wrapper's box is shown, snapshotted to its file and then closed before the next one is
// shown, so that findBox sees only the current box.
TEST_F (AboutBoxTest, ReviewPictures)
{
    for (const auto& [wrapper, fileName] : { std::pair { juce::AudioProcessor::wrapperType_Standalone, "about-standalone.png" },
                                             std::pair { juce::AudioProcessor::wrapperType_VST3, "about-vst3.png" } })
    {
        showAboutBox (&parent, wrapper);
        auto* box = findBox();
        ASSERT_NE (box, nullptr);
        EXPECT_TRUE (writeReviewPicture (box->createComponentSnapshot (box->getLocalBounds()), fileName));
        box->exitModalState (0);
        dispatchPending();
    }
}

} // namespace
