#include "engine/AudioEngine.h"

#include "common/ApplicationPropertiesUser.h"
#include "common/AudioEngineAdaptor.h"
#include "engine/AudioEngineVoicePool.h"
#include "engine/parameters/HostParameter.h"
#include "engine/parameters/ParameterConverters.h"

#include <cmath>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
using Mode = MultiSoundVoiceController::tVoiceAllocationMode;

// The engine whose processBlock runs on this thread, if any.
thread_local const AudioEngine* engineOnThisThread = nullptr;
// The engine reading links from preset data on this thread, if any.
thread_local const AudioEngine* engineReadingLinksOnThisThread = nullptr;

// Names an engine in one of the slots above for as long as it lives.
class ThreadScope
{
public:
    ThreadScope (const AudioEngine*& slotToUse, const AudioEngine& engine) : slot (slotToUse), previous (slotToUse) { slot = &engine; }
    ~ThreadScope() { slot = previous; }

private:
    const AudioEngine*& slot;
    const AudioEngine* const previous;
};

constexpr float minMasterDecibels = -60.0f;
constexpr float maxMasterDecibels = 10.0f;
} // namespace

//==============================================================================
AudioEngine::AudioEngine (const Quellmark::Misc::PresetLocations& locations)
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      settingsFolder (locations.getSettingsFolder()),
      settings (std::make_unique<Quellmark::Misc::ApplicationPropertiesUser> ("Zarn", settingsFolder, &fileNotices)),
      linkManager (*this),
      oversampling (std::make_unique<VoicePool> (sounds)),
      pool (oversampling.getProcess()),
      multiController (pool, { &sounds[0], &sounds[1], &sounds[2], &sounds[3] })
{
    for (int d = 0; d < numDevices; ++d)
        singleControllers[(size_t) d] = std::make_unique<SingleSoundVoiceController> (pool, sounds[(size_t) d]);

    keyboardHandOver = std::make_unique<KeyboardHandOver> (
        postponer, KeyboardHandOver::Controllers { &multiController, singleControllers[0].get(), singleControllers[1].get(),
                                                   singleControllers[2].get(), singleControllers[3].get() });

    // Scans the preset folders now.
    presetManager = std::make_unique<Quellmark::Misc::PresetManager> (*this, getName(), locations);

    pool.setNumberOfVoices (defaultNumberOfVoices);
    keyboardState.addListener (this);
    midiInputState.addListener (this);

    parameters = std::make_unique<ParameterTable> ([this] (int index) { return makeSetter (index); },
                                                   [this] { setPresetSaved (false); });
    midiAssignments = std::make_unique<MidiControllerAssignments> (mappingTable, *parameters);
    midiAssignments->readFrom (*settings);

    // The macros have no sound of their own; their link names are what the editor shows.
    for (int macro = 0; macro < ParameterTable::numMacros; ++macro)
        linkManager.setDefaultLinkName (ParameterTable::firstMacroIndex + macro, "MAKRO " + juce::String (macro + 1));

    parameters->setAllToDefaults();
    setPresetSaved (true); // the defaults are no edit of a preset

    oversampling.setTargetSampleRate (oversamplingTargetRate);

    // Favourites come after the scan, so their paths find their presets. Nothing is current.
    // The state's copy of the tree exists before the manager can tell of a change.
    presetManager->readFavorites();
    presetTree = std::make_unique<PresetTreeHandOver> (*presetManager);
    presetManager->selectPresetByPath ({});

    for (int index = 0; index < ParameterTable::numHostParameters; ++index)
    {
        auto parameter = std::make_unique<HostParameter> (*this, index);
        hostParameters[(size_t) index] = parameter.get();
        addParameter (parameter.release());
    }

    editorCommands = std::make_unique<EditorCommandPoster> (*this, presetDataCommand,
                                                            [this] (juce::Component& editor) { postViewCommands (editor); });

    // Last: nothing done while building is an edit of a preset.
    linkManager.addListener (this);
    // The trees are built: from now on only the message thread touches them.
    presetManager->handOverToMessageThread();
}

