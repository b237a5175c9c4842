#pragma once

// The synthesizer's audio processor: one per program or plug-in instance.
//
// It owns the 103 parameter records, the MIDI mapping table and controller assignments,
// the parameter-link manager, the four device sounds, the voice pool inside the
// oversampling stage, the five voice controllers (one over all devices for the global
// receive channel, one per device for its own channel), the level-meter source, the queue
// of calls for the audio thread and the preset manager, whose client it is.
//
// Audio road: processBlock runs the queued calls and the hand-overs, then walks the
// block's MIDI events. Each event first goes to the keyboard state (whose note callbacks
// route the note to a controller) and then to the MIDI mapping table; between events the
// range is rendered through the oversampling stage and the master gain, so every event
// takes effect at its sample. After the block the level meter follows it once.
//
// Threads:
// - the audio thread runs processBlock, and with it MIDI notes and mapped controllers;
// - any thread may set parameters (host automation, editor, links); setters only store
//   atomics or requests;
// - links (ratios, names, group moves) never reach the audio thread: controllers move
//   groups on the message thread, and hosts read or write links with the state on theirs;
// - the preset tree (folders, current preset, save target) changes on the message thread
//   only: a state restored on another thread applies its values at once and hands its tree
//   part over (see PresetTreeHandOver). The preset's changed mark is one atomic, so any
//   parameter change may set it, on the audio thread too;
// - the message thread constructs, prepares, restores state, plays the on-screen
//   keyboard and changes voice settings. Whatever changes voice lists is handed to the
//   audio thread while audio runs (note events through the call queue, the rest as
//   latest-value requests), and applied at once under the callback lock when it does not
//   and the lock is free: notes and voice settings never wait for that lock.
// "On the audio thread" means inside this engine's processBlock, whichever thread that is.
//
// The editor: createEditor asks the factory the program installs (plugin/PluginEntry.cpp), so
// the engine includes nothing of the editor; without one (engine tests) it gives JUCE's
// generic editor. View flags live here so they outlive any editor. Restores, on whatever
// thread the host uses, tell the open editor by posted commands (EditorCommandPoster). A
// rename that would replace another preset asks through the editor, when one is open.

#include "common/ApplicationPropertiesUser.h"
#include "common/files/FileNotices.h"
#include "common/FunctionCallPostponer.h"
#include "common/dsp/OversampledDspProcess.h"
#include "common/ParameterGUILinker.h"
#include "engine/EditorCommandPoster.h"
#include "engine/KeyboardHandOver.h"
#include "engine/LevelMeterSource.h"
#include "engine/PresetTreeHandOver.h"
#include "engine/midi/MidiControllerAssignments.h"
#include "engine/midi/MidiMappingTable.h"
#include "engine/allocation/MultiSoundVoiceController.h"
#include "engine/parameters/ParameterTable.h"
#include "engine/allocation/SingleSoundVoiceController.h"
#include "engine/allocation/VoicePool.h"
#include "linking/ParameterLinkManager.h"
#include "presets/files/PresetLocations.h"
#include "presets/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace juce
{
class AudioDeviceManager;
}

