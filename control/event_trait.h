#pragma once
// An input device's table entry for one key pair: its mappings, the facets
// of the programmable map that show it, the previews of what it triggers and
// the value of the last event delivered for it.

#include "control/eventmap.h"
#include "control/t_texturehandle.h"

#include <set>
#include <vector>

class zvt_mapfacet;

struct event_trait {
    // In the order they were loaded.
    std::vector<eventmap> mappings;
    // Not owned.
    std::set<zvt_mapfacet*> facets;
    // Rebuilt on demand.
    std::vector<t_texturehandle> previews;
    float last_value = 0.0f;
};
