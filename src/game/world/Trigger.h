#pragma once
#include <cstdint>

class CPropAnim;

// interim(game/world): the trigger's volume, names, infos and door state; only
// the prop it carries, its name key and its flag byte exist.
class Trigger {
public:
    // Flag bits: 0x10 door transition, 0x08 prop streaming.
    static constexpr uint8_t kFlagDoorTransition = 0x10;

    CPropAnim* m_pProp = nullptr;
    // The name key of the camera node of the door the trigger placed.
    uint32_t m_nNameKey = 0;
    uint8_t m_nFlags = 0x08;
};
