#include "game/frontend/WiiLoadSave.h"

void CWiiLoadSave::Init() {}

void CWiiLoadSave::Update() {}

void CWiiLoadSave::MemCardOnGameStart() {}
