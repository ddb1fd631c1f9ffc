#pragma once
// The application record the platform start-up fills, and the start-up hook
// that brings up the file layer and the disc-reader thread.
#include <cstdint>

struct RsGlobalType {
    const char* appName = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t maximumWidth = 0;
    uint32_t maximumHeight = 0;
    uint32_t frameLimit = 0;
    // Set while the program is quitting; the loading screen draws nothing then.
    uint32_t quit = 0;
    // The platform layer's own words (the record's 8th to 16th); only their
    // values are fixed here: the 12th is 1 and the 15th 2.
    uint32_t platformWords[9] = {};
};

extern RsGlobalType RsGlobal;

// Fills the record, then runs the game's first stage (the file layer and the
// disc-reader thread); 1 when that succeeds, else 0.
int RsInitialize();
