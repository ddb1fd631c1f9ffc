#include "game/vehicles/PathFind.h"

#include "base/CallLog.h"

void CPathFind::Init() {
    calllog::Call("CPathFind::Init");
}

void CPathFind::LoadPathsFromTool(const char* file) {
    calllog::Call("CPathFind::LoadPathsFromTool", file);
}

void CPathFind::ReInit() {
    calllog::Call("CPathFind::ReInit");
}