AudioEngine::~AudioEngine()
{
    // Some hosts (the LV2 client among them) destroy the engine on a thread of their own while
    // the message thread may be inside one of its callbacks, e.g. applying a restored preset
    // tree. Holding the message thread between messages lets that callback finish before the
    // preset tree and its manager go.
    std::unique_ptr<juce::MessageManagerLock> messageThreadHeld;
    if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating())
        if (! messageManager->isThisTheMessageThread())
            messageThreadHeld = std::make_unique<juce::MessageManagerLock>();

    linkManager.removeListener (this);
    cancelPendingUpdate();
    midiInputState.removeListener (this);
    keyboardState.removeListener (this);

    // While the message thread is held: neither posts any more from there.
    editorCommands = nullptr;
    presetTree = nullptr;
    // Only changed favourites are written: an instance that changed none must not replace
    // what another one wrote meanwhile.
    presetManager->writeFavoritesIfChanged();
    presetManager = nullptr;
    // Saves what is pending and stops its save timer while the message thread is held.
    settings = nullptr;
}

//==============================================================================
std::unique_ptr<Quellmark::Parameter::SetValueFunctor> AudioEngine::makeSetter (int index)
{
    using namespace ParameterConverters;
    using Quellmark::Parameter::makeAudioEngineAdaptor;

    if (index < ParameterTable::firstMacroIndex)
        return makeDeviceSetter (index / ParameterTable::parametersPerDevice + 1, index % ParameterTable::parametersPerDevice);

    if (index >= ParameterTable::firstSinglePitchBendIndex && index < ParameterTable::multiSustainIndex)
        return makeAudioEngineAdaptor (*singleControllers[(size_t) (index - ParameterTable::firstSinglePitchBendIndex)],
                                       &SingleSoundVoiceController::setPitchBend, toPitchBend);

    if (index >= ParameterTable::firstSingleSustainIndex && index < ParameterTable::numRecords)
        return makeAudioEngineAdaptor (static_cast<VoiceManager&> (*singleControllers[(size_t) (index - ParameterTable::firstSingleSustainIndex)]),
                                       &VoiceManager::setSustainPedal, toBool);

    switch (index)
    {
        case ParameterTable::voiceModeIndex:
            return makeAudioEngineAdaptor (*this, &AudioEngine::setVoiceMode, toEnum<Mode, toVoiceAllocationMode>);
        case ParameterTable::voiceDirectionIndex:
            return makeAudioEngineAdaptor (*this, &AudioEngine::setVoiceDirection, toBool);
        case ParameterTable::voiceFillIndex:
            return makeAudioEngineAdaptor (*this, &AudioEngine::setVoiceFill, toBool);
        case ParameterTable::monophonIndex:
            return makeAudioEngineAdaptor (*this, &AudioEngine::setMonophonic, toBool);
        case ParameterTable::masterVolumeIndex:
            return makeAudioEngineAdaptor (*this, &AudioEngine::setMasterVolume, toMasterVolumeDb);
        case ParameterTable::multiPitchBendIndex:
            return makeAudioEngineAdaptor (multiController, &MultiSoundVoiceController::setPitchBend, toPitchBend);
        case ParameterTable::multiSustainIndex:
            return makeAudioEngineAdaptor (static_cast<VoiceManager&> (multiController), &VoiceManager::setSustainPedal, toBool);
        default:
            return nullptr; // the macros act through links only
    }
}

