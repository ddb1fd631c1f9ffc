/*
 * Each step of the save interface only records its own name in the call log.
 */
#include "frontend/WiiLoadSave.h"

#include "core/CallLog.h"

void CWiiLoadSave::Init() {
    calllog::Call("CWiiLoadSave::Init");
}

void CWiiLoadSave::Update() {
    calllog::Call("CWiiLoadSave::Update");
}

void CWiiLoadSave::MemCardOnGameStart() {
    calllog::Call("CWiiLoadSave::MemCardOnGameStart");
}
