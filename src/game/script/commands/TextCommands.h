#pragma once
// The text commands: texts by key or literal on the HUD's script text
// places, with up to three parameters collected beforehand.
struct lua_State;

// One collected text parameter: a number, a text key or a literal text.
struct ScriptTextParameter {
    enum Kind : int { kNumber = 2, kKey = 3, kLiteral = 4 };
    int m_nKind = kNumber;
    float m_fNumber = 0.0f;
};

namespace CMD_TEXT {
inline constexpr int kMaxParameters = 3;
extern ScriptTextParameter s_Parameters[kMaxParameters];
extern int s_iNumParameters;
}  // namespace CMD_TEXT

int cmdTextAddParamNum(lua_State* L);
