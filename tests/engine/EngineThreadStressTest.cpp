// The whole engine under concurrent use, as hosts and editors drive it: one thread renders
// blocks with random MIDI while others automate every parameter (through the host objects
// and through the index API), switch voice mode and monophonic playing, play the on-screen
// keyboard, stop all voices, change the voice count, restore saved states (which carry
// different links and different parts of the preset tree: current preset, save target, open
// folders) and save states, all on threads that are not the message thread; an editor's
// thread drags linked knobs, each drag one gesture that moves its group, and takes preset
// data; the message thread (this one) delivers the restores' tree parts and works the
// preset tree as the panel and the browser will: next, previous, reload and save buttons,
// opening presets, opening and closing folders, stars, states of its own. In one row the
// host also suspends, releases and prepares the engine again and again, rendering under the
// callback lock as JUCE's hosts do. Afterwards no sample and no knob position was
// non-finite, every voice is in exactly one list, every gesture the host saw opened was
// closed, every preset data held the links of one of the restored states, every saved state
// named a preset and a folder of the tree, and the state written last holds the tree as it
// is. Meant to run under ThreadSanitizer too (tools/run-sanitizers.sh).

#include "MessageLoop.h"
#include "NamedRows.h"
#include "PresetPanel.h"
#include "RecordingWindow.h"
#include "ScratchEngine.h"
#include "engine/AudioEngine.h"
#include "engine/parameters/ParameterTable.h"
#include "engine/voice/Synth404.h"
#include "presets/tree/DirectoryItem.h"
#include "presets/tree/FileItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;
// 16 s of audio: room for tens of thousands of changes between blocks.
constexpr int numBlocks = 6000;
// A control thread never runs more than this many blocks ahead of the audio thread, so
// the engine's call queue (256 calls) cannot fill with keyboard notes.
constexpr int lead = 8;

constexpr float voiceModeStep = 0.2f; // normalized Voice_Mode per mode

class Random
{
public:
    explicit Random (unsigned seed) : engine (seed) {}
    int pick (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (engine); }
    float unit() { return std::uniform_real_distribution<float> (0.0f, 1.0f) (engine); }
    bool chance (int percent) { return pick (0, 99) < percent; }

    // Mostly 0..1, sometimes past the ends or not a number, as a careless host sends.
    float parameterValue()
    {
        const int roll = pick (0, 99);
        if (roll < 2)
            return std::numeric_limits<float>::quiet_NaN();
        if (roll < 5)
            return (float) pick (-3, 4);
        return unit();
    }

private:
    std::mt19937 engine;
};

// One block of random MIDI: notes on the global channel (1) and the devices' own
// channels (2..5), any controller (mapped ones change parameters, 64 is the sustain
// pedal, 123 all notes off), pitch bend and channel pressure.
juce::MidiBuffer randomMidi (Random& random)
{
    juce::MidiBuffer midi;
    const int numEvents = random.pick (0, 6);

    for (int e = 0; e < numEvents; ++e)
    {
        const int channel = random.chance (60) ? 1 : random.pick (2, 5);
        const int roll = random.pick (0, 99);
        juce::MidiMessage message;

        if (roll < 40)
            message = juce::MidiMessage::noteOn (channel, random.pick (24, 108), (juce::uint8) random.pick (1, 127));
        else if (roll < 62)
            message = juce::MidiMessage::noteOff (channel, random.pick (24, 108));
        else if (roll < 78)
            message = juce::MidiMessage::controllerEvent (channel, random.pick (0, 127), random.pick (0, 127));
        else if (roll < 85)
            message = juce::MidiMessage::controllerEvent (channel, 64, random.chance (50) ? 127 : 0);
        else if (roll < 92)
            message = juce::MidiMessage::pitchWheel (channel, random.pick (0, 16383));
        else if (roll < 99)
            message = juce::MidiMessage::channelPressureChange (channel, random.pick (0, 127));
        else
            message = juce::MidiMessage::allNotesOff (channel);

        midi.addEvent (message, random.pick (0, blockSize - 1));
    }

    return midi;
}

