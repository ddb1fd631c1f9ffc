/*
 * Shows a count, optionally out of a maximum, as plain digits, a bar or numbers that roll like an
 * odometer. The setters store the value together with the one before it; Draw finds the icon,
 * picks the display and, for rolling numbers, compares the two values. A difference starts a roll
 * that RollUpdate carries over several frames, and Draw brings the previous value up to date once
 * the roll is over. Placement depends on the icon: with one, text and bar are centred on it,
 * otherwise they use fixed places on the right.
 */
#include "game/hud/HUDGenericCounter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/Gu.h"
#include "engine/render/scenegraph/Texture.h"
#include "formats/HudTextures.h"
#include "game/hud/Font.h"
#include "game/hud/Hud.h"
#include "game/hud/LayoutRecord.h"
#include "game/hud/HUDSocial.h"
#include "game/hud/HUDSocialErrands.h"
#include "game/hud/TextManager.h"
#include "game/core/MinigameService.h"
#include "game/core/MissionProgress.h"
#include "game/streaming/TxdStore.h"
#include "host/gx/GX.h"

namespace {

constexpr int kTaggingMeter = 38, kSocialErrands = 47;
// The minigame whose own display takes the counter's place.
constexpr int kCoveringMinigame = 11;

bool Shown(int id) {
    const HUDComponent* c = CHud::m_HUDComponentPtrArray[id];
    return c != nullptr && c->GetVisibility();
}

CRect AlignedRect(float x, float y, float w, float h, HorizontalEnum::Enum hz, VerticalEnum::Enum vt) {
    return CSprite2d::CreateRectBasedOnAlignment(x, y, w, h, hz, vt, false);
}

// Two numbers are supplied whatever the format uses. Titles get current and maximum, while rolls
// pass 0 as the second.
void FormatNumbers(char16_t* out, int size, const char16_t* format, int a, int b) {
    CFont::AddFormatParamNum(float(a));
    CFont::AddFormatParamNum(float(b));
    CFont::FormatText(out, format, size);
}

// Takes no size, so the output must have room for the text and its final zero. The digits from
// Draw need at most 24 places of the 32 given.
void Ascii(char16_t* out, const char* text) {
    int n = 0;
    for (; text[n] != 0; ++n) out[n] = char16_t(text[n]);
    out[n] = 0;
}

// A scissor value: off-screen places are held at the frame's edge.
uint32_t Pixels(float v) { return v > 0.0f ? uint32_t(std::min(v, 65535.0f)) : 0u; }

// The width of a text's first count characters.
float PrefixWidth(const char16_t* text, int count) {
    // The zeroed buffer and the stop one place before its end keep the prefix terminated, whatever
    // count is asked for.
    char16_t prefix[HUDGenericCounter::kRollText] = {};
    for (int i = 0; i < count && i + 1 < HUDGenericCounter::kRollText && text[i] != 0; ++i) prefix[i] = text[i];
    return CFont::GetStringWidth(prefix, true);
}

}  // namespace

HUDGenericCounter& HUDGenericCounter::Get() {
    static HUDGenericCounter counter;
    return counter;
}

HUDGenericCounter::~HUDGenericCounter() = default;

void HUDGenericCounter::ReadFromArchive(BinArchive& archive) {
    ByteReader& r = archive.GetCursor();
    int16_t v[10];
    for (int16_t& value : v) value = r.S16();
    // The ten numbers stay in a local array until the alignment has been read. If that fails, the
    // old point and rectangles remain.
    if (!ReadLayoutAlignment(*this, r)) return;
    const auto hz = HorizontalEnum::Enum(m_HorizontalAlignment);
    const auto vt = VerticalEnum::Enum(m_VerticalAlignment);
    m_Point = CSprite2d::CreatePointBasedOnAlignment(float(v[0]), float(v[1]), hz, vt);
    m_Rect1 = AlignedRect(v[2], v[3], v[4], v[5], hz, vt);
    m_Rect2 = AlignedRect(v[6], v[7], v[8], v[9], hz, vt);
}

