#pragma once
// A JACK server on its dummy driver (44100 Hz, 1024 frames, 2 in and 2 out,
// paced in real time) under a name of its own, so test programs running side
// by side never share one. Started by the constructor, ready once running()
// says so, stopped by its process id at the end. JACK_DEFAULT_SERVER points
// this process's JACK clients (PortAudio's JACK host API) at it meanwhile.

#include <string>
#include <sys/types.h>

class zvt_jackserver {
public:
    zvt_jackserver();
    ~zvt_jackserver();
    zvt_jackserver(const zvt_jackserver&) = delete;
    zvt_jackserver& operator=(const zvt_jackserver&) = delete;

    bool running() const { return ready; }
    const std::string& name() const { return server_name; }

private:
    bool wait_until_ready();

    std::string server_name;
    pid_t server = -1;
    bool ready = false;
};
