#pragma once

// A JACK server of the test's own on the dummy driver (48 kHz, 256-sample periods, no
// realtime priority), so a program plays "through a sound card" on a machine without one.
// Its name is unique to the test process and the instance; programs reach it through
// JACK_DEFAULT_SERVER. A client of the test's own looks at ports and connections. The
// server stops with the object (and with the test process); a test may stop it before, as a
// player does, and start it again under the same name.
//
// A machine runs at most eight JACK servers at once (jackd's registry), and tests running
// side by side may hold them all for a moment: a server that gives up at its start is
// started again until the time is up.

#include "ChildProgram.h"

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

class DummyJackServer
{
public:
    explicit DummyJackServer (const juce::File& logFile)
        : name ("zarn-" + std::to_string (::getpid()) + "-" + std::to_string (++instances)),
          log (logFile)
    {
        start();
    }

    ~DummyJackServer() { closeProbe(); }

    // Ends the server (SIGTERM, as a player's stop does): its clients are told it shut down.
    void stop()
    {
        closeProbe();
        server = nullptr;
    }

    // Starts it again; false when it did not come up in time.
    bool restart (int timeoutMs)
    {
        start();
        return waitUntilRunning (timeoutMs) && waitUntilListed ("system:playback_2", timeoutMs);
    }

    const std::string& getName() const noexcept { return name; }

    // Waits until a client can connect; false when the server did not come up in time.
    bool waitUntilRunning (int timeoutMs)
    {
        jack_set_error_function ([] (const char*) {});
        jack_set_info_function ([] (const char*) {});
        const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (probe == nullptr && juce::Time::getMillisecondCounter() < giveUpAt)
        {
            if (! server->isRunning())
            {
                juce::Thread::sleep (200);
                start();
            }
            jack_status_t status {};
            probe = jack_client_open ("zarn-test-probe", (jack_options_t) (JackNoStartServer | JackServerName), &status, name.c_str());
            if (probe == nullptr)
                juce::Thread::sleep (20);
        }
        return probe != nullptr;
    }

    // While the server is stopped, there are no ports and no connections.
    bool hasPort (const std::string& port) const { return probe != nullptr && jack_port_by_name (probe, port.c_str()) != nullptr; }

    bool waitUntilListed (const std::string& port, int timeoutMs) const
    {
        const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! hasPort (port) && juce::Time::getMillisecondCounter() < giveUpAt)
            juce::Thread::sleep (20);
        return hasPort (port);
    }

    // The ports the port is connected to; empty when it is not there.
    std::vector<std::string> connectionsOf (const std::string& port) const
    {
        std::vector<std::string> result;
        auto* handle = probe != nullptr ? jack_port_by_name (probe, port.c_str()) : nullptr;
        if (handle == nullptr)
            return result;
        if (auto** names = jack_port_get_all_connections (probe, handle))
        {
            for (auto** each = names; *each != nullptr; ++each)
                result.emplace_back (*each);
            jack_free (names);
        }
        return result;
    }

    bool isConnected (const std::string& port, const std::string& other) const
    {
        const auto connections = connectionsOf (port);
        return std::find (connections.begin(), connections.end(), other) != connections.end();
    }

    juce::String getLog() const { return log.loadFileAsString(); }

private:
    void closeProbe()
    {
        if (probe != nullptr)
            jack_client_close (std::exchange (probe, nullptr));
    }

    void start()
    {
        server = std::make_unique<ChildProgram> (std::vector<std::string> { "jackd", "-n", name, "--no-realtime", "-t", "10000", "-d", "dummy", "-r", "48000", "-p", "256" },
                                                 ChildProgram::Environment(), log);
    }

    static inline std::atomic<int> instances { 0 };

    const std::string name;
    const juce::File log;
    std::unique_ptr<ChildProgram> server;
    jack_client_t* probe = nullptr;

    JUCE_DECLARE_NON_COPYABLE (DummyJackServer)
};

} // namespace
