#pragma once
// interim(game/audio): the boxing crowd is not built; its calls only name
// themselves.
#include "base/Trace.h"

class CrowdModule {
public:
    static void InitCrowd() { MARROWFEN_TRACE("CrowdModule::InitCrowd"); }
    static void KillCrowd() { MARROWFEN_TRACE("CrowdModule::KillCrowd"); }
    static void SetController(int level) { MARROWFEN_TRACE("CrowdModule::SetController", level); }
    static void CrowdBoo() { MARROWFEN_TRACE("CrowdModule::CrowdBoo"); }
    static void CrowdOh() { MARROWFEN_TRACE("CrowdModule::CrowdOh"); }
};
