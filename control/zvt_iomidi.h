#pragma once
// The MIDI input device. One instance, kept in global_iomidi; created after
// the DMX device.

#include "control/zvt_iobase.h"

class zvt_iomidi : public zvt_iobase {
public:
    zvt_iomidi() : zvt_iobase("midimappings") {}
};