void HUDGenericCounter::Reset() {
    HUDComponent::SetVisibility(false);
    m_TextColour = kColText;
    m_nMax = 10;
    // Equal values mean there is no change to show, so a reset counter does not roll down from its
    // old number.
    m_nCurrent = m_nPrevCurrent = 0;
    ClearIcon();
    m_bUseMeter = false;
    m_bShowMax = true;
    ClearTitle();
    m_bRollNumbers = false;
}

void HUDGenericCounter::SetCounterCurrent(int value) {
    // A roll starts from the value before the latest call. Setting 4 and then 5 between two draws
    // rolls from 4 to 5, and setting the same value twice leaves nothing to roll.
    m_nPrevCurrent = m_nCurrent;
    m_nCurrent = value;
}

void HUDGenericCounter::SetCounterMax(int max) {
    m_nPrevMax = m_nMax;
    m_nMax = max;
}

void HUDGenericCounter::IncrementCurrent(int amount) {
    m_nPrevCurrent = m_nCurrent;
    // The 64-bit sum cannot overflow. It is then held at the maximum above and at the smallest int
    // below: 8 plus 5 with a maximum of 10 gives 10, and a negative amount may go below zero.
    const int64_t sum = int64_t(m_nCurrent) + amount;
    m_nCurrent = int(sum > m_nMax ? m_nMax : sum < INT32_MIN ? INT32_MIN : sum);
}

void HUDGenericCounter::SetIcon(const char* texture, const char* mask) {
    // A null name is stored as empty, which ResolveIcon treats as no icon. Names too long for the
    // buffer are cut and still terminated.
    std::snprintf(m_IconTexture, sizeof(m_IconTexture), "%s", texture != nullptr ? texture : "");
    std::snprintf(m_IconMask, sizeof(m_IconMask), "%s", mask != nullptr ? mask : "");
    ResolveIcon();
}

// The icon by name from the HUD's dictionary, else a running mission's:
// found again each frame, as a mission's dictionary goes with its mission.
void HUDGenericCounter::ResolveIcon() {
    m_pIcon = nullptr;
    if (m_IconTexture[0] == '\0') return;
    const char* mask = m_IconMask[0] != '\0' ? m_IconMask : nullptr;
    const int slot = CTxdStore::FindTxdSlot(formats::kHudElemsSlot, false);
    // A slot can exist without a loaded dictionary, so both are checked before the slot is made
    // current.
    if (slot >= 0 && CTxdStore::GetDictionary(slot) != nullptr) {
        CTxdStore::PushCurrentTxd();
        CTxdStore::SetCurrentTxd(slot);
        m_pIcon = CTexture::Read(m_IconTexture, mask);
        CTxdStore::PopCurrentTxd();
    }
    // The mission's dictionary is asked second, so a HUD texture of the same name wins.
    if (m_pIcon == nullptr) m_pIcon = MissionProgress().RunningMissionTexture(m_IconTexture, mask);
}

void HUDGenericCounter::ClearIcon() {
    m_IconTexture[0] = '\0';
    m_IconMask[0] = '\0';
    m_pIcon = nullptr;
}

void HUDGenericCounter::SetTitle(const char* key) {
    std::snprintf(m_Title, sizeof(m_Title), "%s", key != nullptr ? key : "");
}

void HUDGenericCounter::ClearTitle() {
    m_Title[0] = '\0';
    // Zero offsets tell Draw to put the title at the normal text position.
    m_fTitleOffsetX = m_fTitleOffsetY = 0.0f;
}

