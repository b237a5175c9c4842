/*
 * Runs damaged states through a plug-in in child processes and tallies what happens. runParent
 * walks the state indices in batches, and runBatch forks a child for each batch. The child
 * re-executes this same program with --child and reports on a pipe, which runBatch reads line by
 * line through ChildReader under a start deadline, then a per-state deadline. In the child,
 * runChild waits for a settled state, reports "ready", then for each index reports "try",
 * restores, renders a block, compares the state and reports "done". A crash or hang is charged to
 * the state that was tried but not done, and the next child resumes after it.
 */
#include "MutationRun.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Quellmark::StateMutation
{

// Options are read in order, so a later one overrides an earlier one. An option that needs a value
// but comes last fails hasValue and falls to the usage, as does any unknown word. Numbers go
// through atoi, atof and strtoull, so text that is no number reads as 0, which the clamps lift to
// 1 state, a batch of 1 and 0.1 seconds.
bool parseRunOptions (int argc, char* argv[], const char* programName, RunOptions& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--verbose")
            options.verbose = true;
        else if (option == "--child")
            options.child = true;
        else if (hasValue && option == "--bundle")
            options.bundle = argv[++i];
        else if (hasValue && option == "--states")
            options.states = std::max (1, std::atoi (argv[++i]));
        else if (hasValue && option == "--seed")
            options.seed = std::strtoull (argv[++i], nullptr, 10);
        else if (hasValue && option == "--batch")
            options.batch = std::max (1, std::atoi (argv[++i]));
        else if (hasValue && option == "--state-seconds")
            options.stateSeconds = std::max (0.1, std::atof (argv[++i]));
        else if (hasValue && option == "--first")
            options.first = std::atoi (argv[++i]);
        else if (hasValue && option == "--count")
            options.count = std::atoi (argv[++i]);
        else if (hasValue && option == "--report-fd")
            options.reportFd = std::atoi (argv[++i]);
        else
        {
            std::fprintf (stderr, "usage: %s [--bundle PATH] [--states N] [--seed S] [--batch N] [--state-seconds T] [--verbose]\n",
                          programName);
            return false;
        }
    }
    return true;
}

//==============================================================================
namespace
{
// Loops over partial writes and retries on EINTR. Any other failure ends the child at once with
// status 3, without unwinding.
void report (int fd, const std::string& line)
{
    const auto text = line + "\n";
    for (size_t written = 0; written < text.size();)
    {
        const auto n = ::write (fd, text.data() + written, text.size() - written);
        if (n <= 0 && errno != EINTR)
            std::_Exit (3); // the parent is gone
        written += n > 0 ? (size_t) n : 0;
    }
}
} // namespace

// The instance's state once it stayed the same for a while: the plug-in applies a restored
// preset tree part on its own message thread, a little later.
Bytes stableState (StateHost& host)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto state = host.currentState();
    auto sameSince = start;
    // Polls every 5 ms and ends once the state has gone 100 ms without a change, or after 5 s in
    // all. A state that never settles is returned as last seen.
    while (Clock::now() - sameSince < std::chrono::milliseconds (100) && Clock::now() - start < std::chrono::seconds (5))
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
        auto again = host.currentState();
        if (again != state)
        {
            state = std::move (again);
            sameSince = Clock::now();
        }
    }
    return state;
}

// Where a refused state's instance differs from before, on stderr (which --verbose keeps).
void describeChange (const Bytes& before, const Bytes& after)
{
    // std::mismatch stops at the first differing byte, or at the shorter length when one is a
    // prefix of the other; e.g. a 500-byte before whose first 300 bytes are a 300-byte after gives
    // at = 300.
    const auto at = (size_t) (std::mismatch (before.begin(), before.end(), after.begin(), after.end()).first - before.begin());
    const auto excerpt = [at] (const Bytes& bytes) {
        std::string text;
        // Shows up to 60 bytes on either side of the difference, cut at each buffer's end; for at
        // = 100 that is bytes 40 to 159. Bytes outside printable ASCII show as dots.
        for (auto i = at > 60 ? at - 60 : 0; i < std::min (bytes.size(), at + 60); ++i)
            text += bytes[i] >= 32 && bytes[i] < 127 ? (char) bytes[i] : '.';
        return text;
    };
    std::fprintf (stderr, "state changed at byte %zu of %zu (now %zu):\n  before: %s\n  after:  %s\n", at, before.size(), after.size(),
                  excerpt (before).c_str(), excerpt (after).c_str());
}

