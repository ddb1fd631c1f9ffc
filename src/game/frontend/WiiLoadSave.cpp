#include "game/frontend/WiiLoadSave.h"

#include "base/CallLog.h"

void CWiiLoadSave::Init() {
    calllog::Call("CWiiLoadSave::Init");
}

void CWiiLoadSave::Update() {
    calllog::Call("CWiiLoadSave::Update");
}

void CWiiLoadSave::MemCardOnGameStart() {
    calllog::Call("CWiiLoadSave::MemCardOnGameStart");
}
