/*
 * Gathers lines of text in a fixed array and draws them all on each Render. A line takes two
 * steps: SetupCreditFont sets the look of the slot at the current count, then Print fills in text
 * and place and raises the count. Rendering leaves the count as it is, so the same lines are drawn
 * again next time.
 */
#include "game/flow/Credits.h"

#include "base/Trace.h"
#include "game/hud/TextManager.h"

Credits::CreditFontInfo Credits::m_FontInfo[Credits::kMaxLines];
int32_t Credits::m_numPrintsToDraw = 0;

void Credits::SetupCreditFont(CRGBA colour, float scale, JustificationEnum::Enum justification) {
    // The count only grows through Print, which stops at the last line.
    if (m_numPrintsToDraw < 0 || m_numPrintsToDraw >= kMaxLines) return;
    CreditFontInfo& line = m_FontInfo[m_numPrintsToDraw];
    line.colour = colour;
    line.scale = scale;
    line.justification = justification;
}

void Credits::Print(float x, float y, const char* key, bool) {
    if (m_numPrintsToDraw < 0) m_numPrintsToDraw = 0;
    if (m_numPrintsToDraw >= kMaxLines) return;
    CreditFontInfo& line = m_FontInfo[m_numPrintsToDraw];
    line.text = TextManager::Get(key);
    line.x = x;
    line.y = y;
    // Raised last, because it closes the slot: a later SetupCreditFont styles the following line.
    ++m_numPrintsToDraw;
}

void Credits::Render() {
    MARROWFEN_TRACE("Credits::Render");
    if (m_numPrintsToDraw <= 0) return;
    CFont::Reset();
    const int lines = m_numPrintsToDraw < kMaxLines ? m_numPrintsToDraw : kMaxLines;
    for (int i = 0; i < lines; ++i) {
        const CreditFontInfo& line = m_FontInfo[i];
        CFont::SetColor(line.colour);
        CFont::ActuallySetScale(line.scale);
        CFont::SetJustification(line.justification);
        CFont::PrintString(line.x, line.y, line.text);
    }
    CFont::DrawFonts();
}

bool Credits::FindText(const char* key) { return key != nullptr && TextManager::Has(key); }

bool Credits::FindInteger(const char* key, int& value) {
    if (!FindText(key)) return false;
    // Digits up to the first other character, read as an unsigned number
    // (one past 32 bits wraps).
    uint32_t number = 0;
    // "12a" gives 1, then 1 * 10 + 2 = 12, and stops at the letter. A text with no leading digit
    // gives 0 and still counts as found.
    for (const char16_t* c = TextManager::Get(key); *c >= u'0' && *c <= u'9'; ++c)
        number = number * 10u + uint32_t(*c - u'0');
    value = int(number);
    return true;
}

void Credits::SetClipRange(int, int) {}
