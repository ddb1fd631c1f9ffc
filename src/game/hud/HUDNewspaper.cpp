/*
 * Shows a mailbox with its delivery count and flies a thrown paper towards it. Loading the layout
 * turns the record's numbers into screen rectangles and puts the paper at its start. While
 * m_bThrowing is set, each Draw moves the flight on one step and draws the turned paper, until the
 * step that finds it arrived clears the flag. Steps are counted in draws, not in time.
 */
#include "game/hud/HUDNewspaper.h"

#include <cmath>

#include "engine/render/Sprite2d.h"
#include "game/hud/Font.h"
#include "game/hud/Hud.h"
#include "game/hud/LayoutRecord.h"

namespace {

constexpr CRGBA kPaperWhite{255, 255, 255, 255};
constexpr float kDegrees = 3.14159265f / 180.0f;

CTexture* Shared(int slot) { return CHud::m_HUDTexturePtrs[slot]; }

}  // namespace

void HUDNewspaper::ReadFromArchive(BinArchive& archive) {
    ByteReader& r = archive.GetCursor();
    int16_t v[12];
    for (int16_t& value : v) value = r.S16();
    // The alignment names follow the numbers in the record but are needed to place them, so the
    // numbers wait in locals; a failed read leaves the rectangles, spin and speed as they were.
    if (!ReadLayoutAlignment(*this, r)) return;
    const auto hz = HorizontalEnum::Enum(m_HorizontalAlignment);
    const auto vt = VerticalEnum::Enum(m_VerticalAlignment);
    m_PaperRect = CSprite2d::CreateRectBasedOnAlignment(v[0], v[1], v[2], v[3], hz, vt, false);
    m_nSpin = v[4];
    m_nSpeed = v[5];
    m_MailboxRect = CSprite2d::CreateRectBasedOnAlignment(v[6], v[7], v[8], v[9], hz, vt, false);
    m_CountPos = CSprite2d::CreatePointBasedOnAlignment(v[10], v[11], hz, vt);
    m_fPaperAngle = 0.0f;
    m_fPaperX = m_PaperRect.left;
    m_fPaperY = m_PaperRect.top;
}

void HUDNewspaper::Reset() {
    HUDComponent::Reset();
    m_bShowPaper = m_bThrowing = false;
    m_nTotal = 10;
    m_nDelivered = 0;
}

bool HUDNewspaper::ThrowPaper() {
    // With a start of 100, a mailbox edge of 130 and a speed of 20, the paper is drawn at 120 and
    // 140, and the third call ends the throw. The speed must be positive for the flight to end.
    if (m_fPaperX < m_MailboxRect.left) {
        m_fPaperX += float(m_nSpeed);
        m_fPaperAngle += float(m_nSpin);
        if (m_fPaperAngle > 360.0f) m_fPaperAngle -= 360.0f;
        return true;
    }
    m_fPaperX = m_PaperRect.left;
    m_fPaperAngle = 0.0f;
    m_bThrowing = false;
    return false;
}

void HUDNewspaper::DrawPaper() const {
    const float w = m_PaperRect.right - m_PaperRect.left, h = std::fabs(m_PaperRect.bottom - m_PaperRect.top);
    const float cx = m_fPaperX + 0.5f * w, cy = m_fPaperY + 0.5f * h;
    const float c = std::cos(m_fPaperAngle * kDegrees), s = std::sin(m_fPaperAngle * kDegrees);
    float x[4], y[4];
    const float dx[4] = {-0.5f * w, 0.5f * w, -0.5f * w, 0.5f * w}, dy[4] = {-0.5f * h, -0.5f * h, 0.5f * h, 0.5f * h};
    for (int i = 0; i < 4; ++i) {
        // Each corner is turned about the paper's centre: at 90 degrees the corner (-w/2, -h/2)
        // moves to (h/2, -w/2).
        x[i] = cx + dx[i] * c - dy[i] * s;
        y[i] = cy + dx[i] * s + dy[i] * c;
    }
    CSprite2d::DrawSkewed(x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3], Shared(kPaperTexture), kPaperWhite,
                          CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
}

void HUDNewspaper::Draw() {
    const CRect& box = m_MailboxRect;
    CSprite2d::DrawRect(box.left, box.top, box.right, box.top + std::fabs(box.bottom - box.top),
                        Shared(kMailboxTexture), kPaperWhite, CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
    CFont::Reset();
    CFont::SetColor(kColCount);
    SetJustificationBasedOnAlignment(0);
    // Delivered goes in before total, to match the order of the two markers, as in 3/10.
    CFont::AddFormatParamNum(float(m_nDelivered));
    CFont::AddFormatParamNum(float(m_nTotal));
    char16_t text[32];
    CFont::FormatText(text, u"~i~/~i~", 32);
    CFont::PrintString(m_CountPos.x, m_CountPos.y, text, true);
    CFont::DrawFonts();
    if (m_bThrowing && ThrowPaper()) DrawPaper();
    if (m_bShowPaper) {
        const CRect& paper = m_PaperRect;
        CSprite2d::DrawRect(paper.left, paper.top, paper.right, paper.bottom, Shared(kPaperTexture), kPaperWhite,
                            CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
    }
}
