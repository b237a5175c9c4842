/*
 * Counts the users of the process's one ResourceManager in two file statics: the first acquire
 * creates the manager and the last release deletes it.
 */
#include "gui/resources/SharedResourceManager.h"

namespace Quellmark::Resources
{

namespace
{
ResourceManager* sharedResourceManager = nullptr;
int resourceManagerUserCount = 0;
} // namespace

void acquireResourceManager()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (resourceManagerUserCount == 0)
        sharedResourceManager = new ResourceManager();
    ++resourceManagerUserCount;
}

void releaseResourceManager()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (resourceManagerUserCount <= 0)
    {
        // Keeps the count from going below zero.
        jassertfalse; // a release without an acquire
        return;
    }

    if (--resourceManagerUserCount == 0)
    {
        // The pointer is reset so that getSharedResourceManager reports null until the next
        // acquire.
        delete sharedResourceManager;
        sharedResourceManager = nullptr;
    }
}

ResourceManager* getSharedResourceManager() noexcept
{
    return sharedResourceManager;
}

int getResourceManagerUserCount() noexcept
{
    return resourceManagerUserCount;
}

} // namespace Quellmark::Resources