std::unique_ptr<Quellmark::Parameter::SetValueFunctor> AudioEngine::makeDeviceSetter (int device, int parameter)
{
    using namespace ParameterConverters;
    using Quellmark::Parameter::makeAudioEngineAdaptor;
    using Sound = Synth404::Sound;
    auto& sound = sounds[(size_t) (device - 1)];

    switch (parameter)
    {
        case ParameterTable::glide:       return makeAudioEngineAdaptor (sound, &Sound::setGlide, toGlideSeconds);
        case ParameterTable::tune:        return makeAudioEngineAdaptor (sound, &Sound::setTune, toTuneSemitones);
        case ParameterTable::pulseWidth:  return makeAudioEngineAdaptor (sound, &Sound::setPulseWidth, toIdentity);
        case ParameterTable::oscillatorMode:
            return makeAudioEngineAdaptor (sound, &Sound::setOscillatorMode, toEnum<Synth404::tOscillatorMode, toOscillatorMode>);
        case ParameterTable::oscillatorModulationMode:
            return makeAudioEngineAdaptor (sound, &Sound::setOscillatorModulationMode,
                                           toEnum<Synth404::tOscillatorModulationMode, toModulationMode>);
        case ParameterTable::lfo1Level:   return makeAudioEngineAdaptor (sound, &Sound::setLfo1Level, toIdentity);
        case ParameterTable::lfo1Time:    return makeAudioEngineAdaptor (sound, &Sound::setLfo1Rate, toLfoRateHz);
        case ParameterTable::frequency:   return makeAudioEngineAdaptor (sound, &Sound::setFrequency, toIdentity);
        case ParameterTable::tracking:
            return makeAudioEngineAdaptor (sound, &Sound::setTracking, toEnum<Synth404::tTrackingMode, toTrackingMode>);
        case ParameterTable::envelope:    return makeAudioEngineAdaptor (sound, &Sound::setEnvelope, toIdentity);
        case ParameterTable::lfo2Level:   return makeAudioEngineAdaptor (sound, &Sound::setLfo2Level, toIdentity);
        case ParameterTable::lfo2Time:    return makeAudioEngineAdaptor (sound, &Sound::setLfo2Rate, toLfoRateHz);
        case ParameterTable::emphasis:    return makeAudioEngineAdaptor (sound, &Sound::setEmphasis, toIdentity);
        case ParameterTable::accent:      return makeAudioEngineAdaptor (sound, &Sound::setAccent, toIdentity);
        case ParameterTable::attack:      return makeAudioEngineAdaptor (sound, &Sound::setAttack, toAttackSeconds);
        case ParameterTable::decay:       return makeAudioEngineAdaptor (sound, &Sound::setDecay, toIdentity);
        case ParameterTable::sustain:     return makeAudioEngineAdaptor (sound, &Sound::setSustain, toIdentity);
        case ParameterTable::release:     return makeAudioEngineAdaptor (sound, &Sound::setRelease, toReleaseSeconds);
        case ParameterTable::drive:       return makeAudioEngineAdaptor (sound, &Sound::setDrive, toIdentity);
        case ParameterTable::midiOn:
            switch (device)
            {
                case 1:  return makeAudioEngineAdaptor (*this, &AudioEngine::setMidiOn<0>, toBool);
                case 2:  return makeAudioEngineAdaptor (*this, &AudioEngine::setMidiOn<1>, toBool);
                case 3:  return makeAudioEngineAdaptor (*this, &AudioEngine::setMidiOn<2>, toBool);
                default: return makeAudioEngineAdaptor (*this, &AudioEngine::setMidiOn<3>, toBool);
            }
        default:
            return nullptr;
    }
}

//==============================================================================
const juce::String AudioEngine::getName() const { return "Zarn"; }

void AudioEngine::prepareToPlay (double sampleRate, int)
{
    if (! (sampleRate > 0.0 && std::isfinite (sampleRate)))
        return;

    prepared.store (false, std::memory_order_release);

    // Not under the callback lock: the keyboard state calls the engine under its own lock,
    // and the engine may then take the callback lock.
    keyboardState.reset();

    const juce::ScopedLock lock (getCallbackLock());
    midiInputState.reset();
    for (auto& channels : midiInputNoteChannels)
        channels.store (0, relaxed);
    preparedSampleRate.store (sampleRate, relaxed);
    oversampling.prepare ((float) sampleRate, juce::jmax (1, getTotalNumOutputChannels()));

    const float voiceRate = (float) sampleRate * (float) oversampling.getOversamplingFactor();
    for (auto& sound : sounds)
        sound.setSampleRate (voiceRate);

    // Every derived value (LFO increments, the gain ramp length) follows the new rate.
    parameters->reapplyValues();
    levelMeter.prepare ((float) sampleRate);

    currentGain = targetGain.load (relaxed);
    rampSamplesLeft = 0;
    requestedRampSamples.store (noRamp, relaxed);
    applyHandOvers();

    // Both keyboard states start afresh, so no voice may go on sounding, and no controller
    // holding a key, for a note they no longer know. The oversampling stage leaves the pool
    // alone when rate and channels are unchanged, so this is not left to it.
    pool.releaseAllVoices();
    keyboardHandOver->reset();

    prepared.store (true, std::memory_order_release);
}

void AudioEngine::releaseResources()
{
    prepared.store (false, std::memory_order_release);
    // No block follows that would let the meter fall: a device that went away mid-note
    // would leave it lit.
    levelMeter.clear();
}

