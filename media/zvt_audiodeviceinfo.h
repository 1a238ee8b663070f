#pragma once
// One device of PortAudio's list: its description, which PortAudio owns
// until it is terminated, and its index there.

#include <portaudio.h>

struct zvt_audiodeviceinfo {
    const PaDeviceInfo* info;
    PaDeviceIndex index;
};
