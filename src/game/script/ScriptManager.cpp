#include "game/script/ScriptManager.h"

#include "base/Hash.h"
#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void ScriptManager::Init() { MARROWFEN_TRACE("ScriptManager::Init"); }

void ScriptManager::Update() { MARROWFEN_TRACE("ScriptManager::Update"); }

void ScriptManager::RecordStaticActionNode(const char* name, ActionNode* node, bool) {
    ms_nInterimLastStaticNameHash = name != nullptr ? HashUCstring(name) : 0u;
    ms_pInterimLastStaticNode = node;
    ++ms_nInterimStaticRecords;
}