void HUDGenericCounter::SetRollNumbers(bool on, const char* formatKey0, const char* formatKey1, float yOffset1) {
    // Both rolls are cleared even when rolling is switched off, which also drops a roll in
    // progress.
    m_Roll[0] = RollInfoStruct();
    m_Roll[1] = RollInfoStruct();
    m_bRollNumbers = on;
    // The pointer is kept, not a copy of the text, so the looked-up string has to stay valid as
    // long as the roll uses it.
    m_Roll[0].format = formatKey0 != nullptr ? TextManager::Get(formatKey0) : nullptr;
    m_Roll[1].format = formatKey1 != nullptr ? TextManager::Get(formatKey1) : nullptr;
    m_Roll[1].yOffset = yOffset1;
}

CRGBA HUDGenericCounter::BarColour(float fill) {
    // The bar changes colour by thirds: 3 of 10 takes the first, 5 of 10 the second and 7 of 10
    // the third. Exactly one third already belongs to the second.
    if (fill < 1.0f / 3.0f) return kColBar1;
    if (fill < 2.0f / 3.0f) return kColBar2;
    return kColBar3;
}

bool HUDGenericCounter::HiddenByOthers() const {
    if (const auto* social = dynamic_cast<const HUDSocial*>(CHud::m_HUDComponentPtrArray[HUDComponentEnum::SOCIAL]))
        if (social->GetVisibility() && social->DrawnThisFrame()) return true;
    if (Shown(kTaggingMeter)) return true;
    if (MinigameService().CurrentMinigameRunning() && MinigameService().CurrentMinigameNumber() == kCoveringMinigame)
        return true;
    if (const auto* errands = dynamic_cast<const HUDSocialErrands*>(CHud::m_HUDComponentPtrArray[kSocialErrands]))
        if (errands->m_bErrandMode) return true;
    return false;
}

void HUDGenericCounter::DrawBar(const CRect& iconRect) {
    // A maximum of 0 or less gives an empty bar instead of a division by zero. The fill is not
    // clamped here, so the current value should lie between 0 and the maximum.
    const float fill = m_nMax > 0 ? float(m_nCurrent) / float(m_nMax) : 0.0f;
    CRect bar;
    if (m_pIcon != nullptr) {
        const float cx = (iconRect.left + iconRect.right) * 0.5f;
        // The bar's centre lies 40 units below the icon's centre, and the bar measures 60 by 10
        // before scaling.
        const float cy = (iconRect.top + iconRect.bottom) * 0.5f + 40.0f * CSprite2d::s_gPAR_y;
        const float hw = 30.0f * CSprite2d::s_gPAR_x, hh = 5.0f * CSprite2d::s_gPAR_y;
        bar = CRect(cx - hw, cy - hh, cx + hw, cy + hh);
    } else {
        bar = AlignedRect(-64.0f, 0.0f, 50.0f, 10.0f, HorizontalEnum::RIGHT, VerticalEnum::CENTRE);
    }
    CSprite2d::DrawRect(bar, kColBarBorder);
    const float dx = 2.0f * CSprite2d::s_gPAR_x, dy = 2.0f * CSprite2d::s_gPAR_y;
    bar.left += dx;
    bar.right -= dx;
    // The aligned rectangle may have its top above or below its bottom in value. The sign is
    // chosen so that the border is taken off inwards either way.
    const bool topBelow = bar.top < bar.bottom;
    bar.top += topBelow ? dy : -dy;
    bar.bottom -= topBelow ? dy : -dy;
    // The fill is measured inside the border, so this must follow the insets. At scale 1 a bar 60
    // wide has 56 inside, and half full it shows 28.
    bar.right = bar.left + fill * (bar.right - bar.left);
    CSprite2d::DrawRect(bar, BarColour(fill));
}

void HUDGenericCounter::PlaceText(const CRect& iconRect, float& x, float& y) const {
    if (m_pIcon != nullptr) {
        // The justification belongs to the returned x, so it is set here as well. Call this after
        // CFont::Reset and before printing.
        CFont::SetJustification(JustificationEnum::CENTRE);
        x = (iconRect.left + iconRect.right) * 0.5f;
        y = (iconRect.top + iconRect.bottom) * 0.5f - 55.0f * CSprite2d::s_gPAR_y;
    } else {
        CFont::SetJustification(JustificationEnum::RIGHT);
        const CVector2D p =
            CSprite2d::CreatePointBasedOnAlignment(-32.0f, -50.0f, HorizontalEnum::RIGHT, VerticalEnum::BOTTOM);
        x = p.x;
        y = p.y;
    }
}

