#include "game/script/commands/TextCommands.h"

#include <cstdint>
#include <cstdio>

#include "engine/script/LuaParam.h"

namespace CMD_TEXT {
ScriptTextParameter s_Parameters[kMaxParameters];
int s_iNumParameters = 0;
}  // namespace CMD_TEXT

namespace {

// The next parameter to fill, null when three are collected (a fourth before
// the text is shown is dropped).
ScriptTextParameter* NextTextParameter(int kind) {
    if (CMD_TEXT::s_iNumParameters >= CMD_TEXT::kMaxParameters) return nullptr;
    ScriptTextParameter& parameter = CMD_TEXT::s_Parameters[CMD_TEXT::s_iNumParameters++];
    parameter = ScriptTextParameter();
    parameter.m_nKind = kind;
    return &parameter;
}

// One code point of UTF-8 from text (advanced past it); U+FFFD for a
// malformed sequence, which consumes one byte.
char32_t DecodeScriptUtf8(const unsigned char*& text) {
    const unsigned char lead = *text++;
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t code = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        code = lead & 0x07;
    } else {
        return 0xFFFD;
    }
    const unsigned char* p = text;
    for (int i = 0; i < extra; ++i, ++p) {
        if ((*p & 0xC0) != 0x80) return 0xFFFD;
        code = (code << 6) | (*p & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0xFFFD;
    text = p;
    return code;
}

}  // namespace

int ScriptTextToUtf16(const char* text, char16_t* out, int size) {
    if (out == nullptr || size <= 0) return 0;
    int n = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
    while (*p != 0) {
        const char32_t code = DecodeScriptUtf8(p);
        const int units = code > 0xFFFF ? 2 : 1;
        if (n + units > size - 1) break;
        if (units == 2) {
            out[n++] = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out[n++] = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out[n++] = static_cast<char16_t>(code);
        }
    }
    out[n] = 0;
    return n;
}

int cmdTextAddParamNum(lua_State* L) {
    if (ScriptTextParameter* parameter = NextTextParameter(ScriptTextParameter::kNumber))
        parameter->m_fNumber = LuaParam::GetFloat(L, 0);
    return 0;
}

int cmdTextAddParamString(lua_State* L) {
    // A longer key is cut to what the list holds.
    if (ScriptTextParameter* parameter = NextTextParameter(ScriptTextParameter::kKey)) {
        const char* key = LuaParam::GetString(L, 0);
        std::snprintf(parameter->m_Key, sizeof(parameter->m_Key), "%s", key != nullptr ? key : "");
    }
    return 0;
}

int cmdTextAddNonLocalizedString(lua_State* L) {
    if (ScriptTextParameter* parameter = NextTextParameter(ScriptTextParameter::kLiteral))
        ScriptTextToUtf16(LuaParam::GetString(L, 0), parameter->m_Literal, ScriptTextParameter::kMaxLength + 1);
    return 0;
}