bool AudioEngine::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    for (const auto& input : layouts.inputBuses)
        if (! input.isDisabled())
            return false;

    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

//==============================================================================
void AudioEngine::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    buffer.clear();

    if (! prepared.load (std::memory_order_acquire))
    {
        midi.clear();
        return;
    }

    const juce::ScopedNoDenormals noDenormals;
    const ThreadScope onAudioThread (engineOnThisThread, *this);
    applyHandOvers();

    const int numSamples = buffer.getNumSamples();
    int last = 0;

    for (const auto event : midi)
    {
        // Hosts may hand over positions outside the block or out of order: clamp them so
        // no range runs backwards.
        const int position = juce::jlimit (last, numSamples, event.samplePosition);
        if (position != last)
            renderRange (buffer, last, position);
        last = position;

        // Only channel messages (three bytes at most) concern the keyboard state and the
        // mapping table; turning a longer one (system exclusive) into a MidiMessage would
        // allocate.
        if (event.numBytes > 3)
            continue;

        const auto message = event.getMessage();
        midiInputState.processNextMidiEvent (message);
        mappingTable.processMidiMessage (message);
    }

    if (last != numSamples)
        renderRange (buffer, last, numSamples);

    midi.clear();
    levelMeter.process (buffer);
}

void AudioEngine::applyHandOvers() noexcept
{
    // Voice mode and monophonic first: a key played along with a change of mode is played
    // in the new mode, as it is by MIDI in the block. Stop-all and a new voice count come
    // after the queued keys, so that they stop the keys played before them.
    pool.applyManagerChanges();
    keyboardHandOver->runPending();
    pool.applyPendingChanges();
}

void AudioEngine::renderRange (juce::AudioBuffer<float>& buffer, int start, int end) noexcept
{
    // Device values changed by a controller just before this range take effect here.
    for (auto& sound : sounds)
        sound.applyPendingUpdates();

    oversampling.process (buffer, start, end);
    applyMasterGain (buffer, start, end - start);
}