void HUDGenericCounter::PrintRollText(const RollInfoStruct& roll, const char16_t* text) const {
    // DrawTheRoll prints its moving parts with the colour and left justification that this call
    // leaves set.
    CFont::Reset();
    CFont::SetColor(m_TextColour);
    CFont::SetJustification(JustificationEnum::LEFT);
    CFont::PrintString(m_Point.x, m_Point.y + roll.yOffset, text, true);
}

void HUDGenericCounter::InitTheRoll(int index, RollInfoStruct& roll) {
    CFont::Reset();
    roll.oldWidth = CFont::GetStringWidth(roll.oldText, true);
    // The first frame of a roll shows the old text at rest; the movement starts with the next
    // call.
    PrintRollText(roll, roll.oldText);
    roll.index = index;
    // Old and new text agree up to the index, so the width of the new text's prefix places the
    // changing part of both.
    roll.prefixWidth = PrefixWidth(roll.newText, index);
    roll.scroll = 0.0f;
    roll.lastStepMs = float(CTimer::m_snTimeInMilliseconds);
    roll.rolling = true;
}

void HUDGenericCounter::DrawTheRoll(RollInfoStruct& roll, uint32_t now) {
    char16_t prefix[kRollText] = {};
    for (int i = 0; i < roll.index && roll.newText[i] != 0; ++i) prefix[i] = roll.newText[i];
    PrintRollText(roll, prefix);
    const float h = CFont::GetFontHeight();
    const float x = m_Point.x + roll.prefixWidth, y = m_Point.y + roll.yOffset;
    // Puts out the still prefix before the scissor is set, as the narrow band would otherwise clip
    // it.
    CFont::DrawFonts();
    // The scissor takes a size: the band from 3 below the line's top to its
    // foot, as wide as the wider text, so that the figure coming in from
    // below shows only as it scrolls into the line.
    const float width = std::max(roll.oldWidth, CFont::GetStringWidth(roll.newText, true));
    GXSetScissor(Pixels(x), Pixels((y + 3.0f) * resolutionScaler), Pixels(width), Pixels((h - 3.0f) * resolutionScaler));
    CFont::PrintString(x, y - roll.scroll, roll.oldText + roll.index, true);
    // The new tail follows one line height below the old one and reaches the line as scroll
    // reaches h. If the new text ends at the index, its tail is empty.
    CFont::PrintString(x, y - roll.scroll + h, roll.newText + roll.index, true);
    // The tails must be put out while the band is in force. The full-screen scissor after it frees
    // the drawing that follows.
    CFont::DrawFonts();
    GXSetScissor(0, 0, cGu::smWidth, cGu::smHeight);
    // A line height takes about 500 ms: at a height of 20, 100 ms move the text by 4. The minimum
    // of 1 per call lets a roll finish even while the game clock stands still.
    float step = (float(now) - roll.lastStepMs) * h * 0.002f;
    if (step < 1.0f) step = 1.0f;
    roll.lastStepMs = float(now);
    roll.scroll += step;
    if (roll.scroll >= h) roll.rolling = false;
}

