/*
 * Prints script text on the HUD and drives the credits. Parameters for a text are collected one
 * call at a time in a shared list; a later print to the big or small text hands them over and
 * empties the list, so the add calls must come before the print. Literal text arrives from Lua as
 * UTF-8 and is converted to the UTF-16 that the HUD takes, while localized text is named by key.
 * The credit commands pass their work to FrameServices and TextManager.
 */
#include "game/script/commands/TextCommands.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/ColourTypes.h"
#include "base/SayOnce.h"
#include "engine/script/LuaParam.h"
#include "game/camera/CameraManager.h"
#include "game/core/FrameServices.h"
#include "game/hud/Font.h"
#include "game/hud/HUDBigScriptText.h"
#include "game/hud/HUDGenericText.h"
#include "game/hud/HUDSmallScriptText.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/streaming/Streaming.h"

namespace CMD_TEXT {
// Shared by all scripts: the add commands fill it from the front, and AddParametersToHUD empties
// it by setting the count to 0, leaving the old entries in place.
ScriptTextParameter s_Parameters[kMaxParameters];
int s_iNumParameters = 0;
}  // namespace CMD_TEXT

namespace {

// The next parameter to fill, null when three are collected (a fourth before
// the text is shown is dropped).
ScriptTextParameter* NextTextParameter(int kind) {
    if (CMD_TEXT::s_iNumParameters >= CMD_TEXT::kMaxParameters) return nullptr;
    ScriptTextParameter& parameter = CMD_TEXT::s_Parameters[CMD_TEXT::s_iNumParameters++];
    // Slots are reused, so each is reset first; otherwise the key or literal of an earlier text
    // would remain beside the new value.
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
    // The continuation bytes are read through a copy, so a failed sequence leaves text just after
    // its lead byte. The string's closing zero is not a continuation byte, so a sequence cut short
    // ends here and is never read past the end.
    const unsigned char* p = text;
    for (int i = 0; i < extra; ++i, ++p) {
        if ((*p & 0xC0) != 0x80) return 0xFFFD;
        // Each continuation byte adds six bits: E2 82 AC starts with 2, becomes 130 and then 8364,
        // which is U+20AC.
        code = (code << 6) | (*p & 0x3F);
    }
    // The least code that needs each number of extra bytes. It refuses overlong forms: C0 80
    // decodes to 0, which is below 0x80. Surrogate values and codes past U+10FFFF are refused as
    // well.
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0xFFFD;
    text = p;
    return code;
}

}  // namespace

