/*
 * Checks the resource manager against a table of named resources that counts its lookups. Image
 * lookups go through a cache kept per spelling, whose misses ask the table; byte resources are
 * opened as streams over the table's own memory; and a shared instance is counted by acquire and
 * release calls. It also checks two component helpers: finding a direct child by name, and
 * fetching or creating a child of a given type. Every fixture derives from ResourceManagerTest,
 * which fills the table and keeps JUCE's GUI initialised. Its destructor requires the shared
 * manager's user count to be back at zero, so a test that acquires must release first.
 */
#include "gui/resources/SharedResourceManager.h"

#include "NamedRows.h"
#include "TestResources.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Quellmark::Resources::ResourceManager;
using Quellmark::Resources::SharedResourceManager;

// Fill colour of the MESSAGEBACKGROUND image, kept so a decoded pixel can be compared with it.
const auto messageBackgroundColour = juce::Colour (0xff336699);

// The table every test here reads: two images, data that is no image, a data block.
struct ResourceManagerTest : ::testing::Test
{
    ResourceManagerTest()
    {
        resources.addImage ("MESSAGEBACKGROUND", makeFilledImage (4, 3, messageBackgroundColour));
        resources.addImage ("RED", makeFilledImage (2, 2, juce::Colours::red));
        // Stored under type IMAGE but holding text bytes, so decoding it gives a null image.
        resources.add ("IMAGE", "BROKEN", juce::MemoryBlock ("not a png", 9));
        // The only entry of type BINARY; its eight bytes are what the stream tests read back.
        resources.add ("BINARY", "HELVETICANEUE", juce::MemoryBlock ("typeface", 8));
        resources.addImage (juce::String::fromUTF8 ("\xc3\x84RGER"), makeFilledImage (1, 1, juce::Colours::blue)); // a non-ASCII capital first
    }

    ~ResourceManagerTest() override
    {
        // Runs after every derived fixture's destructor, so SharedInstance can release leftover
        // users before this check.
        EXPECT_EQ (Quellmark::Resources::getResourceManagerUserCount(), 0) << "a test left the shared manager held";
    }

    // The base is constructed before and destroyed after the members of every derived fixture, so
    // their components and images live wholly within JUCE's initialised lifetime.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // Serves the resources and counts each lookup; getNumLookups with no arguments gives the
    // total.
    TestResources resources;
};

//==============================================================================
// Images: what is cached, what is looked up, what is decoded.

struct ImageLookupRow
{
    const char* name;
    std::vector<const char*> askedNames; // in this order
    int cachedImages;                    // afterwards
    int providerLookups;                 // in total
    int validResults;                    // how many of the results are images
};

// The cache is keyed by the exact spelling asked, while the table lookup ignores ASCII case. A
// miss or an undecodable entry is still cached as a null image, so a repeat never asks again. An
// empty name touches neither cache nor table. For example, MessageBackground then
// MESSAGEBACKGROUND finds one resource but makes two entries and two lookups.
const ImageLookupRow imageLookupRows[] = {
    { "SameNameTwiceIsDecodedOnce", { "MessageBackground", "MessageBackground" }, 1, 1, 2 },
    { "TwoSpellingsMakeTwoEntries", { "MessageBackground", "MESSAGEBACKGROUND" }, 2, 2, 2 },
    { "AnyAsciiCaseFindsTheResource", { "messagebackground" }, 1, 1, 1 },
    { "MissingNameIsLookedUpOnce", { "NoSuchImage", "NoSuchImage", "NoSuchImage" }, 1, 1, 0 },
    { "UndecodableBytesGiveACachedNullImage", { "Broken", "Broken" }, 1, 1, 0 },
    { "EmptyNameLeavesTheCacheAlone", { "", "" }, 0, 0, 0 },
    { "NonAsciiLettersKeepTheirCase", { "\xc3\xa4rger" }, 1, 1, 0 },
    { "NonAsciiNameInItsOwnCase", { "\xc3\x84rger" }, 1, 1, 1 },
    { "BinaryResourceIsNoImage", { "HelveticaNeue" }, 1, 1, 0 },
};

// Each row gets a fresh fixture, so lookup counts start at zero.
struct ImageLookup : ResourceManagerTest, ::testing::WithParamInterface<ImageLookupRow>
{
};

