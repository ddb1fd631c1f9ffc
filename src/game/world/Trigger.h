#pragma once
#include <cstdint>

class CPropAnim;

// interim(game/world): the trigger's volume, names, infos and door state; only
// the prop it carries and its flag byte exist.
class Trigger {
public:
    // Flag bits: 0x10 door transition, 0x08 prop streaming.
    static constexpr uint8_t kFlagDoorTransition = 0x10;

    CPropAnim* m_pProp = nullptr;
    uint8_t m_nFlags = 0x08;
};