struct ListCensus
{
    int numFree = 0, numActive = 0, numVisits = 0;
    bool eachVoiceOnce = true;
    bool freeVoicesUnbound = true;
};

ListCensus takeCensus (const AudioEngine& engine)
{
    ListCensus census;
    std::set<const VoiceManager::Voice*> seen;

    engine.visitVoiceLists ([&] (const VoiceManager::Voice& voice, int list)
    {
        ++census.numVisits;
        census.eachVoiceOnce &= seen.insert (&voice).second;

        if (list < 0)
        {
            ++census.numFree;
            census.freeVoicesUnbound &= static_cast<const Synth404&> (voice).getSound() == nullptr;
        }
        else
        {
            ++census.numActive;
        }
    });

    return census;
}

// A knob of the editor: remembers whether a group move ever gave it a non-finite position.
struct Knob final : ParameterLinkManager::ParameterController
{
    using ParameterController::ParameterController;

    void valueChanged() override { sawNonFinite = sawNonFinite || ! std::isfinite (getValue()); }

    bool sawNonFinite = false;
};

// Counts the change gestures the host hears, per parameter; any thread.
struct GestureCount final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[(size_t) index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[(size_t) index]; }

    std::array<std::atomic<int>, ParameterTable::numHostParameters> begins {}, ends {};
};

constexpr int macro1 = ParameterTable::firstMacroIndex, macro2 = macro1 + 1;
constexpr int tune1 = ParameterTable::deviceParameterIndex (1, ParameterTable::tune);
constexpr int envelope2 = ParameterTable::deviceParameterIndex (2, ParameterTable::envelope);

int frequencyOf (int device) { return ParameterTable::deviceParameterIndex (device, ParameterTable::frequency); }

// Every member of the groups the states below carry.
std::vector<int> linkedIndices()
{
    return { macro1, macro2, frequencyOf (1), frequencyOf (2), frequencyOf (3), frequencyOf (4), tune1, envelope2 };
}

using Connections = std::vector<std::pair<int, int>>;

// The links in a state's or a preset's blob.
Connections connectionsIn (const juce::MemoryBlock& blob)
{
    Connections connections;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    const auto* preset = xml != nullptr && xml->hasTagName ("ZARN_Preset") ? xml.get()
                       : xml != nullptr ? xml->getChildByName ("ZARN_Preset") : nullptr;
    const auto* linking = preset != nullptr ? preset->getChildByName ("PARAMETERLINKING") : nullptr;
    if (linking != nullptr)
        for (const auto* connection : linking->getChildWithTagNameIterator ("CONNECTION"))
            connections.emplace_back (connection->getIntAttribute ("From"), connection->getIntAttribute ("To"));
    return connections;
}

// The preset tree's part of a saved state.
struct TreePart
{
    juce::String preset, activeUserFolder;
    bool hasOpenness = false;
};

TreePart treePartOf (const juce::MemoryBlock& state)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    if (xml == nullptr)
        return { "(no state)", {}, false };

    const auto* browser = xml->getChildByName ("BrowserState");
    return { xml->getStringAttribute ("Preset"), xml->getStringAttribute ("ActiveUserFolder"),
             browser != nullptr && browser->getFirstChildElement() != nullptr };
}

const juce::String userPresets = "/PresetFiles/User Presets";
const juce::String newFolder = userPresets + "/New Folder";
const juce::StringArray presetPaths { userPresets + "/New Preset", newFolder + "/New Preset", newFolder + "/New Preset(2)" };

struct StressRow
{
    const char* name;
    // A host thread suspends, sometimes releases, and prepares again (mostly at the same
    // rate) between blocks; the audio thread then renders under the callback lock and
    // skips blocks while suspended.
    bool hostRestarts;
};

class EngineThreadStress : public ::testing::TestWithParam<StressRow>, protected ScratchEngine
{
protected:
    EngineThreadStress()
        : ScratchEngine ("ZarnEngineThreadStressTest")
    {
        listenOnFiveChannels();
        prepare (sampleRate, blockSize);
        makePresetTree();
    }