TEST_P (ImageLookup, CachesAndLooksUpAsExpected)
{
    const auto& row = GetParam();
    // A local manager rather than the shared one, so its cache starts empty.
    ResourceManager manager;

    // emplace keeps the first address seen for a spelling and returns it for later asks, which
    // must match it; this holds even for the empty name, whose answer is never cached.
    std::map<juce::String, const juce::Image*> firstAnswer;
    auto validResults = 0;
    for (const auto* askedName : row.askedNames)
    {
        const auto name = juce::String::fromUTF8 (askedName);
        // Held by reference, so the address recorded is that of the object the manager keeps.
        const auto& image = manager.getImage (name);
        validResults += image.isValid() ? 1 : 0;

        // The same spelling always gives the same object.
        const auto known = firstAnswer.emplace (name, &image).first;
        EXPECT_EQ (known->second, &image) << name;
    }

    EXPECT_EQ (manager.getNumCachedImages(), row.cachedImages);
    EXPECT_EQ (resources.getNumLookups(), row.providerLookups);
    EXPECT_EQ (validResults, row.validResults);
}

// rowName is passed as gtest's parameter-name generator.
INSTANTIATE_TEST_SUITE_P (Rows, ImageLookup, ::testing::ValuesIn (imageLookupRows), rowName);

TEST_F (ResourceManagerTest, ADecodedImageHasThePixelsOfItsResource)
{
    ResourceManager manager;
    // A different ASCII case from the stored MESSAGEBACKGROUND, so this also exercises the
    // case-insensitive lookup.
    const auto& image = manager.getImage ("MessageBackground");

    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 4);
    EXPECT_EQ (image.getHeight(), 3);
    // (3, 2) is the bottom-right pixel of the 4 by 3 image.
    EXPECT_EQ (image.getPixelAt (3, 2), messageBackgroundColour);
}

TEST_F (ResourceManagerTest, ClearingTheCachesDecodesAgain)
{
    ResourceManager manager;
    // Leaves one cache entry and one lookup behind.
    manager.getImage ("Red");
    manager.clearCaches();

    EXPECT_EQ (manager.getNumCachedImages(), 0);
    EXPECT_TRUE (manager.getImage ("Red").isValid());
    // One lookup before clearCaches and one after, under the asked spelling, showing the entry was
    // really dropped.
    EXPECT_EQ (resources.getNumLookups ("IMAGE", "Red"), 2);
}

//==============================================================================
// Streams over the table's bytes.

struct StreamRow
{
    const char* name;
    const char* resourceName;
    const char* type;
    const char* storedName; // null: nothing is found
};

// Name and type are both matched without regard to ASCII case, but the type must match: the BINARY
// entry is not found as IMAGE.
const StreamRow streamRows[] = {
    { "UpperCaseNameAndType", "HELVETICANEUE", "BINARY", "HELVETICANEUE" },
    { "MixedCaseNameAndType", "HelveticaNeue", "binary", "HELVETICANEUE" },
    { "OtherTypeIsNotFound", "HelveticaNeue", "IMAGE", nullptr },
    { "UnknownNameIsNotFound", "Helvetica", "BINARY", nullptr },
    { "EmptyNameIsNotFound", "", "BINARY", nullptr },
};

struct ResourceStreams : ResourceManagerTest, ::testing::WithParamInterface<StreamRow>
{
};

TEST_P (ResourceStreams, ReadTheTableBytesWithoutACopy)
{
    const auto& row = GetParam();
    // A static call, made without any manager instance.
    const auto stream = ResourceManager::openResourceStream (row.resourceName, row.type);

    if (row.storedName == nullptr)
    {
        EXPECT_EQ (stream, nullptr);
        return;
    }

    ASSERT_NE (stream, nullptr);
    // Equal pointers show the stream reads the table's bytes in place rather than from a copy.
    EXPECT_EQ (stream->getData(), resources.getBytesOf (row.storedName));
    // Every found row names the one BINARY entry, so the text is always the same eight bytes.
    EXPECT_EQ (stream->readEntireStreamAsString(), "typeface");
}

INSTANTIATE_TEST_SUITE_P (Rows, ResourceStreams, ::testing::ValuesIn (streamRows), rowName);

