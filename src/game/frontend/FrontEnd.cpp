#include "game/frontend/FrontEnd.h"

#include "base/CallLog.h"

void FrontEnd::Initialize() { calllog::Call("FrontEnd::Initialize"); }
void FrontEnd::Reinitialize() { calllog::Call("FrontEnd::Reinitialize"); }
void FrontEnd::Update() { calllog::Call("FrontEnd::Update"); }
void FrontEnd::Draw() { calllog::Call("FrontEnd::Draw"); }
bool FrontEnd::ShouldUpdateMemoryCard() { return ms_bInterimUpdateMemoryCard; }
void FrontEnd::RenderErrorMessage(const char* key, float y) { calllog::Call("FrontEnd::RenderErrorMessage", key, y); }
