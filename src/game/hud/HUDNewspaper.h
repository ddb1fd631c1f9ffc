#pragma once
// The paper round's display (slot 7): a mailbox with the count of papers
// delivered out of the round's total, and a paper that spins across the
// screen to the mailbox when one is thrown. Scripts set the counts and the
// two flags directly.
#include <cstdint>

#include "base/Rect.h"
#include "base/Vector.h"
#include "game/hud/HUDComponent.h"

class HUDNewspaper : public HUDComponent {
public:
    static constexpr int kSlot = HUDComponentEnum::NEWSPAPER;
    static constexpr int kMailboxTexture = 60, kPaperTexture = 62;  // "mailbox1", "newspaper"
    static constexpr CRGBA kColCount{204, 204, 0, 255};

    HUDNewspaper() { Reset(); }
    // The paper's rectangle, spin and speed, the mailbox's rectangle, the
    // count's point and the alignment names; the paper starts at its
    // rectangle's corner, unturned. A block cut short changes nothing.
    void ReadFromArchive(BinArchive& archive) override;
    // Hidden, nothing thrown or shown, 0 of 10.
    void Reset() override;
    void Draw() override;
    // One frame of the thrown paper's flight: on towards the mailbox and
    // turning; at the mailbox's left edge the throw ends, the paper back at
    // its start. False once it has arrived (nothing to draw).
    bool ThrowPaper();

    CRect m_PaperRect, m_MailboxRect;
    int m_nSpin = 0;
    CVector2D m_CountPos;
    int m_nTotal = 10;
    int m_nDelivered = 0;
    float m_fPaperAngle = 0.0f;
    float m_fPaperX = 0.0f, m_fPaperY = 0.0f;
    int m_nSpeed = 0;
    bool m_bShowPaper = false;
    bool m_bThrowing = false;

private:
    void DrawPaper() const;
};