class AudioEngine final : public juce::AudioProcessor,
                          public Quellmark::Parameter::ParameterGUILinker::AudioProcessorWithParameterDirtyCheck,
                          private juce::MidiKeyboardState::Listener,
                          public ParameterLinkManager::Listener,
                          public Quellmark::Misc::PresetManager::PresetClient,
                          private juce::AsyncUpdater
{
public:
    class VoicePool;

    enum ViewFlag
    {
        showTooltips,
        showParameterLinks,
        showValueLabels,
        showKeyboard,
        showPresetManager,
        numViewFlags
    };

    static constexpr int numDevices = ParameterTable::numDevices;
    static constexpr int defaultNumberOfVoices = 16;
    static constexpr float oversamplingTargetRate = 88200.0f;
    static constexpr std::array<int, 3> defaultSplitPoints { 32, 64, 96 };

    // The settings file (Zarn.prop), the user presets and the favourites are in the
    // locations' settings folder, the factory presets in their data folders. Tests and tools
    // pass folders of their own.
    explicit AudioEngine (const Quellmark::Misc::PresetLocations& locations = Quellmark::Misc::PresetLocations::fromEnvironment());
    ~AudioEngine() override;

    // The folder of the settings file the engine was built with: whoever else opens the
    // settings (the preferences dialog, the editor) opens the same file.
    const juce::File& getSettingsFolder() const noexcept { return settingsFolder; }

    // The settings file as one object for the engine's life: the preferences dialog, the
    // editor and the standalone program read and write it through this, so no stale copy of
    // it is ever saved over newer values; its saves keep what other instances changed. Change
    // values on the message thread only.
    Quellmark::Misc::ApplicationPropertiesUser& getSettings() const noexcept { return *settings; }

    // Reads the settings file again (another instance may have changed it; this instance's
    // unsaved changes win) and takes the MIDI set-up it gives: receive channels (voices stop
    // when one changed), the sustain pedal, controller assignments. For the Options window,
    // which shows what the engine does. Message thread.
    void reloadSettings();

    // What the user must hear of about the settings, favourites or preset files (one that
    // could not be read and was moved aside, a folder in a file's place): each is on stderr
    // as it comes, and the editor takes and shows them. Its listeners hear of new ones on
    // the message thread.
    Quellmark::Misc::FileNotices& getFileNotices() noexcept { return fileNotices; }

    // The standalone program's audio device manager, for the preferences' hardware set-up;
    // null in a plug-in. Not owned. Message thread.
    void setAudioDeviceManager (juce::AudioDeviceManager* manager) noexcept { audioDeviceManager = manager; }
    juce::AudioDeviceManager* getAudioDeviceManager() const noexcept { return audioDeviceManager; }

    //==============================================================================
    // juce::AudioProcessor
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    // Mono or stereo output, never an input.
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int index) const override;
    bool isOutputChannelStereoPair (int index) const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    double getTailLengthSeconds() const override;

    bool hasEditor() const override;
    // The factory's editor, given the five view commands before it is returned (on or off by
    // flag, tooltips first; see ViewFlag), or JUCE's generic editor when no factory is installed.
    juce::AudioProcessorEditor* createEditor() override;

    // Makes the editors of every engine of the process; null goes back to the generic one.
    // Message thread, before an editor is asked for.
    using EditorFactory = juce::AudioProcessorEditor* (*) (AudioEngine&);
    static void setEditorFactory (EditorFactory factory) noexcept;
    // The command that switches a view flag on; the next code switches it off.
    static constexpr int firstViewCommand = 3;
    // The command that brings the editor's voice-allocation controls and link overlay in line
    // with the engine, posted after preset data was applied.
    static constexpr int presetDataCommand = 2;
    // Posts the five view commands to an editor, on or off by flag, tooltips first.
    void postViewCommands (juce::Component& editor) const;
    // The command that brings an editor's view in line with the flag.
    int viewCommand (ViewFlag flag) const noexcept;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    // The engine state blob: "ZARN_Plugin_State" around the preset data.
    void getStateInformation (juce::MemoryBlock& destination) override;
    // Takes an engine state or a preset blob; anything else (a damaged blob, another program's
    // document) is refused whole and changes nothing.
    void setStateInformation (const void* data, int sizeInBytes) override;
    // Whether setStateInformation takes the bytes. The plug-in wrappers ask before they apply
    // anything of a host's state, so that they can refuse it whole and tell the host.
    static bool isRestorableState (const void* data, size_t sizeInBytes);

    // A listener that joins (a plug-in wrapper, after the engine exists) is told every host
    // parameter's value at once; see announceParameterValues.
    void addListener (juce::AudioProcessorListener* listener) override;

    //==============================================================================
    // Every host parameter tells its listeners its current value. For values that change
    // without the host setting them: state restores, preset loads, link moves. An LV2 host
    // learns values only this way (JUCE's wrapper forwards what it is told and never answers
    // a request), so without it the host shows stale values. Under VST3 nothing is sent:
    // there a told value would reach the host as the user's edit, and VST3 hosts re-read
    // every value after a restore and after updateHostDisplay's program change (a preset
    // load). Not on the audio thread: listeners lock and post.
    void announceParameterValues();

    //==============================================================================
    // The index API over records 0..92 (hosts see 0..91 through their parameter objects).
    float getParameterValue (int index) const override;
    void setParameterValue (int index, float value) override;
    float getParameterDefault (int index) const override;
    juce::String getParameterIdentifier (int index) const override;
    juce::String getParameterValueText (int index, float value) const override;
    bool getAndClearParameterDirtyFlag (int index) override;
    int getNumDirtyCheckedParameters() const override;
    juce::AudioProcessorParameter* getHostParameter (int index) override;

    // The index of a record name among 0..92, or -1.
    int getParameterIndex (const juce::String& name) const;

    //==============================================================================
    // Preset data ("ZARN_Preset" blob), the content of a ".prs" file. Not on the audio thread.
    void getPresetData (juce::MemoryBlock& destination) override;
    // False, and nothing changed, when the data is no preset data.
    bool setPresetData (const juce::MemoryBlock& data) override;
    juce::String getDefaultPresetName() const override;
    // The open editor asks the user when it can (PresetOverwriteCallback); otherwise both
    // presets are kept. Message thread.
    void confirmPresetOverwrite (std::unique_ptr<PresetOverwriteRequest> request) override;

    // Whether a document is one of the engine's own: preset data or an engine state (root
    // tags compared ignoring case).
    static bool isEngineDocument (const juce::XmlElement& root);

    // The preset folders, the current preset, the favourites and the preset buttons. Its
    // tree belongs to the message thread.
    Quellmark::Misc::PresetManager& getPresetManager() noexcept { return *presetManager; }

    // The current preset's changed mark, the manager's: set (setPresetSaved (false)) by
    // parameter changes below 92 and by link changes, but not by preset data being applied;
    // a state restores the mark it carries.
    bool isPresetChanged() const noexcept { return presetManager->isPresetChanged(); }

    //==============================================================================
    // Parameter links over records 0..91; 80..87 are named "MAKRO 1".."MAKRO 8" at
    // construction. The knobs are its controllers and the link editor its listener; every
    // preset and state carries its links. Not for the audio thread.
    ParameterLinkManager& getLinkManager() noexcept { return linkManager; }
    const ParameterLinkManager& getLinkManager() const noexcept { return linkManager; }

    // ParameterLinkManager::Listener: a link change is an edit of the current preset, and the
    // host is told (from the message thread) that state beyond the parameters changed, so it
    // marks the project modified; neither when it comes from preset data being applied.
    void linksChanged() override;

    // PresetClient: the state keeps its copy of the tree up to date.
    void presetTreeChanged() override;
    // PresetClient: into the file notices.
    void reportFileNotice (const juce::String& text) override;

    //==============================================================================
    // Voices and notes.

    // The on-screen keyboard's state: notes played here reach the voices like MIDI input.
    // MIDI input has a state of its own on the audio thread, so the two threads never
    // write one note table.
    juce::MidiKeyboardState& getKeyboardState() noexcept { return keyboardState; }

    // Whether MIDI input holds the note on any channel of the mask (bit 0: channel 1). Any
    // thread, no lock: the audio thread publishes every note as it arrives. The on-screen
    // keyboard shows these notes too, without playing them.
    bool isMidiInputNoteOn (int channelMask, int note) const noexcept;

    // On-screen keyboard notes that found the call queue full, or came before the audio
    // thread had caught up with one that did. Their note-offs still take effect at the
    // next block; their note-ons are lost.
    std::uint64_t getNumCallQueueOverflows() const noexcept { return callQueueOverflows.load (std::memory_order_relaxed); }

    // Returns every voice to the pool; never waits for the audio thread.
    void stopAllVoices();
    // Clamped to 1..100; every voice stops when the count changes.
    void setNumberOfVoices (int count);
    int getNumberOfVoices() const noexcept { return numberOfVoices.load (std::memory_order_relaxed); }

    // The device LEDs, device 0..3, as of the last rendered chunk; any thread, no lock (the
    // audio thread publishes them as atomics). Devices outside 0..3 read as dark.
    //
    // Whether a voice of the device has its key held.
    bool isAnyVoiceActive (int device) const;
    // Whether a voice of the device is still gliding to its note.
    bool isAnyVoiceGliding (int device) const;
    // lfo 0: LFO1, 1: LFO2; the mean magnitude of its triangle over the last 0.1 s.
    float getLfoDisplayValue (int device, int lfo) const;
    // The loudest voice's level, 0..1.
    float getMaxVoiceLevel (int device) const;

    // Voices not in the free list. Audio thread, or between blocks on the rendering thread.
    int countSoundingVoices() const;
    // Every voice in the lists with the list it is in: -1 the pool's free list, 0 the
    // global controller, 1..4 the device controllers. For checks of the lists; same
    // threads as countSoundingVoices.
    void visitVoiceLists (const std::function<void (const VoiceManager::Voice&, int list)>& visit) const;

    // Split points of the Split mode, 0..2, as MIDI notes.
    void setSplitPoint (int index, int note);
    // The voice-allocation mode as last set (any thread).
    MultiSoundVoiceController::tVoiceAllocationMode getVoiceMode() const noexcept { return voiceMode.load (std::memory_order_relaxed); }
    int getSplitPoint (int index) const;
    // The device (0..3) that last played the note; for the keyboard's colours.
    int getNoteDevice (int note) const;

    //==============================================================================
    // MIDI configuration, message thread; the settings file itself is the caller's.
    void setMidiControllerForParameter (int controllerNumber, int index);
    // which 0: global, 1..4: device; a channel outside 1..16 means omni (global) or off.
    void setMidiReceiveChannel (int which, int channel, bool rebuildControllerMappings);
    void setSustainPedalController (int controllerNumber);
    int getMidiControllerForParameter (int index) const;
    int getMidiReceiveChannel (int which) const;
    int getSustainPedalController() const;

    //==============================================================================
    // The editor's view choices; any thread (a state carries them).
    bool getViewFlag (ViewFlag flag) const noexcept { return viewFlags[(size_t) flag].load (std::memory_order_relaxed); }
    void setViewFlag (ViewFlag flag, bool on) noexcept { viewFlags[(size_t) flag].store (on, std::memory_order_relaxed); }

    // Master gain as the audio thread last applied it (read it on that thread, or between
    // blocks on the rendering thread), and its target (any thread).
    float getCurrentGain() const noexcept { return currentGain; }
    float getTargetGain() const noexcept { return targetGain.load (std::memory_order_relaxed); }

    const LevelMeterSource& getLevelMeterSource() const noexcept { return levelMeter; }
    int getOversamplingFactor() const noexcept { return oversampling.getOversamplingFactor(); }

    //==============================================================================
    // Setters of records 80..92; any thread.
    template <int device>
    void setMidiOn (bool on);
    void setVoiceMode (MultiSoundVoiceController::tVoiceAllocationMode mode);
    void setVoiceDirection (bool down);
    void setVoiceFill (bool on);
    void setMonophonic (bool on);
    void setMasterVolume (float decibels);