    // Gone before the controls, the window double and the message manager it uses.
    ~EngineThreadStress() override { engine = nullptr; }

    // The panel's controls; Save three times: User Presets/New Preset, then, after "Create
    // new Folder", New Folder/New Preset and New Folder/New Preset(2).
    void makePresetTree()
    {
        auto& presets = engine->getPresetManager();
        presets.setWindowActions (&window);
        presets.setControlButtonSet (&panel);
        presets.saveCurrentPreset();
        presets.getActiveUserFolder()->createNewFolder();
        presets.saveCurrentPreset();
        presets.saveCurrentPreset();
        deliverPendingMessages();
    }

    void openPreset (const juce::String& path)
    {
        if (auto* preset = engine->getPresetManager().findPresetByPath (path))
            preset->open();
    }

    void setFolderOpen (const juce::String& path, bool open)
    {
        if (auto* folder = engine->getPresetManager().findItemByPath (path))
            folder->setOpen (open);
    }

    // One step of the message thread: what the panel's buttons and the browser do, and
    // states saved and restored here too.
    void workThePresetTree (Random& random, const std::vector<juce::MemoryBlock>& states, std::vector<TreePart>& saved)
    {
        const int roll = random.pick (0, 99);
        if (roll < 25)
            panel.next.triggerClick();
        else if (roll < 35)
            panel.previous.triggerClick();
        else if (roll < 40)
            panel.reload.triggerClick();
        else if (roll < 45 && savesLeft-- > 0)
            panel.save.triggerClick();
        else if (roll < 60)
            openPreset (random.chance (20) ? "/Favorites/New Preset(2)" : presetPaths[random.pick (0, presetPaths.size() - 1)]);
        else if (roll < 72)
            setFolderOpen (random.chance (50) ? newFolder : userPresets, random.chance (50));
        else if (roll < 78)
        {
            if (auto* file = dynamic_cast<Quellmark::Misc::PresetManager::FileItem*> (engine->getPresetManager().findPresetByPath (presetPaths[0])))
                file->setFavorite (! file->isFavorite());
        }
        else if (roll < 88)
        {
            const auto& state = states[(size_t) random.pick (0, (int) states.size() - 1)];
            engine->setStateInformation (state.getData(), (int) state.getSize());
        }
        else
        {
            saved.push_back (treePartOf (saveState()));
        }
    }

    juce::MemoryBlock saveState() const
    {
        juce::MemoryBlock state;
        engine->getStateInformation (state);
        return state;
    }

    // States that differ in voice count, mode and monophonic playing, so a restore changes
    // lists, and in their links: none; the first macro over the four frequencies (one
    // against it); a chain from the second macro and a shorter first group.
    std::vector<juce::MemoryBlock> makeStates()
    {
        auto& links = engine->getLinkManager();
        engine->getPresetManager().selectPresetByPath ({});
        std::vector<juce::MemoryBlock> states { saveState() };

        // A preset current and changed, its folder the save target, the tree open.
        openPreset (presetPaths[0]);
        engine->getPresetManager().setActiveUserFolder (userPresets);
        setFolderOpen (userPresets, true);

        engine->setNumberOfVoices (6);
        engine->setParameterValue (ParameterTable::monophonIndex, 1.0f);
        engine->setParameterValue (ParameterTable::voiceModeIndex, 0.0f); // Unison
        for (int device = 1; device <= AudioEngine::numDevices; ++device)
            links.link (macro1, frequencyOf (device));
        setRatio (frequencyOf (3), -1.0f);
        setRatio (macro1, 0.5f);
        states.push_back (saveState());

        // A starred preset in the sub-folder, current through its favourite; folders closed.
        auto* starred = dynamic_cast<Quellmark::Misc::PresetManager::FileItem*> (
            engine->getPresetManager().findPresetByPath (presetPaths[2]));
        if (starred != nullptr)
            starred->setFavorite (true);
        openPreset ("/Favorites/New Preset(2)");
        setFolderOpen (newFolder, false);

        engine->setNumberOfVoices (100);
        engine->setParameterValue (ParameterTable::monophonIndex, 0.0f);
        engine->setParameterValue (ParameterTable::voiceModeIndex, 4 * voiceModeStep); // Chord (Blow)
        engine->setSplitPoint (1, 50);
        links.freeParameter (frequencyOf (4));
        links.link (macro2, tune1);
        links.link (tune1, envelope2);
        setRatio (envelope2, 2.0f);
        states.push_back (saveState());

        engine->setStateInformation (states[0].getData(), (int) states[0].getSize());
        return states;
    }

