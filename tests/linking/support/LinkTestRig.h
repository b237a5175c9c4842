#pragma once

// A stand-in for the engine under the link model: 93 plain parameter values (0..92), of
// which 0..91 have host parameter objects, as the engine's; a log of what the host hears;
// controllers that count their updates; and a fixture that puts them together.

#include "linking/ParameterLinkManager.h"
#include "InertProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{

class LinkTestProcessor final : public InertProcessor,
                                public ParameterLinkManager::Processor
{
public:
    static constexpr int numValues = 93;
    static constexpr int numHostParameters = 92;

    LinkTestProcessor() : InertProcessor ("LinkTest")
    {
        for (int index = 0; index < numHostParameters; ++index)
            addParameter (new FakeHostParameter (*this, index));
    }

    // Sets a value as a preset or MIDI would: the host hears nothing.
    void setQuietly (int index, float value) { values[(size_t) index] = value; }

    float getParameterValue (int index) const override
    {
        return index >= 0 && index < numValues ? values[(size_t) index].load() : 0.0f;
    }
    void setParameterValue (int index, float value) override
    {
        if (index >= 0 && index < numValues && std::isfinite (value))
            values[(size_t) index] = value;
    }
    float getParameterDefault (int) const override { return 0.5f; }
    juce::String getParameterIdentifier (int index) const override { return "P" + juce::String (index); }
    juce::String getParameterValueText (int, float value) const override { return juce::String (value, 2); }
    bool getAndClearParameterDirtyFlag (int) override { return false; }
    int getNumDirtyCheckedParameters() const override { return numValues; }
    juce::AudioProcessorParameter* getHostParameter (int index) override
    {
        return index >= 0 && index < numHostParameters ? getParameters()[index] : nullptr;
    }

private:
    class FakeHostParameter final : public juce::AudioProcessorParameter
    {
    public:
        FakeHostParameter (LinkTestProcessor& owner, int indexToUse) : processor (owner), index (indexToUse) {}

        float getValue() const override { return processor.getParameterValue (index); }
        void setValue (float newValue) override { processor.setParameterValue (index, newValue); }
        float getDefaultValue() const override { return 0.5f; }
        juce::String getName (int) const override { return processor.getParameterIdentifier (index); }
        juce::String getLabel() const override { return {}; }
        float getValueForText (const juce::String&) const override { return getValue(); }

    private:
        LinkTestProcessor& processor;
        const int index;
    };

    std::array<std::atomic<float>, numValues> values {};
};

// What the host hears, in order: "begin i", "value i v" (two decimals), "end i"; and
// every reported value as it came.
struct HostLog final : juce::AudioProcessorListener
{
    std::vector<std::string> events;
    std::vector<std::pair<int, float>> values;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.push_back ("value " + std::to_string (index) + " " + juce::String (value, 2).toStdString());
        values.emplace_back (index, value);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ("begin " + std::to_string (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ("end " + std::to_string (index));
    }

    int count (const std::string& event) const
    {
        return (int) std::count (events.begin(), events.end(), event);
    }
};

// As a knob: counts its updates and remembers whether one was ever not finite.
struct TestController final : ParameterLinkManager::ParameterController
{
    using ParameterController::ParameterController;

    void valueChanged() override
    {
        ++updates;
        sawNonFinite = sawNonFinite || ! std::isfinite (getValue());
    }

    int updates = 0;
    bool sawNonFinite = false;
};

struct CountingListener final : ParameterLinkManager::Listener
{
    void linksChanged() override { ++calls; }
    std::atomic<int> calls { 0 };
};

class LinkTest : public ::testing::Test
{
protected:
    LinkTest() { processor.addListener (&host); }
    ~LinkTest() override
    {
        controllers.clear();
        processor.removeListener (&host);
    }

    // A knob on the index, its parameter at value first, then given the ratio.
    TestController& addController (int index, float value, float ratio = 1.0f)
    {
        processor.setQuietly (index, value);
        controllers.push_back (std::make_unique<TestController> (manager, index));
        manager.setRatio (index, ratio);
        return *controllers.back();
    }

    TestController& controllerOf (int index)
    {
        for (auto& controller : controllers)
            if (controller->getIndex() == index)
                return *controller;

        throw std::logic_error ("no controller for index " + std::to_string (index));
    }

    LinkTestProcessor processor;
    HostLog host;
    ParameterLinkManager manager { processor };
    std::vector<std::unique_ptr<TestController>> controllers;
};

} // namespace
