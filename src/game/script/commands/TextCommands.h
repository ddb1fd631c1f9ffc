#pragma once
// The text commands: texts by key or literal on the HUD's script text
// places, with up to three parameters collected beforehand.
struct lua_State;

// One collected text parameter: a number, a text key or a literal text.
struct ScriptTextParameter {
    enum Kind : int { kNumber = 2, kKey = 3, kLiteral = 4 };
    static constexpr int kMaxLength = 127;
    int m_nKind = kNumber;
    float m_fNumber = 0.0f;
    char m_Key[kMaxLength + 1] = {};
    char16_t m_Literal[kMaxLength + 1] = {};
};

// UTF-8 text as UTF-16 in out (size units, the terminator included), cut at
// a whole character; malformed bytes become U+FFFD. The units written.
int ScriptTextToUtf16(const char* text, char16_t* out, int size);

namespace CMD_TEXT {
inline constexpr int kMaxParameters = 3;
extern ScriptTextParameter s_Parameters[kMaxParameters];
extern int s_iNumParameters;
}  // namespace CMD_TEXT

// Hands every collected parameter, in order, to the small script text (true)
// or the big one (false), then empties the list.
void AddParametersToHUD(bool small);

int cmdTextPrintBig(lua_State* L);
int cmdTextPrint(lua_State* L);
int cmdTextPrintString(lua_State* L);
int cmdTextPrintF(lua_State* L);
int cmdTextAddParamNum(lua_State* L);
int cmdTextAddParamString(lua_State* L);
int cmdTextAddNonLocalizedString(lua_State* L);
int cmdTextClear(lua_State* L);
int cmdCreditPrintText(lua_State* L);
int cmdCreditFindText(lua_State* L);
int cmdCreditGetInteger(lua_State* L);
int cmdCreditSetup(lua_State* L);
int cmdSetClipRange(lua_State* L);
int cmdCreditReset(lua_State* L);
int cmdCreditLoadDB(lua_State* L);
int cmdCreditUnLoadDB(lua_State* L);
int cmdStringTestLoadDB(lua_State* L);
int cmdLoadFontStyle(lua_State* L);
int cmdUnloadFontStyle(lua_State* L);
