#pragma once
// One title being played: the steps still to run, front first, and the
// layer and clip the first step fired. All its waits sit on that clip and
// name the chain by its id. A value: copies register their own weak
// pointers.

#include "clips/zvt_clip.h"
#include "composition/zvt_layer.h"
#include "core/zvt_wptr.h"
#include "playlists/plcb_state.h"

#include <deque>

class zvt_playlistelement;

struct pl_evt_chain {
    zvt_wptr<zvt_playlistelement> title;
    zvt_wptr<zvt_layer> layer;
    zvt_wptr<zvt_clip> clip;
    long id = 0;
    std::deque<plcb_state> steps;
};
