#include "standalone/audio/JackLibraryMessages.h"

#include <dlfcn.h>

namespace
{
using MessageFunction = void (*) (const char*);
using SetMessageFunction = void (*) (MessageFunction);

void ignore (const char*) {}
} // namespace

void quietJackLibraryMessages()
{
    // The library JUCE loads (by the same name, so this is the same copy), left loaded for it.
    auto* library = ::dlopen ("libjack.so.0", RTLD_LAZY);
    if (library == nullptr)
        return;

    for (const auto* name : { "jack_set_error_function", "jack_set_info_function" })
        if (auto* set = reinterpret_cast<SetMessageFunction> (::dlsym (library, name)))
            set (ignore);
}
