#pragma once
// Takes the sound arriving at the stream's first input channel, one stream
// buffer at a time, on the audio thread: it must neither block for long nor
// allocate.

class zvt_audioinputlistener {
public:
    virtual ~zvt_audioinputlistener() = default;
    virtual void analyse_input(const short* samples, unsigned long count) = 0;
};