int ScriptTextToUtf16(const char* text, char16_t* out, int size) {
    // The size counts UTF-16 units including the closing zero, while the returned length leaves
    // the zero out. With no room at all nothing is written, and a null text gives an empty string.
    if (out == nullptr || size <= 0) return 0;
    int n = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
    while (*p != 0) {
        const char32_t code = DecodeScriptUtf8(p);
        const int units = code > 0xFFFF ? 2 : 1;
        // One unit is kept for the closing zero. A character that needs two units is taken whole
        // or not at all, so a cut text never ends in half a pair.
        if (n + units > size - 1) break;
        if (units == 2) {
            // U+1F600 less 0x10000 is 0xF600; its upper ten bits are 0x3D and its lower ten 0x200,
            // which gives D83D and DE00.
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

// Moves the collected parameters, in the order they were added, to the small or the big text, and
// empties the list so that they serve one print only.
void AddParametersToHUD(bool small) {
    HUDSmallScriptText& place = HUDSmallScriptText::Get();
    HUDBigScriptText& big = HUDBigScriptText::Get();
    for (int i = 0; i < CMD_TEXT::s_iNumParameters && i < CMD_TEXT::kMaxParameters; ++i) {
        const ScriptTextParameter& collected = CMD_TEXT::s_Parameters[i];
        if (!small) {
            switch (collected.m_nKind) {
                case ScriptTextParameter::kKey: big.AddParameter(collected.m_Key); break;
                case ScriptTextParameter::kLiteral: big.AddParameter(collected.m_Literal); break;
                default: big.AddParameter(collected.m_fNumber); break;
            }
            continue;
        }
        switch (collected.m_nKind) {
            case ScriptTextParameter::kKey: place.AddParameter(collected.m_Key); break;
            case ScriptTextParameter::kLiteral: place.AddParameter(collected.m_Literal); break;
            default: place.AddParameter(collected.m_fNumber); break;
        }
    }
    CMD_TEXT::s_iNumParameters = 0;
}

namespace {

// Scripts pass these numbers as the place argument, so changing a value would send existing
// scripts' texts elsewhere.
enum TextPlace : int {
    kGenericText = 0,
    kBigText = 1,
    kSmallText = 2,
    kHelp = 3,
    kHelpRight = 4,
    kHelpCentred = 5,
    kGenericLine = 6,
};

// The longest literal text a print shows.
constexpr int kMaxPrintedText = 255;

// The small script text while the letterbox is on, else the generic lines.
int DefaultTextPlace() { return g_CameraManager.m_bBorderMode ? kSmallText : kGenericText; }

std::atomic<bool> s_bSaidLongText{false};

}  // namespace

int cmdTextPrintBig(lua_State* L) {
    const char* key = LuaParam::GetString(L, 0);
    const float seconds = LuaParam::GetFloat(L, 1);
    // The place is read only when exactly three arguments are given; with any other count the
    // default place is used.
    const int place = LuaParam::GetParamCount(L) == 3 ? LuaParam::GetInt(L, 2) : DefaultTextPlace();
    if (key == nullptr) return 0;
    switch (place) {
        case kGenericText:
            // The generic text needs the finished string, so the key is looked up here; the other
            // places are given the key itself. Only the big and small texts take the collected
            // parameters, and a print to another place leaves them in the list.
            HUDGenericText::Get().DisplayString(TextManager::Get(key), seconds, HUDGenericText::kPlain);
            break;
        case kBigText:
            AddParametersToHUD(false);
            CHud::SetBigTextMessage(key, seconds);
            break;
        case kSmallText:
            AddParametersToHUD(true);
            CHud::SetSmallTextMessage(key, seconds);
            break;
        case kHelp: CHud::SetNewHelpMessage(key, seconds); break;
        case kHelpRight: CHud::SetNewHelpMessage_R(key, seconds); break;
        case kHelpCentred: CHud::SetNewHelpMessage_C(key, seconds); break;
        default:
            break;
    }
    return 0;
}

int cmdTextPrint(lua_State* L) { return cmdTextPrintBig(L); }

int cmdTextPrintF(lua_State* L) { return cmdTextPrintBig(L); }

int cmdTextPrintString(lua_State* L) {
    const char* literal = LuaParam::GetString(L, 0);
    const float seconds = LuaParam::GetFloat(L, 1);
    const int count = LuaParam::GetParamCount(L);
    const int place = count == 3 || count == 4 ? LuaParam::GetInt(L, 2) : DefaultTextPlace();
    if (literal == nullptr) return 0;
    // Every UTF-8 byte gives at most one UTF-16 unit, so the whole text fits
    // and a text past the print's limit is seen, not cut: it is not shown.
    std::u16string text(std::strlen(literal) + 1, u'\0');
    // The buffer includes room for the closing zero, and the resize then trims it to the converted
    // length, so the limit below counts UTF-16 units: 255 are shown, 256 are not.
    text.resize(static_cast<size_t>(ScriptTextToUtf16(literal, text.data(), static_cast<int>(text.size()))));
    if (text.size() > kMaxPrintedText) {
        SayOnce(s_bSaidLongText, "TextPrintString: a text of more than 255 characters is not shown");
        return 0;
    }
    HUDGenericText& generic = HUDGenericText::Get();
    switch (place) {
        case kGenericText:
            generic.DisplayString(text.c_str(), seconds, HUDGenericText::kPlain);
            break;
        case kGenericLine: {
            // A line is read only when a fourth argument is present. Without one, or with -1, the
            // text is shown like plain generic text.
            const int line = count == 4 ? LuaParam::GetInt(L, 3) : -1;
            if (line == -1)
                generic.DisplayString(text.c_str(), seconds, HUDGenericText::kPlain);
            else
                generic.DisplayStringOnLine(text.c_str(), seconds, line);
            break;
        }
        case kBigText: {
            HUDBigScriptText& big = HUDBigScriptText::Get();
            // The message setter takes a key, not a literal, so the literal travels as a parameter
            // of one fixed key. The clear comes before the add so that it cannot take the new
            // literal with it. The small text below works the same way.
            big.ClearMessage();
            big.AddParameter(text.c_str());
            CHud::SetBigTextMessage("UNLOCALIZED_HACK", seconds);
            break;
        }
        case kSmallText: {
            HUDSmallScriptText& small = HUDSmallScriptText::Get();
            small.ClearMessage();
            small.AddParameter(text.c_str());
            CHud::SetSmallTextMessage("UNLOCALIZED_HACK", seconds);
            break;
        }
        default:
            break;
    }
    return 0;
}

int cmdTextClear(lua_State*) {
    // Every generic line is removed, then the small and big texts. Help messages and parameters
    // still waiting in the list are not touched.
    for (int line = 0; line < HUDGenericText::kSlots; ++line) HUDGenericText::Get().RemoveString(line);
    CHud::ClearSmallTextMessage();
    HUDBigScriptText::Get().ClearMessage();
    return 0;
}

int cmdCreditPrintText(lua_State* L) {
    // The order differs between the two sides: the text is the script's argument 3 and the flag
    // its argument 2.
    FrameServices().CreditPrint(LuaParam::GetFloat(L, 0), LuaParam::GetFloat(L, 1), LuaParam::GetString(L, 3),
                                LuaParam::GetBool(L, 2));
    return 0;
}

int cmdCreditFindText(lua_State* L) {
    LuaParam::PushBool(L, FrameServices().CreditFindText(LuaParam::GetString(L, 0)));
    return 1;
}

int cmdCreditGetInteger(lua_State* L) {
    int value = 0;
    // The value is set back to 0 on failure, so the script gets 0 whatever the failed search left
    // in it.
    if (!FrameServices().CreditFindInteger(LuaParam::GetString(L, 0), value)) value = 0;
    LuaParam::PushInt(L, value);
    return 1;
}

int cmdCreditSetup(lua_State* L) {
    // Each channel is cut to a byte, so it should lie between 0 and 255; 256 would wrap to 0.
    const CRGBA colour(static_cast<uint8_t>(LuaParam::GetInt(L, 0)), static_cast<uint8_t>(LuaParam::GetInt(L, 1)),
                       static_cast<uint8_t>(LuaParam::GetInt(L, 2)), static_cast<uint8_t>(LuaParam::GetInt(L, 3)));
    FrameServices().CreditSetup(colour, LuaParam::GetFloat(L, 4), LuaParam::GetInt(L, 5));
    return 0;
}

int cmdSetClipRange(lua_State* L) {
    FrameServices().CreditSetClipRange(LuaParam::GetInt(L, 0), LuaParam::GetInt(L, 1));
    return 0;
}

int cmdCreditReset(lua_State*) {
    FrameServices().CreditResetLines();
    return 0;
}

int cmdCreditLoadDB(lua_State* L) {
    FrameServices().CreditResetLines();
    LuaParam::PushBool(L, TextManager::LoadTheCredits());
    return 1;
}

int cmdCreditUnLoadDB(lua_State*) {
    // The lines are reset before the credit texts are unloaded, so none is left standing for a
    // text that is gone.
    FrameServices().CreditResetLines();
    TextManager::UnloadCredits();
    return 0;
}

int cmdStringTestLoadDB(lua_State* L) {
    FrameServices().CreditResetLines();
    LuaParam::PushBool(L, TextManager::LoadTestStrings());
    return 1;
}

int cmdLoadFontStyle(lua_State* L) {
    const int style = LuaParam::GetInt(L, 0);
    // Loading a font is bracketed by this pair of streaming calls, so a return added between them
    // would leave the first without its partner.
    CStreaming::ImGonnaUseStreamingMemory();
    CFont::LoadFont(style);
    CStreaming::IHaveUsedStreamingMemory();
    return 0;
}

int cmdUnloadFontStyle(lua_State* L) {
    CFont::UnloadFont(LuaParam::GetInt(L, 0));
    return 0;
}