// "ready" is sent only after the first state has settled, so the parent's start deadline covers
// loading. "try" goes out before the restore, so a crash in the restore or in the block still
// names its state. current becomes each state's result, so every comparison is against the state
// just before that restore.
int runChild (const RunOptions& options, StateHost& host, const std::vector<MutationKind>& kinds)
{
    auto current = stableState (host);
    report (options.reportFd, "ready");
    for (int index = options.first; index < options.first + options.count; ++index)
    {
        const auto mutation = makeMutation (kinds, options.seed, index);
        report (options.reportFd, "try " + std::to_string (index) + " " + mutation.kind);

        const bool accepted = host.restore (mutation);
        // Rendered after every restore, accepted or not, so processing that trips over the
        // restored data is charged to this state too.
        host.renderBlock();
        // An accepted state may change the instance, which is its purpose; a refused one must not.
        auto after = accepted ? stableState (host) : host.currentState();
        const bool changed = after != current;
        if (changed && ! accepted)
            describeChange (current, after);
        report (options.reportFd, "done " + std::to_string (index) + (accepted ? " accepted" : " refused") + (changed ? " changed" : " same"));
        current = std::move (after);
    }
    return 0;
}

//==============================================================================
namespace
{
// Tallies for one kind or for all kinds; changed counts refused states that still altered the
// instance.
struct KindFigures
{
    int states = 0, accepted = 0, refused = 0, changed = 0, crashes = 0, hangs = 0;
};

struct Figures
{
    std::map<std::string, KindFigures> kinds;
    KindFigures all;
    std::vector<std::string> faults;

    // Takes a pointer to one KindFigures member and increments it in the kind's entry, which is
    // created at zero on first use, and in the totals. Because each increment goes to both, the
    // totals equal the sums over the kinds.
    void count (const std::string& kind, int KindFigures::*figure)
    {
        ++(kinds[kind].*figure);
        ++(all.*figure);
    }
};

// One child's pipe, read line by line with a deadline.
class ChildReader
{
public:
    explicit ChildReader (int fdToRead) : fd (fdToRead) {}