void HUDGenericCounter::RollUpdate(int index, int from, int to) {
    RollInfoStruct& roll = m_Roll[index];
    if (roll.format == nullptr) return;
    // A roll under way keeps the texts it began with, and from and to are ignored until it is
    // done. A value changed meanwhile does not alter the moving figures.
    if (roll.rolling) {
        DrawTheRoll(roll, CTimer::m_snTimeInMilliseconds);
        return;
    }
    FormatNumbers(roll.oldText, kRollText, roll.format, from, 0);
    FormatNumbers(roll.newText, kRollText, roll.format, to, 0);
    int differs = -1;
    // Finds the first character that changes: 19 to 12 gives index 1, and 9 to 10 gives 0. A
    // shorter new text differs at its final zero, so the loop does not run past it. If the new
    // text merely adds to the old, as from 1 to 10, nothing differs and it is printed without a
    // roll.
    for (int i = 0; roll.oldText[i] != 0; ++i) {
        if (roll.oldText[i] != roll.newText[i]) {
            differs = i;
            break;
        }
    }
    if (differs >= 0)
        InitTheRoll(differs, roll);
    else
        PrintRollText(roll, roll.newText);
}

void HUDGenericCounter::Draw() {
    // The meter ignores the other displays; the remaining modes give way to them.
    if (!m_bUseMeter && HiddenByOthers()) return;
    ResolveIcon();
    const CRect iconRect = m_bUseMeter
                               ? AlignedRect(-50.0f, -40.0f, 64.0f, 64.0f, HorizontalEnum::RIGHT, VerticalEnum::CENTRE)
                               : AlignedRect(-50.0f, -50.0f, 64.0f, 64.0f, HorizontalEnum::RIGHT, VerticalEnum::BOTTOM);
    if (m_pIcon != nullptr)
        CSprite2d::DrawRect(iconRect, m_pIcon, CRGBA(255, 255, 255, 255), CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
    if (m_bUseMeter) {
        // The meter replaces title and digits, so neither is drawn with it.
        DrawBar(iconRect);
        return;
    }
    if (m_Title[0] != '\0') {
        CFont::Reset();
        CFont::SetColor(m_TextColour);
        float x = 0.0f, y = 0.0f;
        PlaceText(iconRect, x, y);
        // One non-zero offset is enough to replace both coordinates. They then count from the
        // screen's origin, not from the icon.
        if (m_fTitleOffsetX != 0.0f || m_fTitleOffsetY != 0.0f) {
            CFont::SetJustification(JustificationEnum::LEFT);
            x = m_fTitleOffsetX * CSprite2d::s_gPAR_x;
            y = m_fTitleOffsetY * CSprite2d::s_gPAR_y;
        }
        char16_t title[kTitleSize];
        FormatNumbers(title, kTitleSize, TextManager::Get(m_Title), m_nCurrent, m_nMax);
        CFont::PrintString(x, y, title, true);
    }
    if (m_bRollNumbers) {
        // The entries point at the previous values so that the loop can write them back when a
        // roll ends.
        const struct {
            int index;
            int* previous;
            int value;
        } rolls[] = {{0, &m_nPrevCurrent, m_nCurrent}, {1, &m_nPrevMax, m_nMax}};
        for (const auto& r : rolls) {
            RollInfoStruct& roll = m_Roll[r.index];
            if (roll.format == nullptr) continue;
            if (*r.previous != r.value) {
                RollUpdate(r.index, *r.previous, r.value);
                // While rolling, the previous value stays behind, and that difference brings
                // RollUpdate back on the next frame. From 3 to 4 it remains 3 until the scroll is
                // complete, then becomes 4, and the next frame prints plain text.
                if (!roll.rolling) *r.previous = r.value;
            } else {
                char16_t text[kRollText];
                FormatNumbers(text, kRollText, roll.format, r.value, 0);
                PrintRollText(roll, text);
            }
        }
        return;
    }
    CFont::Reset();
    CFont::SetColor(m_TextColour);
    float x = 0.0f, y = 0.0f;
    PlaceText(iconRect, x, y);
    char digits[32];
    // With a current value of 3 and a maximum of 10 this gives "3/10", or "3" when the maximum is
    // hidden.
    if (m_bShowMax)
        std::snprintf(digits, sizeof(digits), "%d/%d", m_nCurrent, m_nMax);
    else
        std::snprintf(digits, sizeof(digits), "%d", m_nCurrent);
    char16_t text[32];
    Ascii(text, digits);
    CFont::PrintString(x, y, text, true);
}
