#pragma once
// When the front end was last active (game-clock milliseconds) and whether
// it was left with a select rather than a back-out. The front end writes
// them; the action trees read them here, below it.
// interim(game/frontend): the menus do not record their activity yet.
#include <cstdint>

struct FrontEndActivity {
    static inline uint32_t ms_dwLastTimeActive = 0;
    static inline bool ms_bLastActiveWasSelect = false;
};