    // The next line, or nothing at the end of the pipe or when the time ran out (timedOut says which).
    std::optional<std::string> nextLine (double seconds, bool& timedOut)
    {
        timedOut = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
        // Whole lines already buffered are returned without polling. Otherwise poll waits at most
        // the time left, and a poll that times out or is interrupted loops back to recheck the
        // deadline. A read of 0 bytes means the writer closed its end, and EINTR or EAGAIN only
        // retry. A trailing partial line still in pending when the pipe ends is not returned.
        for (;;)
        {
            if (const auto end = pending.find ('\n'); end != std::string::npos)
            {
                auto line = pending.substr (0, end);
                pending.erase (0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0)
            {
                timedOut = true;
                return {};
            }
            pollfd entry { fd, POLLIN, 0 };
            if (::poll (&entry, 1, (int) left) <= 0)
                continue;
            char buffer[4096];
            const auto n = ::read (fd, buffer, sizeof buffer);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
                return {};
            if (n > 0)
                pending.append (buffer, (size_t) n);
        }
    }

private:
    int fd;
    std::string pending;
};

// The child gets the bundle, the seed and its range, so its states, batch and verbose keep their
// defaults. reportFd is the pipe's write end, which pipe() leaves open across fork and execv.
std::vector<std::string> childArguments (const RunOptions& options, const char* program, int first, int count, int reportFd)
{
    return { program, "--child", "--bundle", options.bundle, "--seed", std::to_string (options.seed),
             "--first", std::to_string (first), "--count", std::to_string (count), "--report-fd", std::to_string (reportFd) };
}

// In the forked child, re-executes the running binary through /proc/self/exe whatever argv[0]
// says, after closing the read end. stdout goes to /dev/null, and stderr too unless keepErrors; if
// /dev/null cannot be opened, both stay as they were. 127 is the exit status when execv fails. The
// parent gets the child's pid, or -1 when fork failed.
pid_t startChild (const std::vector<std::string>& arguments, int readFd, bool keepErrors)
{
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::close (readFd);
        // The plug-in's own output (and the last words of a child that dies) would bury the figures.
        if (const int null = ::open ("/dev/null", O_WRONLY); null >= 0)
        {
            ::dup2 (null, STDOUT_FILENO);
            if (! keepErrors)
                ::dup2 (null, STDERR_FILENO);
        }
        std::vector<char*> argv;
        for (const auto& argument : arguments)
            argv.push_back (const_cast<char*> (argument.c_str()));
        argv.push_back (nullptr);
        ::execv ("/proc/self/exe", argv.data());
        std::_Exit (127);
    }
    return pid;
}

struct BatchEnd
{
    int next;        // the first state the next child starts with
    bool failed;     // the child could not run at all: stop
};

// Runs one child from `first`; counts what it reports and how it ends.
BatchEnd runBatch (const RunOptions& options, const char* program, int first, int count, Figures& figures)
{
    int fds[2];
    if (::pipe (fds) != 0)
        return { first, true };
    // The parent's copy of the write end is closed right after, so the pipe reaches its end once
    // the child exits or is killed.
    const pid_t pid = startChild (childArguments (options, program, first, count, fds[1]), fds[0], options.verbose);
    ::close (fds[1]);
    if (pid < 0)
    {
        ::close (fds[0]);
        return { first, true };
    }

    ChildReader reader (fds[0]);
    bool started = false, timedOut = false;
    // done starts just before first and tried at -1, so no state counts as pending until a "try"
    // arrives.
    int tried = -1, done = first - 1;
    std::string triedKind;
    // The limit is startSeconds until "ready" and stateSeconds after it, and it restarts with each
    // line. The loop ends at the pipe's end or on a timeout.
    while (const auto line = reader.nextLine (started ? options.stateSeconds : options.startSeconds, timedOut))
    {
        std::istringstream words (*line);
        std::string word, result, change;
        int index = -1;
        words >> word >> index;
        if (word == "ready")
            started = true;
        else if (word == "try")
        {
            tried = index;
            words >> triedKind;
            // The kind of the last "try" is kept for its "done" line and for any crash or hang
            // that follows.
            figures.count (triedKind, &KindFigures::states);
        }
        else if (word == "done")
        {
            words >> result >> change;
            done = index;
            figures.count (triedKind, result == "accepted" ? &KindFigures::accepted : &KindFigures::refused);
            if (result == "refused" && change == "changed")
            {
                figures.count (triedKind, &KindFigures::changed);
                figures.faults.push_back ("changed state " + std::to_string (index) + " kind " + triedKind);
            }
            if (options.verbose)
                std::printf ("state %d kind %s %s %s\n", index, triedKind.c_str(), result.c_str(), change.c_str());
        }
    }
    ::close (fds[0]);

    if (timedOut)
        ::kill (pid, SIGKILL);
    int status = 0;
    while (::waitpid (pid, &status, 0) < 0 && errno == EINTR)
    {
    }

    // A state is pending when it was tried but never reported done; a crash or hang is charged to
    // its kind, otherwise to the kind "exit".
    const bool pending = tried > done;
    const auto where = pending ? "state " + std::to_string (tried) + " kind " + triedKind
                               : "after state " + std::to_string (done) + " (at exit)";
    // A child that never sent "ready" tried nothing, so the whole run stops as failed.
    if (! started)
    {
        std::fprintf (stderr, "state mutation: the child for states from %d did not start (%s; --verbose shows its errors)\n", first,
                      timedOut ? "time limit" : WIFSIGNALED (status) ? strsignal (WTERMSIG (status)) : "exited");
        return { first, true };
    }
    if (timedOut)
    {
        figures.count (pending ? triedKind : "exit", &KindFigures::hangs);
        figures.faults.push_back ("hang " + where);
    }
    else if (WIFSIGNALED (status))
    {
        figures.count (pending ? triedKind : "exit", &KindFigures::crashes);
        figures.faults.push_back ("crash " + where + " signal " + sigabbrev_np (WTERMSIG (status)));
    }
    else if (! WIFEXITED (status) || WEXITSTATUS (status) != 0)
    {
        std::fprintf (stderr, "state mutation: the child for states from %d exited with %d\n", first, WEXITSTATUS (status));
        return { first, true };
    }
    // After a crash or hang on a pending state, the next child starts one past it, so that state
    // is not tried again; otherwise it starts past the range. E.g. first 0 and count 250: "try 17"
    // without "done 17" gives 18, and a child that finishes all 250 and exits with 0 gives 250.
    return { pending ? tried + 1 : std::max (done + 1, first + count), false };
}
} // namespace

// Runs batches from 0 until next reaches states, each at most batch long, with the last one
// shortened; 2000 states in batches of 250 take eight children when none crash or hang. Returns 2
// when a child could not run, 1 when any fault was found and 0 otherwise. The output is one line
// per fault, one per kind in name order, then the totals.
int runParent (const RunOptions& options, const char* format, const char* program)
{
    Figures figures;
    for (int next = 0; next < options.states;)
    {
        const auto end = runBatch (options, program, next, std::min (options.batch, options.states - next), figures);
        if (end.failed)
            return 2;
        next = end.next;
    }

    for (const auto& fault : figures.faults)
        std::printf ("%s\n", fault.c_str());
    for (const auto& [kind, f] : figures.kinds)
        std::printf ("kind %s states %d accepted %d refused %d refused_but_changed %d crashes %d hangs %d\n", kind.c_str(),
                     f.states, f.accepted, f.refused, f.changed, f.crashes, f.hangs);
    const auto& f = figures.all;
    std::printf ("state_mutation format %s seed %llu states %d accepted %d refused %d refused_but_changed %d crashes %d hangs %d\n",
                 format, (unsigned long long) options.seed, f.states, f.accepted, f.refused, f.changed, f.crashes, f.hangs);
    return figures.faults.empty() ? 0 : 1;
}

} // namespace Quellmark::StateMutation
