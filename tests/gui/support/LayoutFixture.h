#pragma once

// A parent to apply layout records to, with the test's own resource table in use and the
// shared resource manager held. The parent deletes its children, so children made by the
// test (addChild) and by the records are freed with it.

#include "gui/layout/LayoutContainer.h"
#include "gui/resources/SharedResourceManager.h"

#include "TestResources.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <gtest/gtest.h>

#include <utility>

namespace
{

struct LayoutFixture : ::testing::Test
{
    bool load (const juce::String& layoutName)
    {
        return manager->loadComponentLayout (&parent, layoutName);
    }

    // The parent's direct child of that name when it is a T.
    template <typename T = juce::Component>
    T* find (const juce::String& name) const
    {
        return dynamic_cast<T*> (Quellmark::Resources::ResourceManager::findChildByName (&parent, name));
    }

    // A child made by code before a record is applied, as the editor makes its own widgets.
    template <typename T, typename... Args>
    T& addChild (const juce::String& name, Args&&... args)
    {
        auto* child = new T (std::forward<Args> (args)...);
        child->setName (name);
        parent.addAndMakeVisible (child);
        return *child;
    }

    juce::MidiKeyboardComponent& addKeyboard (const juce::String& name)
    {
        return addChild<juce::MidiKeyboardComponent> (name, keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard);
    }

    // The parent's children from the bottom up.
    juce::StringArray getChildNames() const
    {
        juce::StringArray names;
        for (const auto* child : parent.getChildren())
            names.add (child->getName());
        return names;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    TestResources resources;
    Quellmark::Resources::SharedResourceManager manager;
    juce::MidiKeyboardState keyboardState;
    Quellmark::Resources::LayoutContainer parent { "Parent" };
};

inline void expectColour (const juce::Component& component, int colourId, juce::uint32 argb)
{
    EXPECT_TRUE (component.isColourSpecified (colourId)) << std::hex << colourId;
    EXPECT_EQ (component.findColour (colourId).getARGB(), argb) << std::hex << colourId;
}

} // namespace
