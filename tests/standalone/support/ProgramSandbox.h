#pragma once

// The folders of a started program, all in a scratch folder of the test's own: its home, its
// configuration (settings under "Quellmark"), its data and its runtime folder (where its
// single-instance lock goes); the environment that sends the program there; and its settings
// as the test reads and prepares them.

#include "ChildProgram.h"
#include "ScratchFolder.h"
#include "common/ApplicationPropertiesUser.h"

#include <sys/stat.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace
{

class ProgramSandbox
{
public:
    explicit ProgramSandbox (const char* prefix) : scratch (prefix)
    {
        // The runtime folder is the user's own, as a session's is.
        if (::mkdir (runtimeFolder.getFullPathName().toRawUTF8(), 0700) != 0)
            throw std::runtime_error ("cannot create the runtime folder");
        for (const auto& folder : { home, dataFolder, settingsFolder })
            if (! folder.createDirectory())
                throw std::runtime_error ("cannot create " + folder.getFullPathName().toStdString());
    }

    juce::File operator/ (const juce::String& name) const { return scratch / name; }

    // For the program: these folders, and the JACK server it is to use.
    ChildProgram::Environment environment (const std::string& jackServerName) const
    {
        return { { "JACK_DEFAULT_SERVER", jackServerName },
                 { "XDG_CONFIG_HOME", configHome.getFullPathName().toStdString() },
                 { "XDG_DATA_DIRS", dataFolder.getFullPathName().toStdString() },
                 { "XDG_RUNTIME_DIR", runtimeFolder.getFullPathName().toStdString() },
                 { "HOME", home.getFullPathName().toStdString() } };
    }

    std::unique_ptr<Quellmark::Misc::ApplicationPropertiesUser> openSettings() const
    {
        return std::make_unique<Quellmark::Misc::ApplicationPropertiesUser> ("Zarn", settingsFolder);
    }

    // "AudioSettings" that open the JACK server's playback ports at 48 kHz, 256 samples.
    bool writeJackAudioSettings() const
    {
        juce::XmlElement setup ("DEVICESETUP");
        setup.setAttribute ("deviceType", "JACK");
        setup.setAttribute ("audioOutputDeviceName", "system");
        setup.setAttribute ("audioInputDeviceName", "");
        setup.setAttribute ("audioDeviceRate", 48000.0);
        setup.setAttribute ("audioDeviceBufferSize", 256);
        const auto settings = openSettings();
        settings->setValue ("AudioSettings", &setup);
        return settings->saveIfNeeded();
    }

    const ScratchFolder scratch; // first: the folders below are in it
    const juce::File home = scratch / "home";
    const juce::File configHome = scratch / "config";
    const juce::File settingsFolder = configHome.getChildFile ("Quellmark");
    const juce::File dataFolder = scratch / "data";
    const juce::File runtimeFolder = scratch / "runtime";

    JUCE_DECLARE_NON_COPYABLE (ProgramSandbox)
};

} // namespace
