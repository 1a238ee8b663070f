#pragma once
// Where audio emitters send their sound: the channels of an output stream.
// The audio manager is the program's one; emitters can be pointed at another.

class zvt_audioemitter;

class zvt_audiooutput {
public:
    virtual ~zvt_audiooutput() = default;

    // Output channels that take samples now; 0 while there is no stream.
    virtual int get_channel_count() const = 0;
    // Frames per second of the stream; 0 while there is none.
    virtual double get_samplerate() const = 0;
    // count samples of one channel from an emitter's thread; samples for a
    // channel that does not exist are dropped.
    virtual void push_samples(zvt_audioemitter* emitter, const short* samples, unsigned long count,
                              int channel, double gain) = 0;
    // Removes the emitter from every channel. Called on the emitter's own
    // thread, or once it no longer pushes.
    virtual void signoff(zvt_audioemitter* emitter) = 0;
};
