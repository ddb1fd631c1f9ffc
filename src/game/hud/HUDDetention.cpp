#include "game/hud/HUDDetention.h"

HUDDetention& HUDDetention::Get() {
    static HUDDetention s_Element;
    return s_Element;
}

void HUDDetention::SetPunishmentPointsAddedMessage(const char* crimeName, int points, bool immediate) {
    m_LastCrimeName = crimeName != nullptr ? crimeName : "";
    m_nLastPoints = points;
    m_bLastImmediate = immediate;
    ++m_nMessageCount;
}
