#pragma once
#include <cstdint>

// interim(engine/script): the script thread record; only a slot of a plausible
// size is defined, so that the pool set can be built.
class LuaScript {
public:
    uint8_t m_interimBody[0x400];

    // interim(engine/script): there is no script file to close yet.
    static void CloseScriptFile();
};
