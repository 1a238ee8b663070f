#pragma once
// The DMX input device (Enttec serial interface and Art-Net). One instance,
// kept in global_iodmx; created first of the input devices.

#include "control/zvt_iobase.h"

class zvt_iodmx : public zvt_iobase {
public:
    zvt_iodmx() : zvt_iobase("dmxmappings") {}
};