void AudioEngine::applyMasterGain (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept
{
    const int requested = requestedRampSamples.exchange (noRamp, std::memory_order_acquire);
    if (requested != noRamp)
        rampSamplesLeft = requested;

    const float target = targetGain.load (relaxed);

    if (rampSamplesLeft > 0)
    {
        // One linear segment per range: a ramp that ends inside the range is spread over all of it.
        const int k = juce::jmin (rampSamplesLeft, numSamples);
        const float next = currentGain + (target - currentGain) * (float) k / (float) rampSamplesLeft;
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            buffer.applyGainRamp (channel, start, numSamples, currentGain, next);
        rampSamplesLeft -= k;
        currentGain = next;
        return;
    }

    // Without a ramp (no rate known yet) the gain jumps; later ramps start from here, not
    // from a stale gain.
    currentGain = target;
    buffer.applyGain (start, numSamples, target);
}

//==============================================================================
const juce::String AudioEngine::getInputChannelName (int channelIndex) const { return juce::String (channelIndex + 1); }
const juce::String AudioEngine::getOutputChannelName (int channelIndex) const { return juce::String (channelIndex + 1); }
bool AudioEngine::isInputChannelStereoPair (int) const { return false; }
bool AudioEngine::isOutputChannelStereoPair (int index) const { return index == 0 || index == 1; }
bool AudioEngine::acceptsMidi() const { return true; }
bool AudioEngine::producesMidi() const { return false; }
bool AudioEngine::isMidiEffect() const { return false; }
double AudioEngine::getTailLengthSeconds() const { return 0.0; }

bool AudioEngine::hasEditor() const { return true; }

namespace
{
AudioEngine::EditorFactory editorFactory = nullptr;
}

void AudioEngine::setEditorFactory (EditorFactory factory) noexcept { editorFactory = factory; }

juce::AudioProcessorEditor* AudioEngine::createEditor()
{
    if (editorFactory == nullptr)
        return new juce::GenericAudioProcessorEditor (*this);

    auto* editor = editorFactory (*this);
    // JUCE makes the editor the active one only after this returns, so it is told directly,
    // and at once: the editor opens at the size its views give. Until a host attaches the
    // editor, a wrapper may run this plug-in's messages on a thread of its own (JUCE's VST3
    // wrapper on Linux does), and a resize from there would reach the host off its thread.
    for (int flag = 0; flag < numViewFlags; ++flag)
        editor->handleCommandMessage (viewCommand ((ViewFlag) flag));
    return editor;
}

void AudioEngine::postViewCommands (juce::Component& editor) const
{
    for (int flag = 0; flag < numViewFlags; ++flag)
        editor.postCommandMessage (viewCommand ((ViewFlag) flag));
}

int AudioEngine::viewCommand (ViewFlag flag) const noexcept
{
    return firstViewCommand + 2 * (int) flag + (getViewFlag (flag) ? 0 : 1);
}

// Hosts misbehave when a plug-in reports no programs at all, so there is one. It changes
// nothing when chosen; LV2 hosts list it as a preset under this name.
int AudioEngine::getNumPrograms() { return 1; }
int AudioEngine::getCurrentProgram() { return 0; }
void AudioEngine::setCurrentProgram (int) {}
const juce::String AudioEngine::getProgramName (int) { return getName(); }
void AudioEngine::changeProgramName (int, const juce::String&) {}

//==============================================================================
void AudioEngine::addListener (juce::AudioProcessorListener* listener)
{
    juce::AudioProcessor::addListener (listener);
    announceParameterValues();
}

void AudioEngine::announceParameterValues()
{
    jassert (! isOnAudioThread());
    if (wrapperType == wrapperType_VST3 || isOnAudioThread())
        return;

    for (auto* parameter : hostParameters)
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

//==============================================================================
float AudioEngine::getParameterValue (int index) const { return parameters->getParameterValue (index); }
void AudioEngine::setParameterValue (int index, float value) { parameters->setParameterValue (index, value); }
float AudioEngine::getParameterDefault (int index) const { return parameters->getParameterDefault (index); }
juce::String AudioEngine::getParameterIdentifier (int index) const { return parameters->getParameterIdentifier (index); }

juce::String AudioEngine::getParameterValueText (int index, float value) const
{
    return parameters->getParameterValueText (index, value);
}

bool AudioEngine::getAndClearParameterDirtyFlag (int index) { return parameters->getAndClearChangedFlag (index); }
int AudioEngine::getNumDirtyCheckedParameters() const { return ParameterTable::numSettableParameters; }

juce::AudioProcessorParameter* AudioEngine::getHostParameter (int index)
{
    return juce::isPositiveAndBelow (index, ParameterTable::numHostParameters) ? hostParameters[(size_t) index] : nullptr;
}

int AudioEngine::getParameterIndex (const juce::String& name) const
{
    for (int index = 0; index < ParameterTable::numSettableParameters; ++index)
        if (parameters->getParameterIdentifier (index) == name)
            return index;
    return -1;
}

//==============================================================================
void AudioEngine::linksChanged()
{
    if (engineReadingLinksOnThisThread == this)
        return;
    setPresetSaved (false);
    triggerAsyncUpdate();
}

void AudioEngine::handleAsyncUpdate()
{
    updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
}

void AudioEngine::presetTreeChanged()
{
    if (presetTree != nullptr)
        presetTree->treeChanged();
}

void AudioEngine::reloadSettings()
{
    settings->reload();
    if (midiAssignments->updateFrom (*settings))
        stopAllVoices();
}

void AudioEngine::reportFileNotice (const juce::String& text)
{
    fileNotices.add (text);
}

void AudioEngine::readLinks (const juce::XmlElement& preset)
{
    const ThreadScope readingLinks (engineReadingLinksOnThisThread, *this);
    linkManager.readFromXml (preset);
}

//==============================================================================
bool AudioEngine::isOnAudioThread() const noexcept
{
    return engineOnThisThread == this;
}

bool AudioEngine::isAudioRunning() const noexcept
{
    return prepared.load (std::memory_order_acquire) && ! isSuspended() && ! isNonRealtime();
}

void AudioEngine::applyVoiceRequestsIfIdle()
{
    if (isOnAudioThread())
    {
        pool.applyPendingChanges();
        return;
    }

    changeVoicesIfIdle ([] {}); // or the next block applies them
}

template <typename Change>
bool AudioEngine::changeVoicesIfIdle (const Change& change)
{
    const juce::ScopedTryLock lock (getCallbackLock());
    if (! lock.isLocked() || isAudioRunning())
        return false;

    applyHandOvers(); // what was handed over while audio ran goes first
    change();
    for (auto& sound : sounds)
        sound.publishVoiceSummary();
    return true;
}

void AudioEngine::handleNoteOn (juce::MidiKeyboardState* source, int channel, int note, float velocity)
{
    publishMidiInputNote (source, channel, note, true);
    routeNote (channel, [&] (int controller) { deliverNote (source, controller, note, velocity, true); });
}

void AudioEngine::handleNoteOff (juce::MidiKeyboardState* source, int channel, int note, float)
{
    publishMidiInputNote (source, channel, note, false);
    routeNote (channel, [&] (int controller) { deliverNote (source, controller, note, 0.0f, false); });
}

void AudioEngine::publishMidiInputNote (const juce::MidiKeyboardState* source, int channel, int note, bool on) noexcept
{
    if (source != &midiInputState || ! juce::isPositiveAndBelow (note, (int) midiInputNoteChannels.size())
        || ! juce::isPositiveAndBelow (channel - 1, 16))
        return;

    const auto bit = (std::uint16_t) (1u << (channel - 1));
    auto& channels = midiInputNoteChannels[(size_t) note];
    on ? channels.fetch_or (bit, relaxed) : channels.fetch_and ((std::uint16_t) ~bit, relaxed);
}

bool AudioEngine::isMidiInputNoteOn (int channelMask, int note) const noexcept
{
    return juce::isPositiveAndBelow (note, (int) midiInputNoteChannels.size())
        && (midiInputNoteChannels[(size_t) note].load (relaxed) & channelMask) != 0;
}

VoiceManager& AudioEngine::getController (int controller) noexcept
{
    if (controller == 0)
        return multiController;
    return *singleControllers[(size_t) (controller - 1)];
}

template <typename Deliver>
void AudioEngine::routeNote (int channel, const Deliver& deliver)
{
    const int global = midiAssignments->getMidiReceiveChannel (0);

    if (global == 0 || global == channel)
    {
        deliver (0);
        return;
    }

    // Not for the global channel: every device listening on it plays the note on its own.
    for (int d = 0; d < numDevices; ++d)
        if (midiAssignments->getMidiReceiveChannel (d + 1) == channel)
            deliver (d + 1);
}

void AudioEngine::deliverNote (const juce::MidiKeyboardState* source, int controller, int note, float velocity, bool on)
{
    if (source != &keyboardState)
    {
        // MIDI input: inside processBlock.
        auto& manager = getController (controller);
        on ? manager.noteOn (note, velocity) : manager.noteOff (note);
        return;
    }

    keyboardHandOver->keyChanged (controller, note, on);
    const auto play = [&] { keyboardHandOver->apply (controller, note, velocity, on); };

    if (isOnAudioThread())
    {
        play();
        return;
    }

    if (! changeVoicesIfIdle (play) && ! keyboardHandOver->queue (controller, note, velocity, on))
        callQueueOverflows.fetch_add (1, relaxed);
}

void AudioEngine::stopAllVoices()
{
    if (isOnAudioThread())
    {
        pool.releaseAllVoices();
        return;
    }

    const auto releaseAll = [this] { pool.releaseAllVoices(); };
    if (changeVoicesIfIdle (releaseAll))
        return;

    // Queued, so it stays in order with the notes queued around it; never waited for.
    if (! postponer.addCall (releaseAll))
        pool.requestReleaseAllVoices();
}

void AudioEngine::setNumberOfVoices (int count)
{
    jassert (! isOnAudioThread()); // new voices are allocated here
    count = juce::jlimit (VoiceManager::VoicePool::minVoices, VoiceManager::VoicePool::maxVoices, count);

    if (numberOfVoices.exchange (count, relaxed) == count)
        return;

    pool.requestNumberOfVoices (count); // returns every voice when applied
    applyVoiceRequestsIfIdle();
}

bool AudioEngine::isAnyVoiceActive (int device) const
{
    return juce::isPositiveAndBelow (device, numDevices) && sounds[(size_t) device].isAnyVoiceHeld();
}

bool AudioEngine::isAnyVoiceGliding (int device) const
{
    return juce::isPositiveAndBelow (device, numDevices) && sounds[(size_t) device].isAnyVoiceGliding();
}

float AudioEngine::getLfoDisplayValue (int device, int lfo) const
{
    return juce::isPositiveAndBelow (device, numDevices) ? sounds[(size_t) device].getLfoDisplayValue (lfo != 0) : 0.0f;
}

float AudioEngine::getMaxVoiceLevel (int device) const
{
    return juce::isPositiveAndBelow (device, numDevices) ? sounds[(size_t) device].getMaxVoiceLevel() : 0.0f;
}

int AudioEngine::countSoundingVoices() const
{
    return pool.getNumberOfVoices() - pool.getNumFreeVoices();
}

void AudioEngine::visitVoiceLists (const std::function<void (const VoiceManager::Voice&, int list)>& visit) const
{
    pool.forEachFreeVoice ([&] (const VoiceManager::Voice& voice) { visit (voice, -1); });
    multiController.forEachActiveVoice ([&] (const VoiceManager::Voice& voice) { visit (voice, 0); });
    for (int d = 0; d < numDevices; ++d)
        singleControllers[(size_t) d]->forEachActiveVoice ([&] (const VoiceManager::Voice& voice) { visit (voice, d + 1); });
}

void AudioEngine::setSplitPoint (int index, int note) { multiController.setSplitPoint (index, note); }
int AudioEngine::getSplitPoint (int index) const { return multiController.getSplitPoint (index); }
int AudioEngine::getNoteDevice (int note) const { return multiController.getNoteDevice (note); }

//==============================================================================
void AudioEngine::setMidiControllerForParameter (int controllerNumber, int index)
{
    if (juce::isPositiveAndBelow (index, ParameterTable::numSettableParameters))
        midiAssignments->setMidiControllerForParameter (controllerNumber, index);
}

void AudioEngine::setMidiReceiveChannel (int which, int channel, bool rebuildControllerMappings)
{
    if (! juce::isPositiveAndBelow (which, MidiControllerAssignments::numChannelSettings))
        return;

    midiAssignments->setMidiReceiveChannel (which, channel, rebuildControllerMappings);
}

void AudioEngine::setSustainPedalController (int controllerNumber)
{
    midiAssignments->setSustainPedalController (controllerNumber);
}

int AudioEngine::getMidiControllerForParameter (int index) const { return midiAssignments->getMidiControllerForParameter (index); }
int AudioEngine::getMidiReceiveChannel (int which) const { return midiAssignments->getMidiReceiveChannel (which); }
int AudioEngine::getSustainPedalController() const { return midiAssignments->getSustainPedalController(); }

//==============================================================================
template <int device>
void AudioEngine::setMidiOn (bool on)
{
    multiController.setDeviceEnabled (device, on);
    singleControllers[(size_t) device]->setEnabled (on);
}

template void AudioEngine::setMidiOn<0> (bool);
template void AudioEngine::setMidiOn<1> (bool);
template void AudioEngine::setMidiOn<2> (bool);
template void AudioEngine::setMidiOn<3> (bool);

void AudioEngine::setVoiceMode (MultiSoundVoiceController::tVoiceAllocationMode mode)
{
    if (voiceMode.exchange (mode, relaxed) == mode)
        return;

    multiController.requestVoiceMode (mode);
    updateMonophonicFlags();
}

void AudioEngine::setVoiceDirection (bool down) { multiController.setDirection (down); }
void AudioEngine::setVoiceFill (bool on) { multiController.setFill (on); }

void AudioEngine::setMonophonic (bool on)
{
    if (monophonic.exchange (on, relaxed) == on)
        return;

    updateMonophonicFlags();
}

void AudioEngine::updateMonophonicFlags()
{
    // Chord (Blow) spreads one key over several devices, so it stays polyphonic.
    const bool mono = monophonic.load (relaxed) && voiceMode.load (relaxed) != Mode::ChordBlow;

    multiController.requestMonophonic (mono);
    for (auto& controller : singleControllers)
        controller->requestMonophonic (mono);

    applyVoiceRequestsIfIdle();
}

void AudioEngine::setMasterVolume (float decibels)
{
    // A host may store values past 0..1; the gain stays inside the knob's range.
    decibels = juce::jlimit (minMasterDecibels, maxMasterDecibels, decibels);
    targetGain.store (std::pow (10.0f, decibels * 0.05f), relaxed);

    // 10 ms in host samples, truncated: 440 at 44.1 kHz, 479 at 48 kHz; none while no rate is known.
    const double rate = preparedSampleRate.load (relaxed);
    requestedRampSamples.store ((int) (rate * (double) 0.01f), std::memory_order_release);
}
