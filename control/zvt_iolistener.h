#pragma once
// What an object implements to see every raw event of an input device,
// before the mappings do.

class zvt_iolistener {
public:
    virtual ~zvt_iolistener() = default;
    // The device does not use the result.
    virtual bool on_io_event(int keyA, int keyB, float value, int kind, int source) = 0;
};
