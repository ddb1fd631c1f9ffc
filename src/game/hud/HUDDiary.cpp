/*
 * Shows a two-page text over a full-screen picture while the game is paused. OnOpen loads the
 * picture and font, saves the other components' visibility and starts the pause; OnClose undoes
 * these steps. In between, Draw paints the page and its help line and watches the back control,
 * which hides the diary. The texture pointer and dictionary slot are the state the two ends share,
 * with null and -1 meaning that nothing is held.
 */
#include "game/hud/HUDDiary.h"

#include <cmath>

#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "formats/HudTextures.h"
#include "game/hud/Font.h"
#include "game/hud/Hud.h"
#include "game/hud/LayoutRecord.h"
#include "game/hud/TextManager.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"

namespace {

constexpr CRGBA kDiaryWhite{255, 255, 255, 255};
constexpr CRGBA kDiaryBlack{0, 0, 0, 255};
constexpr float kBorderWidth = 2.0f, kBorderOffset = 8.0f, kFooterOffset = 30.0f;

}  // namespace

HUDDiary::~HUDDiary() {
    // OnClose sets the pointer to null after destroying the texture, so a diary already closed
    // does not destroy it twice.
    if (m_pBackground != nullptr) m_pBackground->Destroy();
}

void HUDDiary::ReadFromArchive(BinArchive& archive) {
    ByteReader& r = archive.GetCursor();
    int16_t v[8];
    for (int16_t& value : v) value = r.S16();
    if (!ReadLayoutAlignment(*this, r)) return;
    const auto hz = HorizontalEnum::Enum(m_HorizontalAlignment);
    const auto vt = VerticalEnum::Enum(m_VerticalAlignment);
    // The first point is kept as read, while the other two are converted for the alignment. The
    // alignment therefore has to be read before them.
    m_aPoints[0] = CVector2D(v[0], v[1]);
    m_aPoints[1] = CSprite2d::CreatePointBasedOnAlignment(v[2], v[3], hz, vt);
    m_aPoints[2] = CSprite2d::CreatePointBasedOnAlignment(v[4], v[5], hz, vt);
    m_fWidth = float(v[6]) * CSprite2d::s_gPAR_x;
    m_fHeight = float(v[7]) * CSprite2d::s_gPAR_y;
}

void HUDDiary::Reset() {
    HUDComponent::Reset();
    m_eAnimationState = STEADY;
    m_bVisible = false;
    // The slot number is forgotten here, not released, so Reset belongs before OnOpen or after
    // OnClose.
    m_nTxdSlot = -1;
}

void HUDDiary::OnOpen() {
    CStreaming::ImGonnaUseStreamingMemory();
    m_nTxdSlot = CTxdStore::FindTxdSlot(formats::kDiarySlot, false);
    if (m_nTxdSlot < 0) m_nTxdSlot = CTxdStore::AddTxdSlot(formats::kDiarySlot);
    if (m_nTxdSlot >= 0 && CTxdStore::LoadTxd(m_nTxdSlot, formats::kDiaryFile)) {
        CTxdStore::AddRef(m_nTxdSlot);
        // CTexture::Read looks in the current dictionary. The push and pop around it give the
        // previous dictionary back to whatever code was using it.
        CTxdStore::PushCurrentTxd();
        CTxdStore::SetCurrentTxd(m_nTxdSlot);
        m_pBackground = CTexture::Read(formats::kDiaryTexture);
        CTxdStore::PopCurrentTxd();
    }
    CFont::LoadFont(kFont);
    CHud::SaveHudComponentsVisibility(kSlot);
    CStreaming::IHaveUsedStreamingMemory();
    CTimer::StartUserPause();
}

void HUDDiary::OnClose() {
    // The texture goes before the dictionary it came from is removed.
    if (m_pBackground != nullptr) m_pBackground->Destroy();
    m_pBackground = nullptr;
    if (m_nTxdSlot >= 0) {
        CTxdStore::RemoveRef(m_nTxdSlot);
        CTxdStore::RemoveTxd(m_nTxdSlot);
        m_nTxdSlot = -1;
    }
    CFont::UnloadFont(kFont);
    CHud::RestoreHudComponentsVisibility(kSlot);
    CTimer::EndUserPause();
}

void HUDDiary::Draw() {
    // The pause is started again on each drawn frame, so the single EndUserPause in OnClose has to
    // be enough to end it.
    CTimer::StartUserPause();
    if (m_pBackground != nullptr) {
        const CVector2D centre = CSprite2d::CreatePointBasedOnAlignmentNoAspect(0.0f, 0.0f, HorizontalEnum::CENTRE,
                                                                                VerticalEnum::CENTRE);
        const float halfW = 0.5f * float(SCREEN_WIDTH_WIDE), halfH = 0.5f * float(SCREEN_HEIGHT);
        CSprite2d::DrawRect(centre.x - halfW, centre.y - halfH, centre.x + halfW, centre.y + halfH, m_pBackground,
                            kDiaryWhite, CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
        DrawHelpText("1_G1_DIARY_BACK");
        DrawPageText("1_G1_DIARYP1", "1_G1_DIARYP2");
    }
    // This stands outside the texture test: even when the picture could not be loaded and no page
    // is drawn, the player can still leave.
    if (Platform_GetUserInputState_IsBeingPressed(UserInput::Type(kBackControl), 0)) SetVisibility(false);
}

void HUDDiary::DrawPageText(const char* leftKey, const char* rightKey) const {
    const float width = float(SCREEN_WIDTH);
    CFont::Reset();
    CFont::SetJustification(JustificationEnum::LEFT);
    CFont::SetColor(kColPage);
    CFont::SetFontStyle(kFont);
    CFont::SetScale(TextSizeEnum::SMALL);
    CFont::SetDropShadow(0, kDiaryBlack);
    CFont::SetWrapX(0.5f * width);
    CFont::PrintString(50.0f, 100.0f, TextManager::Get(leftKey), true);
    CFont::SetWrapX(width - 20.0f);
    // With a screen width of 640, the right page starts at 360 and wraps at 620, while the left
    // one starts at 50 and wraps at 320.
    CFont::PrintString(0.5f * width + 50.0f - 10.0f, 100.0f, TextManager::Get(rightKey), true);
    CFont::DrawFonts();
}

void HUDDiary::DrawHelpText(const char* key) const {
    CFont::Reset();
    CFont::SetFontStyle(0);
    CFont::SetScale(TextSizeEnum::GENERIC);
    CFont::SetJustification(JustificationEnum::LEFT);
    CFont::SetColor(kDiaryWhite);
    CFont::SetDropShadow(2, kDiaryBlack);
    const char16_t* text = TextManager::Get(key);
    // The width and height depend on the style and scale set above, so measuring must follow them.
    const float half = 0.5f * CFont::GetStringWidth(text, true), height = CFont::GetFontHeight();
    const float bottom = float(SCREEN_HEIGHT) - kFooterOffset - kBorderOffset * CSprite2d::s_gPAR_y;
    const float top = bottom - kBorderWidth * CSprite2d::s_gPAR_x;
    const float centre = std::trunc(0.5f * float(SCREEN_WIDTH));
    // The two rules leave a gap of 12 on either side of the text. For a centre of 320 and a text
    // 200 wide, the left rule ends at 208 and the right one starts at 432.
    CSprite2d::DrawRect(CRect(50.0f, top, centre - half - 12.0f, bottom), kColBorder);
    CSprite2d::DrawRect(CRect(centre + half + 12.0f, top, 590.0f, bottom), kColBorder);
    CFont::PrintString(centre - half, bottom - height, text, true);
    CFont::DrawFonts();
}
