#pragma once
// interim(game/flow): the application record; only the start-up entry, which
// records the name and the screen sizes and runs the game's first stage.
#include <cstdint>

struct RsGlobalType {
    const char* appName = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
};

extern RsGlobalType RsGlobal;

// 1 when the first stage succeeds, else 0.
int RsInitialize();
