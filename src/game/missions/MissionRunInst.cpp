#include "game/missions/MissionRunInst.h"

#include "base/Trace.h"

void CMissionRunInst::RenderPrimary() {}

void CMissionRunInst::RenderSecondary() {}

bool CMissionRunInst::MissionFail(bool a, bool busted, bool knockedOut, bool d, bool showDisplay, const char* text,
                                  bool asleep) {
    MARROWFEN_TRACE("CMissionRunInst::MissionFail", a, busted, knockedOut, d, showDisplay, text, asleep);
    return m_bInterimOnMission && m_bInterimTakesFailure;
}
