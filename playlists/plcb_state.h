#pragma once
// One step of a playlist chain: what the chain does next (its step code).

struct plcb_state {
    int code = 0;
};
