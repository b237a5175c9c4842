#pragma once

// What asks the user whether a rename may replace another preset: the open editor. The
// preset client finds it on its editor; without one the rename keeps both presets.

#include "presets/PresetManager.h"

#include <memory>

namespace Quellmark::Misc
{

class PresetOverwriteCallback
{
public:
    using Request = PresetManager::PresetClient::PresetOverwriteRequest;

    virtual ~PresetOverwriteCallback() = default;

    // Message thread. Asks without waiting and replies through the request once the user
    // has answered (true: overwrite); a question left unanswered replies false.
    virtual void showPresetOverwriteDialog (std::unique_ptr<Request> request) = 0;
};

} // namespace Quellmark::Misc
