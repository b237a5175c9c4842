// The program's entry point, in place of the one JUCE's standalone wrapper would define
// (JUCE_USE_CUSTOM_PLUGIN_STANDALONE_ENTRYPOINT). What it answers itself, it answers before
// JUCE starts, so nothing of the program runs for it: no window, no sound device or JACK
// client, no settings folder or lock.
//
// --help and --version print and end with status 0, without a display. Any other argument is
// a usage error (status 1): the program takes none, and neither its menu entry nor its scripts
// pass any. Without a display JUCE's start-up would crash, so the program says it cannot open
// one and ends with status 1.
//
// Built into the program only: test programs that link the shared code have a main of their own.

#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

namespace
{
std::string programName (const char* argument0)
{
    const std::string path (argument0 != nullptr && *argument0 != 0 ? argument0 : "Zarn");
    return path.substr (path.find_last_of ('/') + 1);
}

std::string usage (const std::string& name)
{
    return "usage: " + name + " [--help] [--version]";
}

void printHelp (const std::string& name)
{
    std::cout << usage (name) << "\n\n"
              << "Zarn, a polyphonic virtual-analogue synthesizer, in a window of its own. It\n"
              << "plays through ALSA or JACK (chosen in its Options window) and needs an X\n"
              << "display ($DISPLAY). Its settings, user presets and favourites are kept in\n"
              << "$XDG_CONFIG_HOME/Quellmark (~/.config/Quellmark); started again on the same\n"
              << "settings, it brings the running program's window to the front.\n\n"
              << "  -h, --help     print this and exit\n"
              << "      --version  print the version and exit\n";
}

// The status to end with when the arguments are answered here; nothing when the program runs.
std::optional<int> answerArguments (int argc, char* argv[])
{
    const auto name = programName (argc > 0 ? argv[0] : nullptr);
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument (argv[i]);
        if (argument == "--help" || argument == "-h")
        {
            printHelp (name);
            return 0;
        }
        if (argument == "--version")
        {
            std::cout << "Zarn " << JucePlugin_VersionString << std::endl;
            return 0;
        }
        std::cerr << "Zarn: " << (argument.rfind ("-", 0) == 0 ? "unknown option " : "unexpected argument ") << argument << "\n"
                  << usage (name) << std::endl;
        return 1;
    }
    return std::nullopt;
}

// Xlib reads DISPLAY too, but JUCE would try ":0.0" without one: a program started over ssh
// must not open a window on someone else's screen.
bool displayCanBeOpened()
{
    const auto* name = std::getenv ("DISPLAY");
    if (name == nullptr || *name == 0)
    {
        std::cerr << "Zarn: cannot open a display: DISPLAY is not set (Zarn needs an X display; over ssh, try ssh -X)" << std::endl;
        return false;
    }

    // JUCE's window system turns on Xlib's thread support, which must come before any other call.
    XInitThreads();
    auto* display = XOpenDisplay (name);
    if (display == nullptr)
    {
        std::cerr << "Zarn: cannot open the display \"" << name << "\" that DISPLAY names (no X server there, or it refused the connection)" << std::endl;
        return false;
    }
    XCloseDisplay (display);
    return true;
}
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication();

int main (int argc, char* argv[])
{
    if (const auto status = answerArguments (argc, argv))
        return *status;
    if (! displayCanBeOpened())
        return 1;

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