TEST_F (ResourceManagerTest, BinaryResourcesAreOnlyThoseOfTypeBinary)
{
    // HelveticaNeue matches in any ASCII case, but RED is an IMAGE entry and does not count.
    ASSERT_NE (ResourceManager::getBinaryResource ("HelveticaNeue"), nullptr);
    EXPECT_EQ (ResourceManager::getBinaryResource ("Red"), nullptr);
}

//==============================================================================
// The shared instance: sequences of acquire (a) and release (r).

struct SharingRow
{
    const char* name;
    // Read left to right: each a acquires and each r releases.
    const char* steps;
    int users;                  // afterwards
    bool sameInstanceAsFirst;   // when one exists afterwards: the one the first acquire made
};

// A release with no users leaves the count at zero instead of going negative. So in arra the
// second r changes nothing, and the last a makes a new instance with one user.
const SharingRow sharingRows[] = {
    { "OneAcquire", "a", 1, true },
    { "AcquireRelease", "ar", 0, false },
    { "TwoUsersShareOneInstance", "aa", 2, true },
    { "TheLastReleaseEndsIt", "aarr", 0, false },
    { "AnInstanceOutlivesOneOfTwoUsers", "aar", 1, true },
    { "AcquireReleaseAcquireMakesAFreshOne", "ara", 1, false },
    { "ReleaseWithoutAcquireChangesNothing", "r", 0, false },
    { "ExtraReleaseDoesNotOwe", "arra", 1, false },
};

struct SharedInstance : ResourceManagerTest, ::testing::WithParamInterface<SharingRow>
{
    // Releases the users a row left behind before the base destructor checks for zero; rows ending
    // with users would otherwise fail there.
    ~SharedInstance() override
    {
        while (Quellmark::Resources::getResourceManagerUserCount() > 0)
            Quellmark::Resources::releaseResourceManager();
    }
};

