#pragma once

// The one ResourceManager of the process, created by the first user and destroyed with
// the last, so its image cache lives while an editor is open. Take a SharedResourceManager
// for as long as you use it:
//
//   SharedResourceManager resources;
//   auto splash = resources->getImage ("SplashScreen"); // a copy outlives the manager
//
// acquireResourceManager and releaseResourceManager are the counted steps the holder
// takes; every release must pair with an earlier acquire. Message thread only, no lock.

#include "gui/resources/ResourceManager.h"

namespace Quellmark::Resources
{

// Creates the shared instance when nobody holds it, then counts one more user.
void acquireResourceManager();

// Counts one user less and destroys the instance with the last. A release without a
// matching acquire changes nothing (and asserts in debug builds).
void releaseResourceManager();

// The shared instance, or null while nobody holds it.
ResourceManager* getSharedResourceManager() noexcept;

int getResourceManagerUserCount() noexcept;

class SharedResourceManager
{
public:
    SharedResourceManager() { acquireResourceManager(); }
    ~SharedResourceManager() { releaseResourceManager(); }

    ResourceManager& operator*() const noexcept { return *getSharedResourceManager(); }
    ResourceManager* operator->() const noexcept { return getSharedResourceManager(); }

private:
    JUCE_DECLARE_NON_COPYABLE (SharedResourceManager)
};

} // namespace Quellmark::Resources