private:
    std::unique_ptr<Quellmark::Parameter::SetValueFunctor> makeSetter (int index);
    std::unique_ptr<Quellmark::Parameter::SetValueFunctor> makeDeviceSetter (int device, int parameter);

    void handleNoteOn (juce::MidiKeyboardState* source, int channel, int note, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState* source, int channel, int note, float velocity) override;
    void publishMidiInputNote (const juce::MidiKeyboardState* source, int channel, int note, bool on) noexcept;
    // deliver (controller): 0 the global controller, 1..4 the devices' own.
    template <typename Deliver>
    void routeNote (int channel, const Deliver& deliver);
    void deliverNote (const juce::MidiKeyboardState* source, int controller, int note, float velocity, bool on);
    VoiceManager& getController (int controller) noexcept;

    bool isOnAudioThread() const noexcept;
    // Prepared, not suspended and not rendering offline. Under the callback lock only: the
    // host writes the suspended flag under it.
    bool isAudioRunning() const noexcept;
    // Applies the voice requests now when that is safe (on the audio thread, or audio
    // stopped); otherwise the next block does.
    void applyVoiceRequestsIfIdle();
    // When audio is not running, changes the voice lists on this thread under the callback
    // lock and returns true. False while audio runs, or while the lock is taken (a block is
    // rendering, or the host is changing state): the caller then hands the change over.
    template <typename Change>
    bool changeVoicesIfIdle (const Change& change);
    void applyHandOvers() noexcept;
    void updateMonophonicFlags();

    void renderRange (juce::AudioBuffer<float>& buffer, int start, int end) noexcept;
    void applyMasterGain (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept;

    std::unique_ptr<juce::XmlElement> createPresetXml() const;
    void applyPresetXml (const juce::XmlElement& root);
    // Reads the links of preset data without marking the preset: loading is no edit.
    void readLinks (const juce::XmlElement& preset);
    // Tells the host of the link edits since the last time.
    void handleAsyncUpdate() override;
    void applyStateXml (const juce::XmlElement& root);

    const juce::File settingsFolder;
    Quellmark::Misc::FileNotices fileNotices { "Zarn" };
    std::unique_ptr<Quellmark::Misc::ApplicationPropertiesUser> settings;
    juce::AudioDeviceManager* audioDeviceManager = nullptr;

    juce::MidiKeyboardState keyboardState;  // on-screen keyboard, message thread
    juce::MidiKeyboardState midiInputState; // MIDI input, audio thread
    // The channels (bit 0: channel 1) on which MIDI input holds each note, as published.
    std::array<std::atomic<std::uint16_t>, 128> midiInputNoteChannels {};
    MidiMappingTable mappingTable;

    std::atomic<float> targetGain { 1.0f };
    // Host samples of the next ramp; noRamp while none is pending.
    static constexpr int noRamp = -1;
    std::atomic<int> requestedRampSamples { noRamp };
    // Audio thread.
    float currentGain = 1.0f;
    int rampSamplesLeft = 0;

    std::atomic<bool> monophonic { false };
    std::atomic<MultiSoundVoiceController::tVoiceAllocationMode> voiceMode { MultiSoundVoiceController::tVoiceAllocationMode::Revolver };
    std::array<std::atomic<bool>, numViewFlags> viewFlags { true, false, false, true, true };
    std::atomic<int> numberOfVoices { defaultNumberOfVoices };
    std::atomic<bool> prepared { false };
    std::atomic<double> preparedSampleRate { 0.0 };

    // Before the records: built first, destroyed after them.
    ParameterLinkManager linkManager;

    std::array<Synth404::Sound, numDevices> sounds;
    Quellmark::DSP::OversampledDspProcess<VoicePool> oversampling;
    VoicePool& pool;
    MultiSoundVoiceController multiController;
    std::array<std::unique_ptr<SingleSoundVoiceController>, numDevices> singleControllers;
    LevelMeterSource levelMeter;
    Quellmark::Misc::FunctionCallPostponer postponer;
    std::unique_ptr<KeyboardHandOver> keyboardHandOver;
    std::atomic<std::uint64_t> callQueueOverflows { 0 };

    std::unique_ptr<Quellmark::Misc::PresetManager> presetManager;
    std::unique_ptr<PresetTreeHandOver> presetTree;

    std::unique_ptr<ParameterTable> parameters;
    std::unique_ptr<MidiControllerAssignments> midiAssignments;
    std::array<juce::AudioProcessorParameter*, ParameterTable::numHostParameters> hostParameters {};

    // Last: gone before anything it could post about.
    std::unique_ptr<EditorCommandPoster> editorCommands;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioEngine)
};
