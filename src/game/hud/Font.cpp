#include "game/hud/Font.h"

#include <cstdio>

#include "base/Trace.h"

void CFont::Initialize() {
    MARROWFEN_TRACE("CFont::Initialize");
}

void CFont::InitPerFrame() {
    MARROWFEN_TRACE("CFont::InitPerFrame");
}

void CFont::InitializePostHUD() {
    MARROWFEN_TRACE("CFont::InitializePostHUD");
}

void CFont::Reset() { Details = FontDetails{}; }

void CFont::PrintString(float, float, const char16_t* text, bool) {
    if (text != nullptr) ++ms_nPrinted;
}

void CFont::DrawFonts() { ms_nPrinted = 0; }

void CFont::DrawUberText() {}

namespace {
std::vector<float> s_FormatNumbers;
std::vector<std::u16string> s_FormatTexts;
}  // namespace

void CFont::AddFormatParamNum(float value) {
    // A parameter list is short; a runaway caller cannot grow it forever.
    if (s_FormatNumbers.size() < 16) s_FormatNumbers.push_back(value);
}

void CFont::AddFormatNumParam(const char16_t* text) {
    if (s_FormatTexts.size() < 16) s_FormatTexts.emplace_back(text ? text : u"");
}

void CFont::FormatText(char16_t* out, const char16_t* format, int max) {
    if (out == nullptr || max <= 0) return;
    std::u16string result;
    size_t number = 0, text = 0;
    for (const char16_t* c = format ? format : u""; *c != 0; ++c) {
        if (c[0] == u'~' && c[1] != 0 && c[2] == u'~' && (c[1] == u'i' || c[1] == u'z' || c[1] == u's')) {
            if (c[1] == u's') {
                if (text < s_FormatTexts.size()) result += s_FormatTexts[text++];
            } else if (number < s_FormatNumbers.size()) {
                char digits[24];
                std::snprintf(digits, sizeof digits, c[1] == u'z' ? "%02d" : "%d", int(s_FormatNumbers[number++]));
                for (const char* d = digits; *d; ++d) result += char16_t(*d);
            }
            c += 2;
            continue;
        }
        result += *c;
    }
    s_FormatNumbers.clear();
    s_FormatTexts.clear();
    const size_t n = result.size() < size_t(max - 1) ? result.size() : size_t(max - 1);
    result.copy(out, n);
    out[n] = 0;
}

void CFont::LoadFont(int style) {
    MARROWFEN_TRACE("CFont::LoadFont", style);
    if (style >= 0 && style < kFontStyles) ms_abStyleLoaded[style] = true;
}

void CFont::UnloadFont(int style) {
    MARROWFEN_TRACE("CFont::UnloadFont", style);
    if (style >= 0 && style < kFontStyles) ms_abStyleLoaded[style] = false;
}
