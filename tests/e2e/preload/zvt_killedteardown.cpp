// Preloaded into the program by an end-to-end test: the sound library's end,
// which the teardown of an orderly exit reaches late, ends the process at
// once instead, as a fault there would.
#include <csignal>
#include <unistd.h>

extern "C" int Pa_Terminate() {
    kill(getpid(), SIGKILL);
    return 0;
}
