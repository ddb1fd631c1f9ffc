#include "game/script/commands/TextCommands.h"

#include "engine/script/LuaParam.h"

namespace CMD_TEXT {
ScriptTextParameter s_Parameters[kMaxParameters];
int s_iNumParameters = 0;
}  // namespace CMD_TEXT

int cmdTextAddParamNum(lua_State* L) {
    // A fourth parameter before the text is shown is dropped.
    if (CMD_TEXT::s_iNumParameters >= CMD_TEXT::kMaxParameters) return 0;
    ScriptTextParameter& parameter = CMD_TEXT::s_Parameters[CMD_TEXT::s_iNumParameters++];
    parameter.m_nKind = ScriptTextParameter::kNumber;
    parameter.m_fNumber = LuaParam::GetFloat(L, 0);
    return 0;
}
