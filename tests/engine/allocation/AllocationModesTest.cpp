// Which device plays which note: the six allocation modes with direction, fill and the
// devices' MIDI switches, and the single-device controllers, on real voices.

#include "Synth404Rig.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace
{

using namespace rig;
using Devices = std::vector<int>;

TEST (SplitMode, NotesGoToTheDeviceOfTheirRange)
{
    // The argument is the pool's voice count; the unison test below fills exactly 16 voices with
    // four notes on four devices.
    Synth404Rig rig (16);
    rig.setMode (Mode::Split);

    // By default the split points cut 0 to 127 into four ranges of 32 notes. Each row is the last
    // or first note of a range, so both sides of every boundary are checked.
    const struct { int note, device; } table[] = { { 31, 1 }, { 32, 2 }, { 63, 2 }, { 64, 3 }, { 95, 3 }, { 96, 4 }, { 127, 4 } };

    for (const auto& row : table)
    {
        SCOPED_TRACE ("note " + std::to_string (row.note));
        rig.multi.noteOn (row.note, 1.0f);
        // devicesPlaying reports device numbers from 1, while getNoteDevice returns an index from
        // 0, hence row.device - 1.
        EXPECT_EQ (rig.devicesPlaying (row.note), Devices { row.device });
        EXPECT_EQ (rig.multi.getNoteDevice (row.note), row.device - 1);
        // Each note is released before the next one, so every row sees the mode with no other key
        // held.
        rig.multi.noteOff (row.note);
    }
}

TEST (SplitMode, MovedPointsAndASwitchedOffDevice)
{
    Synth404Rig rig (16);
    rig.setMode (Mode::Split);
    // Split point 0 is the boundary after device 1; at 40, notes 32 to 39 now stay on device 1 and
    // note 40 is the first one for device 2.
    rig.multi.setSplitPoint (0, 40);
    // setDeviceEnabled takes a 0-based index, so index 1 is device 2, the owner of note 40.
    rig.multi.setDeviceEnabled (1, false);

    rig.multi.noteOn (39, 1.0f);
    rig.multi.noteOn (40, 1.0f); // device 2, switched off: silent, not passed on

    EXPECT_EQ (rig.devicesPlaying (39), Devices { 1 });
    EXPECT_EQ (rig.devicesPlaying (40), Devices {});
    // The note for the switched-off device takes no voice from the pool, so only note 39 counts.
    EXPECT_EQ (rig.multi.getNumActiveVoices(), 1);
}

// Unison with devices 2 and 4 switched off.
void unisonOnDevicesOneAndThree (Synth404Rig& rig)
{
    rig.setMode (Mode::Unison);
    // Indices 1 and 3 are devices 2 and 4, which leaves devices 1 and 3 enabled.
    rig.multi.setDeviceEnabled (1, false);
    rig.multi.setDeviceEnabled (3, false);
}

TEST (UnisonMode, EachNotePlaysOnEveryEnabledDevice)
{
    Synth404Rig rig (16);
    unisonOnDevicesOneAndThree (rig);

    rig.multi.noteOn (60, 1.0f);

    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ (rig.devicesPlaying (60), (Devices { 1, 3 }));
    EXPECT_EQ (rig.multi.getNumActiveVoices(), 2);
}

TEST (UnisonMode, FourHeldNotesUseAllSixteenVoices)
{
    Synth404Rig rig (16);
    // Four notes on four devices need 4 × 4 = 16 voices, which is the whole pool.
    rig.setMode (Mode::Unison);

    for (int note : { 60, 64, 67, 71 })
        rig.multi.noteOn (note, 1.0f);

    EXPECT_EQ (rig.pool.getNumFreeVoices(), 0);
    for (int note : { 60, 64, 67, 71 })
        EXPECT_EQ (rig.devicesPlaying (note), (Devices { 1, 2, 3, 4 })) << "note " << note;
}

TEST (UnisonMode, ASwitchedOffDeviceStealsNoVoiceFromAnotherNote)
{
    // With four voices, notes 60 and 64 take two each and fill the pool. Note 67 needs only two,
    // for the enabled devices, so it steals both voices from the oldest note and none from 64.
    Synth404Rig rig (4);
    unisonOnDevicesOneAndThree (rig);
    rig.multi.noteOn (60, 1.0f);
    rig.multi.noteOn (64, 1.0f);

    rig.multi.noteOn (67, 1.0f);

    EXPECT_EQ (rig.devicesPlaying (67), (Devices { 1, 3 }));
    EXPECT_EQ (rig.devicesPlaying (64), (Devices { 1, 3 })) << "the note after the oldest keeps both voices";
    EXPECT_EQ (rig.devicesPlaying (60), Devices {});
}

// Revolver: the first note is held or not; every later note is played and released.
struct RevolverRow
{
    const char* name;
    // True turns the order downward.
    bool down;
    // A device number from 1, not an index.
    int switchedOff; // device number, 0 for none
    bool fill;
    // Keeps the first note, 60, held while the later notes come and go.
    bool holdFirst;
    // The device that played each note in turn, or -1 when a note played on no device or on
    // several.
    Devices expected;
};

// Lets googletest print a row by its name.
void PrintTo (const RevolverRow& row, std::ostream* os)
{
    *os << row.name;
}

class RevolverMode : public ::testing::TestWithParam<RevolverRow>
{
};

TEST_P (RevolverMode, TurnsThroughTheCandidates)
{
    const auto& row = GetParam();
    Synth404Rig rig (16);
    rig.setMode (Mode::Revolver);
    rig.multi.setDirection (row.down);
    rig.multi.setFill (row.fill);
    if (row.switchedOff != 0)
        rig.multi.setDeviceEnabled (row.switchedOff - 1, false);

    Devices played;
    for (size_t i = 0; i < row.expected.size(); ++i)
    {
        // Each step plays a new key (60, 61, ...), so no note is repeated.
        const int note = 60 + (int) i;
        rig.multi.noteOn (note, 1.0f);
        const auto devices = rig.devicesPlaying (note);
        // Recording -1 for zero or several devices makes such a row fail against its list.
        played.push_back (devices.size() == 1 ? devices[0] : -1);
        // Only the first note may stay held, and only when the row asks for it.
        if (i > 0 || ! row.holdFirst)
            rig.multi.noteOff (note);
    }

    EXPECT_EQ (played, row.expected);
}

// Up wraps from 4 back to 1 on the fifth note. With device 2 off, the turn goes from 1 to 3. Down
// still starts on 1 and then counts 4, 3, 2. A held key on device 1 does not stop its next turn
// without fill, but with fill the fifth note passes over device 1 and goes to 2.
INSTANTIATE_TEST_SUITE_P (
    Rows, RevolverMode,
    ::testing::Values (RevolverRow { "Up", false, 0, false, false, { 1, 2, 3, 4, 1 } },
                       RevolverRow { "UpWithDeviceTwoOff", false, 2, false, false, { 1, 3, 4, 1 } },
                       RevolverRow { "Down", true, 0, false, false, { 1, 4, 3, 2, 1 } },
                       RevolverRow { "HeldDeviceTakesItsTurnWithoutFill", false, 0, false, true, { 1, 2, 3, 4, 1 } },
                       RevolverRow { "FillSkipsTheDeviceWithAHeldKey", false, 0, true, true, { 1, 2, 3, 4, 2 } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (RevolverModeChange, AChangedModeRestartsAtDeviceOneButTheSameModeDoesNot)
{
    Synth404Rig rig (16);
    rig.setMode (Mode::Revolver);
    // Each call plays and releases a fresh note from 40 upward. The init-capture keeps the counter
    // between calls, and the post-increment moves it on after the device is read. The result is a
    // device number from 1.
    auto next = [&rig, note = 40]() mutable
    {
        rig.multi.noteOn (note, 1.0f);
        rig.multi.noteOff (note);
        return rig.multi.getNoteDevice (note++) + 1;
    };

    EXPECT_EQ (next(), 1);
    EXPECT_EQ (next(), 2);
    // Setting the mode it already has leaves the rotation where it was, so the third note goes to
    // device 3.
    rig.setMode (Mode::Revolver);
    EXPECT_EQ (next(), 3);
    rig.setMode (Mode::Split);
    // Leaving Revolver and coming back restarts the rotation at device 1.
    rig.setMode (Mode::Revolver);
    EXPECT_EQ (next(), 1);
}

TEST (RevolverModeChange, ChangesThatLeadBackBeforeTheAudioThreadLooksStillRestart)
{
    Synth404Rig rig (16);
    rig.setMode (Mode::Revolver);
    for (int note : { 40, 41 })
    {
        rig.multi.noteOn (note, 1.0f);
        rig.multi.noteOff (note);
    }

    // Both requests are queued. The final mode is the one already active, but the change is still
    // seen, so the rotation restarts.
    rig.multi.requestVoiceMode (Mode::Split);
    rig.multi.requestVoiceMode (Mode::Revolver);
    // Queued mode requests take effect here, not when they are made.
    rig.pool.applyPendingChanges();
    rig.multi.noteOn (42, 1.0f);

    EXPECT_EQ (rig.multi.getVoiceMode(), Mode::Revolver);
    // Index 0 is device 1. Without the restart this third note would have gone to index 2.
    EXPECT_EQ (rig.multi.getNoteDevice (42), 0);
}

// Chord modes: the keys 60, 62, ... are pressed out of order and all held; the devices
// follow the keys' pitch order.
struct ChordRow
{
    const char* name;
    Mode mode;
    bool down;
    // Device numbers from 1, with the lowest key first.
    Devices expected; // per key, lowest first
};

void PrintTo (const ChordRow& row, std::ostream* os)
{
    *os << row.name;
}

class ChordModes : public ::testing::TestWithParam<ChordRow>
{
};

TEST_P (ChordModes, DealTheHeldKeysOverTheDevices)
{
    const auto& row = GetParam();
    Synth404Rig rig (16);
    rig.setMode (row.mode);
    rig.multi.setDirection (row.down);

    const int numKeys = (int) row.expected.size();
    // The keys are pressed top-down every second key, then the rest bottom-up, so each key is
    // pressed once and out of order. With five keys the presses are 68, 64, 60, then 62, 66; with
    // six they are 70, 66, 62, then 60, 64, 68.
    for (int i = numKeys - 1; i >= 0; i -= 2)
        rig.multi.noteOn (60 + 2 * i, 1.0f);
    // The start index picks the keys the first loop skipped: odd indices when the count is odd,
    // even ones when it is even.
    for (int i = numKeys % 2 == 0 ? 0 : 1; i < numKeys; i += 2)
        rig.multi.noteOn (60 + 2 * i, 1.0f);

    Devices played;
    for (int i = 0; i < numKeys; ++i)
    {
        const auto devices = rig.devicesPlaying (60 + 2 * i);
        played.push_back (devices.size() == 1 ? devices[0] : -1);
        // Checks that getNoteDevice (0-based) agrees with the device the voice sounds on.
        EXPECT_EQ (rig.multi.getNoteDevice (60 + 2 * i) + 1, played.back()) << "key " << i;
    }

    EXPECT_EQ (played, row.expected);
}

// Blow puts two keys on a device only when there are more keys than devices, doubling from the
// bottom: five keys give 1, 1, 2, 3, 4. Grow deals keys by pitch in turn and wraps: six keys give
// 1, 2, 3, 4, 1, 2. Down starts from device 4 in both modes.
INSTANTIATE_TEST_SUITE_P (Rows, ChordModes,
                          ::testing::Values (ChordRow { "BlowUpTwo", Mode::ChordBlow, false, { 1, 2 } },
                                             ChordRow { "BlowUpFive", Mode::ChordBlow, false, { 1, 1, 2, 3, 4 } },
                                             ChordRow { "BlowUpSix", Mode::ChordBlow, false, { 1, 1, 2, 2, 3, 4 } },
                                             ChordRow { "BlowUpEight", Mode::ChordBlow, false, { 1, 1, 2, 2, 3, 3, 4, 4 } },
                                             ChordRow { "BlowDownTwo", Mode::ChordBlow, true, { 4, 3 } },
                                             ChordRow { "GrowUpSix", Mode::ChordGrow, false, { 1, 2, 3, 4, 1, 2 } },
                                             ChordRow { "GrowDownThree", Mode::ChordGrow, true, { 4, 3, 2 } }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (ChordModes, HeldVoicesMoveDeviceWithoutRestarting)
{
    Synth404Rig rig (16);
    // Every device gets the same attack, so a restarted envelope would show up as a changed level
    // below.
    for (auto& sound : rig.sounds)
        sound.setAttack (0.5f);
    rig.applySoundUpdates();
    rig.setMode (Mode::ChordBlow);

    for (int note : { 60, 62, 64, 65 })
        rig.multi.noteOn (note, 1.0f);
    // Rendering moves the envelopes off their start before the chord changes.
    rig.render (2000);

    struct Before { int note; Synth404* voice; float level; int device; };
    std::vector<Before> before;
    // With four keys, 62, 64 and 65 sit on devices 2, 3 and 4. Adding 67 moves them to 1, 2 and 3,
    // while 60 stays on device 1 and is left out.
    for (int note : { 62, 64, 65 })
        before.push_back ({ note, rig.voiceOf (note), rig.voiceOf (note)->getLevel(), rig.devicesPlaying (note)[0] });
    // If the level were still zero, equal levels afterwards would prove nothing.
    ASSERT_GT (before[0].level, 0.0f);

    rig.multi.noteOn (67, 1.0f); // five keys: 1, 1, 2, 3, 4

    for (const auto& b : before)
    {
        SCOPED_TRACE ("note " + std::to_string (b.note));
        EXPECT_EQ (rig.voiceOf (b.note), b.voice);
        // Exact equality holds because no samples are rendered between the two readings.
        EXPECT_EQ (b.voice->getLevel(), b.level) << "the envelope runs on";
        // deviceNumberOf is 0-based, while the recorded device is 1-based.
        EXPECT_EQ (rig.deviceNumberOf (b.voice), b.device - 1);
    }
    EXPECT_EQ (rig.devicesPlaying (67), Devices { 4 });
}

// The shift register with taps 31, 29, 18 and 7, four steps per note.
Devices referenceRandomDevices (std::uint32_t state, int count)
{
    // Each step shifts the register left by one and feeds the XOR of bits 31, 29, 18 and 7 into
    // bit 0. After four steps, the low two bits (state % 4) choose devices 1 to 4.
    Devices devices;
    for (int n = 0; n < count; ++n)
    {
        for (int step = 0; step < 4; ++step)
            state = (state << 1) | (((state >> 31) ^ (state >> 29) ^ (state >> 18) ^ (state >> 7)) & 1u);
        devices.push_back ((int) (state % 4) + 1);
    }
    return devices;
}

TEST (RandomMode, AFixedSeedGivesTheRegistersSequence)
{
    constexpr std::uint32_t seed = 0x9e3779b9u;
    // The second argument seeds the register, so the engine's choices can be compared with the
    // reference.
    Synth404Rig rig (16, seed);
    rig.setMode (Mode::Random);

    Devices played;
    for (int note = 40; note < 64; ++note)
    {
        rig.multi.noteOn (note, 1.0f);
        played.push_back (rig.multi.getNoteDevice (note) + 1);
        // Releasing each note keeps fill and held keys out of the choice.
        rig.multi.noteOff (note);
    }

    EXPECT_EQ (played, referenceRandomDevices (seed, 24));
}

TEST (RandomMode, FillPicksOnlyAmongTheDevicesWithFewestHeldKeys)
{
    // Notes stay held. After each round of four, every device holds the same number of keys, so
    // fill leaves the next round no choice but one note per device.
    Synth404Rig rig (16, 12345);
    rig.setMode (Mode::Random);
    rig.multi.setFill (true);

    for (int round = 0; round < 3; ++round)
    {
        Devices round4;
        for (int i = 0; i < 4; ++i)
        {
            const int note = 40 + 4 * round + i;
            rig.multi.noteOn (note, 1.0f);
            round4.push_back (rig.multi.getNoteDevice (note) + 1);
        }
        // The order within a round is random, so only the set of devices is compared.
        std::sort (round4.begin(), round4.end());
        EXPECT_EQ (round4, (Devices { 1, 2, 3, 4 })) << "round " << round;
    }
}

TEST (DeviceLfos, RestartOnlyWhenTheDeviceHasNoHeldVoice)
{
    Synth404Rig rig (16);
    // Notes 70 to 72 lie in the third range (64 to 95), so they all go to device 3, sounds[2].
    rig.setMode (Mode::Split);
    auto& device3 = rig.sounds[2];
    device3.setLfo1Rate (5.0f);
    device3.setLfo2Rate (3.0f);

    rig.multi.noteOn (70, 1.0f);
    rig.render (1000);
    // The bool chooses one of the device's two LFOs.
    const float lfo1 = device3.getLfoPhase (false);
    // 0.5 is the phase a restart sets (see below), so the LFO must have moved away from it for the
    // next check to mean anything.
    ASSERT_NE (lfo1, 0.5f);

    rig.multi.noteOn (71, 1.0f);
    EXPECT_EQ (device3.getLfoPhase (false), lfo1) << "joining a held voice leaves the LFOs running";

    rig.multi.noteOff (70);
    rig.multi.noteOff (71);
    // Both earlier keys are up, so device 3 has no held voice and this note resets both LFOs.
    rig.multi.noteOn (72, 1.0f);
    EXPECT_EQ (device3.getLfoPhase (false), 0.5f);
    EXPECT_EQ (device3.getLfoPhase (true), 0.5f);
}

TEST (SingleSoundVoiceController, PlaysOnItsDeviceFollowsItsBendAndHandsTheVoiceBack)
{
    // Four voices. singles[1] drives only the second device, sounds[1].
    Synth404Rig rig (4);
    auto& controller = rig.singles[1];
    // The bend set before the note applies to it: note 60 sounds at 59.
    controller.setPitchBend (0.5f);

    controller.noteOn (60, 1.0f);
    ASSERT_EQ (rig.devicesPlaying (controller, 60), Devices { 2 });
    EXPECT_EQ (rig.sounds[1].getNumVoices(), 1);
    const auto* voice = rig.sounds[1].getVoice (0);
    EXPECT_FLOAT_EQ (voice->getPitch(), 59.0f) << "the voice follows this controller's bend";
    // Changing the bend while the note sounds moves the running voice.
    controller.setPitchBend (0.0f);
    EXPECT_FLOAT_EQ (voice->getPitch(), 60.0f);

    controller.setEnabled (false);
    // A disabled controller ignores new notes, but the one it already plays keeps its voice.
    controller.noteOn (64, 1.0f);
    EXPECT_EQ (controller.getNumActiveVoices(), 1);

    rig.render (256);
    controller.noteOff (60);
    // Rendering after the note-off lets the release end, so the voice leaves the device and all
    // four voices are free again.
    rig.render (4096);
    EXPECT_EQ (controller.getNumActiveVoices(), 0);
    EXPECT_EQ (rig.sounds[1].getNumVoices(), 0);
    EXPECT_EQ (rig.pool.getNumFreeVoices(), 4);
}

} // namespace
