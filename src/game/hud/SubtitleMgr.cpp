#include "game/hud/SubtitleMgr.h"

void SubtitleMgr::Init() {}

void SubtitleMgr::Term() {}
