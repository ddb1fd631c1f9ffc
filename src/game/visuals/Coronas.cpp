#include "game/visuals/Coronas.h"

#include "base/CallLog.h"

void CCoronas::Init() {
    calllog::Call("CCoronas::Init");
}

void CCoronas::Update() {
    calllog::Call("CCoronas::Update");
}

void CCoronas::DoSunAndMoon() {
    calllog::Call("CCoronas::DoSunAndMoon");
}

void CCoronas::Render() {
    calllog::Call("CCoronas::Render");
}
