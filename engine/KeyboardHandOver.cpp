#include "engine/KeyboardHandOver.h"

KeyboardHandOver::KeyboardHandOver (Quellmark::Misc::FunctionCallPostponer& queueToUse, const Controllers& controllersToUse)
    : calls (queueToUse), controllers (controllersToUse)
{
}

void KeyboardHandOver::keyChanged (int controller, int note, bool down)
{
    keysDown[(size_t) controller][(size_t) note].store (down);
}

bool KeyboardHandOver::queue (int controller, int note, float velocity, bool on)
{
    // Closed until the audio thread has caught up: a note queued now could overtake the
    // release of a key recorded while the queue was full.
    if (overflowed.load())
        return false;

    if (calls.addMethodCall (*this, &KeyboardHandOver::apply, controller, note, velocity, on))
        return true;

    overflowed.store (true);
    return false;
}

void KeyboardHandOver::apply (int controller, int note, float velocity, bool on)
{
    keysPlayed[(size_t) controller][(size_t) note] = on;
    auto& manager = *controllers[(size_t) controller];
    on ? manager.noteOn (note, velocity) : manager.noteOff (note);
}

void KeyboardHandOver::runPending()
{
    // Read first: every call queued before the overflow then runs before the release.
    const bool release = overflowed.load();
    calls.runPendingCalls();

    if (! release)
        return;

    // Reopened before the keys are read, so a key that changes from here on is either
    // seen below or queued for the next block.
    overflowed.store (false);
    releaseKeysLetGo();
}

void KeyboardHandOver::releaseKeysLetGo()
{
    for (int controller = 0; controller < numControllers; ++controller)
        for (int note = 0; note < VoiceManager::numNotes; ++note)
            if (keysPlayed[(size_t) controller][(size_t) note] && ! keysDown[(size_t) controller][(size_t) note].load())
                apply (controller, note, 0.0f, false);
}

void KeyboardHandOver::reset()
{
    for (auto& keys : keysDown)
        for (auto& key : keys)
            key.store (false);

    for (auto& keys : keysPlayed)
        keys.fill (false);

    overflowed.store (false);
}
