#pragma once
// When the front end was last active (game-clock milliseconds) and whether
// it was the select menu. The front end writes them while a menu is up;
// the action trees read them here, below it.
#include <cstdint>

struct FrontEndActivity {
    static inline uint32_t ms_dwLastTimeActive = 0;
    static inline bool ms_bLastActiveWasSelect = false;
};