    const juce::ScopedJuceInitialiser_GUI messageManager; // this thread is the message thread
    PresetPanel panel;
    RecordingWindow window;
    int savesLeft = 6;

    void setRatio (int index, float ratio)
    {
        const ParameterLinkManager::ParameterController knob (engine->getLinkManager(), index);
        engine->getLinkManager().setRatio (index, ratio);
    }

    juce::AudioBuffer<float> render (juce::MidiBuffer midi = {})
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        engine->processBlock (buffer, midi);
        return buffer;
    }
};

int countNonFinite (const juce::AudioBuffer<float>& buffer)
{
    int count = 0;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            count += std::isfinite (buffer.getSample (channel, i)) ? 0 : 1;
    return count;
}

TEST_P (EngineThreadStress, RendersFiniteAudioAndKeepsEveryVoiceInOneList)
{
    const bool hostRestarts = GetParam().hostRestarts;
    const auto states = makeStates();
    std::vector<TreePart> restoredParts;
    for (const auto& state : states)
        restoredParts.push_back (treePartOf (state));
    ASSERT_EQ (restoredParts[1].preset, presetPaths[0]);
    ASSERT_EQ (restoredParts[2].preset, "/Favorites/New Preset(2)");
    std::vector<Connections> linkSets;
    for (const auto& state : states)
        linkSets.push_back (connectionsIn (state));
    ASSERT_EQ (linkSets[1].size(), 4u);

    GestureCount gestures;
    engine->addListener (&gestures);
    std::vector<std::unique_ptr<Knob>> knobs;
    for (const int index : linkedIndices())
        knobs.push_back (std::make_unique<Knob> (engine->getLinkManager(), index));
    std::atomic<int> tornPresets { 0 };

    std::atomic<int> blocksRendered { 0 };
    std::atomic<int> controlsRunning { 0 };
    std::atomic<bool> audioFinished { false };
    std::mutex savedPartsMutex;
    std::vector<TreePart> savedParts;
    int nonFiniteSamples = 0;

    // Step i of numSteps waits for its share of the blocks, less the lead.
    const auto paced = [&] (int numSteps, unsigned seed, std::function<void (Random&)> step)
    {
        ++controlsRunning;
        return std::thread ([&, numSteps, seed, step]
        {
            Random random (seed);
            for (int i = 0; i < numSteps; ++i)
            {
                while (blocksRendered.load() < (int) ((long long) i * numBlocks / numSteps) - lead)
                    std::this_thread::yield();
                step (random);
            }
            --controlsRunning;
        });
    };

    std::vector<std::thread> threads;

    // Host automation: every host parameter, with the voice mode and monophonic switch often.
    threads.push_back (paced (numBlocks * 3, 11, [this] (Random& random)
    {
        const int roll = random.pick (0, 99);
        const int index = roll < 4 ? ParameterTable::monophonIndex
                        : roll < 10 ? ParameterTable::voiceModeIndex
                                    : random.pick (0, ParameterTable::numHostParameters - 1);
        const float value = index == ParameterTable::monophonIndex ? (float) random.pick (0, 1)
                          : index == ParameterTable::voiceModeIndex ? (float) random.pick (0, 5) * voiceModeStep
                                                                    : random.parameterValue();
        auto* parameter = engine->getHostParameter (index);
        if (random.chance (50))
            parameter->setValueNotifyingHost (value);
        else
            parameter->setValue (value);
    }));

    // The editor's path: the index API over 0..92, master volume included.
    threads.push_back (paced (numBlocks * 3, 12, [this] (Random& random)
    {
        const int roll = random.pick (0, 99);
        if (roll < 3)
            engine->setParameterValue (ParameterTable::monophonIndex, (float) random.pick (0, 1));
        else if (roll < 8)
            engine->setParameterValue (ParameterTable::voiceModeIndex, (float) random.pick (0, 5) * voiceModeStep);
        else
            engine->setParameterValue (random.pick (0, ParameterTable::numSettableParameters - 1), random.parameterValue());
    }));

    // The on-screen keyboard on the global and the devices' channels, and stop-all.
    threads.push_back (paced (numBlocks * 2, 13, [this] (Random& random)
    {
        auto& keyboard = engine->getKeyboardState();
        const int channel = random.chance (70) ? 1 : random.pick (2, 5);
        const int roll = random.pick (0, 99);

        if (roll < 55)
            keyboard.noteOn (channel, random.pick (36, 96), random.unit());
        else if (roll < 99)
            keyboard.noteOff (channel, random.pick (36, 96), 0.0f);
        else
            engine->stopAllVoices();
    }));

    // The voice count and the host restoring whole saved states. Both change the count, so
    // they share a thread.
    threads.push_back (paced (numBlocks / 30, 14, [&] (Random& random)
    {
        if (random.chance (60))
        {
            engine->setNumberOfVoices (random.pick (1, 100));
        }
        else
        {
            const auto& state = states[(size_t) random.pick (0, (int) states.size() - 1)];
            engine->setStateInformation (state.getData(), (int) state.getSize());
        }
    }));

    // The host saves states on a thread of its own.
    threads.push_back (paced (numBlocks / 10, 17, [&] (Random&)
    {
        const auto part = treePartOf (saveState());
        const std::lock_guard<std::mutex> lock (savedPartsMutex);
        savedParts.push_back (part);
    }));

    // The editor drags linked knobs, each drag one gesture, now and then with Alt held (only
    // the knob's own parameter moves), sets one value through the links, or takes the preset
    // data, whose links must be whole.
    threads.push_back (paced (numBlocks, 16, [&] (Random& random)
    {
        if (random.chance (3))
        {
            juce::MemoryBlock preset;
            engine->getPresetData (preset);
            if (std::find (linkSets.begin(), linkSets.end(), connectionsIn (preset)) == linkSets.end())
                ++tornPresets;
            return;
        }

        auto& knob = *knobs[(size_t) (random.chance (60) ? random.pick (0, 1) : random.pick (0, (int) knobs.size() - 1))];
        if (random.chance (10))
        {
            engine->getLinkManager().setParameterValue (knob.getIndex(), random.unit());
            return;
        }

        const bool alone = random.chance (10);
        knob.beginGesture();
        for (int step = random.pick (1, 6); step > 0; --step)
            knob.setValue (knob.getValue() + 0.4f * (random.unit() - 0.5f), ! alone);
        knob.endGesture();
    }));

    // The host: suspend, perhaps release, prepare, resume.
    if (hostRestarts)
        threads.push_back (paced (numBlocks / 20, 15, [this] (Random& random)
        {
            engine->suspendProcessing (true);
            if (random.chance (50))
                engine->releaseResources();
            prepare (random.chance (70) ? sampleRate : 44100.0, blockSize);
            engine->suspendProcessing (false);
        }));

    std::thread audio ([&]
    {
        Random random (10);
        juce::AudioBuffer<float> buffer (2, blockSize);

        for (int block = 0; block < numBlocks || controlsRunning.load() > 0; ++block)
        {
            auto midi = randomMidi (random);
            if (hostRestarts)
            {
                const juce::ScopedLock lock (engine->getCallbackLock());
                if (engine->isSuspended())
                    buffer.clear();
                else
                    engine->processBlock (buffer, midi);
            }
            else
            {
                engine->processBlock (buffer, midi);
            }
            nonFiniteSamples += countNonFinite (buffer);
            ++blocksRendered;
        }
        audioFinished = true;
    });

    // The message thread, until everyone else is done.
    {
        Random random (18);
        std::vector<TreePart> savedHere;
        int lastStep = 0;
        while (controlsRunning.load() > 0 || ! audioFinished.load())
        {
            if (const int blocks = blocksRendered.load(); blocks >= lastStep + 10)
            {
                lastStep = blocks;
                workThePresetTree (random, states, savedHere);
            }
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                std::this_thread::yield();
        }
        savedParts.insert (savedParts.end(), savedHere.begin(), savedHere.end());
    }

    for (auto& thread : threads)
        thread.join();
    audio.join();
    deliverPendingMessages();

    EXPECT_EQ (nonFiniteSamples, 0);
    EXPECT_EQ (tornPresets, 0);

    // Every saved state named what a restore or the tree had: a preset (or no name at all)
    // and a folder, with the open folders. The star of the first preset went on and off, so
    // its favourite entry may have been current once and be gone now.
    auto& presets = engine->getPresetManager();
    const auto toggledFavourite = "/Favorites/" + presetPaths[0].fromLastOccurrenceOf ("/", false, false);
    ASSERT_FALSE (savedParts.empty());
    int unknownParts = 0;
    for (const auto& part : savedParts)
    {
        const bool knownPreset = part.preset.isEmpty() || part.preset == toggledFavourite
                              || presets.findPresetByPath (part.preset) != nullptr;
        const bool knownFolder = dynamic_cast<Quellmark::Misc::PresetManager::DirectoryItem*> (presets.findItemByPath (part.activeUserFolder)) != nullptr;
        if (! knownPreset || ! knownFolder || ! part.hasOpenness)
        {
            if (unknownParts++ == 0)
                ADD_FAILURE() << "a saved state named preset '" << part.preset << "' and folder '" << part.activeUserFolder << "'";
        }
    }
    EXPECT_EQ (unknownParts, 0);

    // With every hand-over delivered, a state holds the tree as it is.
    const auto last = treePartOf (saveState());
    EXPECT_EQ (last.preset, presets.getCurrentPresetPath());
    EXPECT_EQ (last.activeUserFolder, presets.getActiveUserFolder()->getItemIdentifierString());
    for (const auto& knob : knobs)
    {
        EXPECT_FALSE (knob->sawNonFinite) << "knob " << knob->getIndex();
        EXPECT_FALSE (knob->isInGesture()) << "knob " << knob->getIndex();
    }
    for (int index = 0; index < ParameterTable::numHostParameters; ++index)
        EXPECT_EQ (gestures.begins[(size_t) index].load(), gestures.ends[(size_t) index].load()) << "gestures of " << index;
    EXPECT_GT (gestures.begins[(size_t) macro1].load(), 0);
    EXPECT_NE (std::find (linkSets.begin(), linkSets.end(), engine->getLinkManager().getConnections()), linkSets.end());
    knobs.clear();
    engine->removeListener (&gestures);

    // This thread renders now: the last hand-overs are applied, then the lists are counted.
    render();
    const auto census = takeCensus (*engine);
    EXPECT_TRUE (census.eachVoiceOnce);
    EXPECT_TRUE (census.freeVoicesUnbound);
    EXPECT_EQ (census.numVisits, engine->getNumberOfVoices());
    EXPECT_EQ (census.numActive, engine->countSoundingVoices());
    EXPECT_GE (engine->getNumberOfVoices(), 1);
    EXPECT_LE (engine->getNumberOfVoices(), 100);

    // And the engine still plays: the saved defaults and one note give sound.
    engine->setStateInformation (states[0].getData(), (int) states[0].getSize());
    engine->stopAllVoices();
    render();
    juce::MidiBuffer note;
    note.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    float peak = render (note).getMagnitude (0, blockSize);
    for (int block = 0; block < 20; ++block)
        peak = std::max (peak, render().getMagnitude (0, blockSize));
    EXPECT_GT (peak, 1.0e-3f);
    EXPECT_EQ (takeCensus (*engine).numVisits, engine->getNumberOfVoices());
}

INSTANTIATE_TEST_SUITE_P (Rows, EngineThreadStress, ::testing::Values (
    StressRow { "AudioRunsThroughout", false },
    StressRow { "HostSuspendsReleasesAndPrepares", true }), rowName);

} // namespace
