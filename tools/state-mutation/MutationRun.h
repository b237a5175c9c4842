#pragma once

// A mutation run: damaged states restored into one plug-in instance after another, each batch
// in a child process of the same program, so that a crash or a hang is counted and the run
// goes on after it.
//
// The parent starts a child for the states [first, first + count) and reads what it reports
// on a pipe: "try <i> <kind>" before a restore, "done <i> accepted|refused same|changed"
// after it. A child that dies by a signal crashed on its last tried state; one that reports
// nothing for longer than the time limit hangs there and is killed. Either way the next
// child starts after that state. A refused state must leave the instance's state as it was
// (a refused state that changed it counts as a fault too).

#include "StateMutations.h"

#include <string>
#include <vector>

namespace Quellmark::StateMutation
{

struct RunOptions
{
    std::string bundle;
    int states = 2000;
    std::uint64_t seed = 1;
    int batch = 250;
    double stateSeconds = 10.0; // a restore and a block
    double startSeconds = 60.0; // loading the plug-in and making its first states
    bool verbose = false;       // every state's line, not only the faults

    // The child's part.
    bool child = false;
    int first = 0, count = 0, reportFd = -1;
};

// Reads the options; prints the usage and returns false on anything it does not know.
bool parseRunOptions (int argc, char* argv[], const char* programName, RunOptions& options);

// What the child's host does with the instance it loaded.
class StateHost
{
public:
    virtual ~StateHost() = default;
    // The instance's state, once the host's own pending messages are delivered.
    virtual Bytes currentState() = 0;
    // Whether the plug-in took the damaged state.
    virtual bool restore (const Mutation& mutation) = 0;
    // One block of audio with a note, as a host plays on after a restore.
    virtual void renderBlock() = 0;
};

// The child: restores its share of the mutations and reports each one. Returns the exit status.
int runChild (const RunOptions& options, StateHost& host, const std::vector<MutationKind>& kinds);

// The parent: runs every state in children of the program, prints the figures and the faults
// (one line each) and returns 0 when there was none.
int runParent (const RunOptions& options, const char* format, const char* program);

} // namespace Quellmark::StateMutation