TEST_P (SharedInstance, CountsUsersAndLivesWhileOneHoldsIt)
{
    const auto& row = GetParam();
    // Marks only whether an acquire has happened. Instances are told apart by their cache, because
    // a new instance may be allocated at a freed one's address.
    ResourceManager* first = nullptr;

    for (const auto* step = row.steps; *step != 0; ++step)
    {
        if (*step == 'a')
        {
            Quellmark::Resources::acquireResourceManager();
            // Checked after every acquire, so each acquire must leave an instance in place.
            auto* manager = Quellmark::Resources::getSharedResourceManager();
            ASSERT_NE (manager, nullptr);
            if (first == nullptr)
            {
                first = manager;
                manager->getImage ("Red"); // so a fresh instance shows by its empty cache
            }
        }
        else
        {
            Quellmark::Resources::releaseResourceManager();
        }
        // Checked after each step, so a count below zero is caught where it happens.
        ASSERT_GE (Quellmark::Resources::getResourceManagerUserCount(), 0) << "after step " << (step - row.steps);
    }

    EXPECT_EQ (Quellmark::Resources::getResourceManagerUserCount(), row.users);
    auto* manager = Quellmark::Resources::getSharedResourceManager();
    // An instance exists exactly while there are users.
    ASSERT_EQ (manager != nullptr, row.users > 0);
    if (manager != nullptr)
    {
        // One cached image means the first instance, which loaded Red; zero means a fresh one, as
        // in ara.
        EXPECT_EQ (manager->getNumCachedImages(), row.sameInstanceAsFirst ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P (Rows, SharedInstance, ::testing::ValuesIn (sharingRows), rowName);

TEST_F (ResourceManagerTest, TheHolderReleasesAtTheEndOfItsScope)
{
    {
        // The holder acquires when constructed and releases when destroyed; nested holders reach
        // the same instance.
        SharedResourceManager outer;
        {
            SharedResourceManager inner;
            // &* compares the managed objects, not the holders.
            EXPECT_EQ (&*inner, &*outer);
            EXPECT_EQ (Quellmark::Resources::getResourceManagerUserCount(), 2);
        }
        EXPECT_EQ (Quellmark::Resources::getResourceManagerUserCount(), 1);
    }
    // Null once the outer holder is gone, because it was the last user.
    EXPECT_EQ (Quellmark::Resources::getSharedResourceManager(), nullptr);
}

TEST_F (ResourceManagerTest, AnImageCopyStillDrawsAfterTheLastRelease)
{
    juce::Image copy;
    {
        SharedResourceManager manager;
        // juce::Image shares its pixel data by reference count, so the copy keeps the pixels after
        // the caching manager is gone.
        copy = manager->getImage ("Red");
    }
    // Confirms the last release happened before drawing.
    ASSERT_EQ (Quellmark::Resources::getSharedResourceManager(), nullptr);

    auto canvas = makeFilledImage (2, 2, juce::Colours::black);
    {
        juce::Graphics g (canvas);
        // The 2 by 2 red image covers the whole black canvas, so any pixel shows whether it was
        // drawn.
        g.drawImageAt (copy, 0, 0);
    }
    EXPECT_EQ (canvas.getPixelAt (1, 1), juce::Colours::red);
}

//==============================================================================
// Children by name. The parent holds [0] "Twin", [1] "Other" (with a grandchild
// "Deep"), [2] "Twin".

struct FindRow
{
    const char* name;
    bool nullParent;
    const char* askedName;
    int expectedIndex; // -1: null
};

// Only direct children are searched and names compare with case. The first match in child order
// wins, and a null parent or an empty name gives null.
const FindRow findRows[] = {
    { "NullParentGivesNull", true, "Twin", -1 },
    { "LowestIndexWins", false, "Twin", 0 },
    { "OnlyChild", false, "Other", 1 },
    { "GrandchildrenAreNotFound", false, "Deep", -1 },
    { "NamesAreComparedWithCase", false, "twin", -1 },
    { "EmptyNameFindsNoNamedChild", false, "", -1 },
};

struct FindChild : ResourceManagerTest, ::testing::WithParamInterface<FindRow>
{
    FindChild()
    {
        // The vector owns the children, and parent only shows them, in the order Twin, Other,
        // Twin.
        for (const auto* childName : { "Twin", "Other", "Twin" })
            parent.addAndMakeVisible (children.emplace_back (std::make_unique<juce::Component> (childName)).get());
        // Deep sits one level below the parent, under Other.
        children[1]->addAndMakeVisible (grandchild);
    }

    juce::Component parent;
    juce::Component grandchild { "Deep" };
    // Declared after parent, so the children are deleted before parent is destroyed.
    std::vector<std::unique_ptr<juce::Component>> children;
};

TEST_P (FindChild, FindsDirectChildrenByName)
{
    const auto& row = GetParam();
    const auto* found = ResourceManager::findChildByName (row.nullParent ? nullptr : &parent, row.askedName);

    // Indices count in the parent's child order, which is also the vector's order.
    if (row.expectedIndex < 0)
        EXPECT_EQ (found, nullptr);
    else
        EXPECT_EQ (found, children[(size_t) row.expectedIndex].get());
}

INSTANTIATE_TEST_SUITE_P (Rows, FindChild, ::testing::ValuesIn (findRows), rowName);

//==============================================================================
// getOrCreateChild: the parent holds "Below", the child of the row (when it has one)
// named "Knob", and "Above", in this order.

struct SliderSubclass : juce::Slider
{
};

enum class ChildOutcome
{
    throws,          // nothing changes
    returnsExisting, // now the topmost child
    createsNew,      // on top, named, visible
};

struct GetOrCreateRow
{
    const char* name;
    std::function<juce::Component*()> makeExisting; // null: no child named "Knob"
    // Set to one of the getOrCreate instantiations below, which fixes the type asked for.
    std::function<juce::Component* (juce::Component*)> getOrCreate;
    ChildOutcome outcome;
};

// Adapts the templated call to the row's std::function, always asking for the name Knob.
template <typename T>
juce::Component* getOrCreate (juce::Component* parent)
{
    return ResourceManager::getOrCreateChild<T> (parent, "Knob");
}

// Allocated with new because a JUCE parent does not own its children; the fixture deletes them.
template <typename T>
juce::Component* make()
{
    return new T();
}

// An existing Knob is kept when its class is the asked type or derives from it, so a
// SliderSubclass passes for a Slider and anything passes for Component. Otherwise, as with a
// ToggleButton asked for as a TextButton, the call throws.
const GetOrCreateRow getOrCreateRows[] = {
    { "LabelUnderASliderEntryThrows", make<juce::Label>, getOrCreate<juce::Slider>, ChildOutcome::throws },
    { "SliderSubclassIsAcceptedAndBroughtToTheFront", make<SliderSubclass>, getOrCreate<juce::Slider>, ChildOutcome::returnsExisting },
    { "SameTypeIsAccepted", make<juce::ImageButton>, getOrCreate<juce::ImageButton>, ChildOutcome::returnsExisting },
    { "SiblingTypeDoesNotFit", make<juce::ToggleButton>, getOrCreate<juce::TextButton>, ChildOutcome::throws },
    { "PlainComponentAcceptsAnyType", make<juce::Label>, getOrCreate<juce::Component>, ChildOutcome::returnsExisting },
    { "MissingSliderIsCreatedOnTop", nullptr, getOrCreate<juce::Slider>, ChildOutcome::createsNew },
    { "MissingTabbedComponentIsCreated", nullptr, getOrCreate<juce::TabbedComponent>, ChildOutcome::createsNew },
};

struct GetOrCreateChild : ResourceManagerTest, ::testing::WithParamInterface<GetOrCreateRow>
{
    // Every child here comes from new, made by the test or by getOrCreateChild, so all of them are
    // deleted here.
    ~GetOrCreateChild() override { parent.deleteAllChildren(); }

    juce::Component parent;
};

TEST_P (GetOrCreateChild, KeepsFittingChildrenAndCreatesMissingOnes)
{
    const auto& row = GetParam();
    juce::Component* existing = nullptr;

    // Below and Above frame the Knob, so it starts at index 1 and a move to the front shows as a
    // change of index.
    parent.addAndMakeVisible (new juce::Component ("Below"));
    if (row.makeExisting != nullptr)
    {
        existing = row.makeExisting();
        existing->setName ("Knob");
        parent.addAndMakeVisible (existing);
    }
    parent.addAndMakeVisible (new juce::Component ("Above"));
    // Counted before the call, so a creation shows as one more child.
    const auto childrenBefore = parent.getNumChildComponents();

    if (row.outcome == ChildOutcome::throws)
    {
        EXPECT_THROW (row.getOrCreate (&parent), ResourceManager::ResourceDataException);
        // The existing child stays between Below and Above.
        EXPECT_EQ (parent.getIndexOfChildComponent (existing), 1);
        EXPECT_EQ (parent.getNumChildComponents(), childrenBefore);
        return;
    }

    auto* child = row.getOrCreate (&parent);
    ASSERT_NE (child, nullptr);
    // Last in child order means topmost, whether the child was returned or created.
    EXPECT_EQ (parent.getIndexOfChildComponent (child), parent.getNumChildComponents() - 1);
    EXPECT_EQ (child->getName(), "Knob");

    // Only what it created is marked for the owner to free.
    EXPECT_EQ (Quellmark::Resources::LayoutContainer::wasCreatedByLayout (*child), row.outcome == ChildOutcome::createsNew);

    if (row.outcome == ChildOutcome::returnsExisting)
    {
        EXPECT_EQ (child, existing);
        EXPECT_EQ (parent.getNumChildComponents(), childrenBefore);
    }
    else
    {
        // A created child is added beside any existing ones, not swapped in for them.
        EXPECT_EQ (parent.getNumChildComponents(), childrenBefore + 1);
        EXPECT_TRUE (child->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P (Rows, GetOrCreateChild, ::testing::ValuesIn (getOrCreateRows), rowName);

TEST_F (ResourceManagerTest, ANewTabbedComponentHasItsTabsAtTheTop)
{
    juce::Component parent;
    // The local parent deletes nothing, so the test owns the new child; the unique_ptr, declared
    // after parent, frees it first.
    std::unique_ptr<juce::TabbedComponent> tabs (ResourceManager::getOrCreateChild<juce::TabbedComponent> (&parent, "Tabs"));
    EXPECT_EQ (tabs->getOrientation(), juce::TabbedButtonBar::TabsAtTop);
}

TEST_F (ResourceManagerTest, ANullParentGetsNoChild)
{
    // Checked apart from the rows because that fixture always has a parent.
    EXPECT_EQ (ResourceManager::getOrCreateChild<juce::Slider> (nullptr, "Knob"), nullptr);
}

} // namespace
