#include "game/hud/Font.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/Trace.h"

namespace {
std::vector<std::u16string> gFontFormatParams;
}  // namespace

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

void CFont::AddFormatParamNum(double value) {
    char digits[48];
    std::snprintf(digits, sizeof digits, "%.6g", value);
    gFontFormatParams.emplace_back(digits, digits + std::char_traits<char>::length(digits));
}

void CFont::AddFormatParamText(const char16_t* text) { gFontFormatParams.emplace_back(text != nullptr ? text : u""); }

void CFont::FormatText(const char16_t* text, char16_t* out, int size) {
    std::u16string whole = text != nullptr ? text : u"";
    for (const std::u16string& param : gFontFormatParams) {
        whole += u' ';
        whole += param;
    }
    gFontFormatParams.clear();
    if (out == nullptr || size <= 0) return;
    const size_t length = std::min(whole.size(), static_cast<size_t>(size - 1));
    whole.copy(out, length);
    out[length] = 0;
}
