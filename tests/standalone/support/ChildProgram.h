#pragma once

// A program a test starts and owns: its arguments, the test's environment with a few variables
// of the test's choosing set or removed, stdout and stderr into a log file (or stderr into a
// file of its own). It is asked to
// end when the test process dies (PR_SET_PDEATHSIG with SIGTERM, which lets a JACK server
// remove its files), so a crashed or killed test leaves nothing running; the destructor ends
// it (SIGTERM, then SIGKILL) and reaps it.

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace
{

class ChildProgram
{
public:
    // A variable's value, or nothing to remove it.
    using Environment = std::map<std::string, std::optional<std::string>>;

    ChildProgram (const std::vector<std::string>& arguments, const Environment& additions, const juce::File& logFile,
                  const juce::File& errorLogFile = {})
        : log (logFile)
    {
        // Everything the child needs is made before fork: after it only async-signal-safe calls.
        auto argumentCopy = arguments;
        auto environment = withAdditions (additions);
        auto argv = pointersTo (argumentCopy);
        auto envp = pointersTo (environment);
        const auto logPath = logFile.getFullPathName().toStdString();
        const auto errorLogPath = (errorLogFile == juce::File() ? logFile : errorLogFile).getFullPathName().toStdString();
        const auto parent = ::getpid();

        pid = ::fork();
        if (pid == 0)
        {
            ::prctl (PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent)
                ::_exit (127);
            const auto fd = ::open (logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (fd >= 0)
                ::dup2 (fd, STDOUT_FILENO);
            const auto errorFd = ::open (errorLogPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (errorFd >= 0)
                ::dup2 (errorFd, STDERR_FILENO);
            ::execvpe (argv[0], argv.data(), envp.data());
            ::_exit (127);
        }
    }

    ~ChildProgram() { stop(); }

    bool isRunning()
    {
        reap (WNOHANG);
        return pid > 0 && ! exitStatus.has_value();
    }

    // The exit status once the program has ended within the time (-1 after a signal).
    std::optional<int> waitForExit (int timeoutMs)
    {
        const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (isRunning() && juce::Time::getMillisecondCounter() < giveUpAt)
            juce::Thread::sleep (10);
        return exitStatus;
    }

    void sendSignal (int signalNumber)
    {
        if (isRunning())
            ::kill (pid, signalNumber);
    }

    void stop()
    {
        sendSignal (SIGTERM);
        if (! waitForExit (5000).has_value())
        {
            sendSignal (SIGKILL);
            reap (0);
        }
    }

    juce::String getLog() const { return log.loadFileAsString(); }

private:
    void reap (int options)
    {
        if (pid <= 0 || exitStatus.has_value())
            return;
        int status = 0;
        if (::waitpid (pid, &status, options) == pid)
            exitStatus = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    }

    static std::vector<std::string> withAdditions (const Environment& additions)
    {
        std::vector<std::string> result;
        for (auto** each = environ; *each != nullptr; ++each)
        {
            const std::string entry (*each);
            if (additions.count (entry.substr (0, entry.find ('='))) == 0)
                result.push_back (entry);
        }
        for (const auto& [name, value] : additions)
            if (value.has_value())
                result.push_back (name + "=" + *value);
        return result;
    }

    static std::vector<char*> pointersTo (std::vector<std::string>& strings)
    {
        std::vector<char*> pointers;
        for (auto& each : strings)
            pointers.push_back (each.data());
        pointers.push_back (nullptr);
        return pointers;
    }

    const juce::File log;
    pid_t pid = -1;
    std::optional<int> exitStatus;

    JUCE_DECLARE_NON_COPYABLE (ChildProgram)
};

} // namespace
