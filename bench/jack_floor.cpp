// The floor of a JACK client: a client with two output ports connected to the server's
// playback, whose process callback does nothing. bench/standalone-idle.sh measures it on the
// same server as the program (JACK_FLOOR=1), so JACK's own cost per callback shows apart
// from the program's. Runs until it gets SIGTERM or SIGINT.
//
//   build/bench/jack_floor        (the server: JACK_DEFAULT_SERVER)

#include <jack/jack.h>

#include <csignal>
#include <cstdio>
#include <initializer_list>

#include <pthread.h>
#include <signal.h>

namespace
{
volatile std::sig_atomic_t stopRequested = 0;

void requestStop (int) { stopRequested = 1; }

int processNothing (jack_nframes_t, void*) { return 0; }
} // namespace

int main()
{
    // Blocked in every thread (JACK's inherit the mask) until sigsuspend, so a stop request
    // cannot slip in between the test and the wait, nor land on another thread.
    sigset_t stopSignals, others;
    sigemptyset (&stopSignals);
    sigaddset (&stopSignals, SIGTERM);
    sigaddset (&stopSignals, SIGINT);
    pthread_sigmask (SIG_BLOCK, &stopSignals, &others);
    std::signal (SIGTERM, requestStop);
    std::signal (SIGINT, requestStop);

    auto* client = jack_client_open ("jack_floor", JackNoStartServer, nullptr);
    if (client == nullptr)
    {
        std::fprintf (stderr, "jack_floor: no JACK server\n");
        return 1;
    }

    jack_set_process_callback (client, processNothing, nullptr);
    for (const auto* port : { "out_1", "out_2" })
        jack_port_register (client, port, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);

    if (jack_activate (client) != 0
        || jack_connect (client, "jack_floor:out_1", "system:playback_1") != 0
        || jack_connect (client, "jack_floor:out_2", "system:playback_2") != 0)
    {
        std::fprintf (stderr, "jack_floor: could not start or connect\n");
        jack_client_close (client);
        return 1;
    }

    while (stopRequested == 0)
        sigsuspend (&others);

    jack_client_close (client);
    return 0;
}
