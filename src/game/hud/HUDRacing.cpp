/*
 * Draws the race panel and keeps the times behind it. StartRace stamps the clock, and Draw works
 * out the elapsed time from that stamp while the race minigame supplies a standing; lap and gap
 * updates store a value with its own stamp, which Draw compares with the clock to show each
 * message briefly. A stamp of zero means there is none, for the race as well as for the messages.
 */
#include "game/hud/HUDRacing.h"

#include <algorithm>
#include <cstdio>

#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "game/core/MinigameService.h"
#include "game/hud/Font.h"
#include "game/hud/Hud.h"
#include "game/hud/LayoutRecord.h"
#include "game/hud/TextManager.h"

namespace {

constexpr int kMoney = HUDComponentEnum::MONEY;
constexpr int kRaceMinigame = 15;
constexpr float kColumnX[3] = {-110.0f, 0.0f, 110.0f};
constexpr const char* kHeadings[3] = {"RACE_TIMEH", "RACE_POSH", "RACE_LAPH"};
constexpr const char* kNoValues[3] = {"RACE_NOTIMER", "RACE_NOPOS", "RACE_NOLAP"};
constexpr const char* kValues[3] = {"RACE_TIMER", "RACE_POS", "RACE_LAP"};
constexpr int kTextMax = 256;

// The numbers have to be handed over before FormatText, in the order the text's markers use them.
void Expand(char16_t* out, const char* key, std::initializer_list<float> numbers) {
    for (float n : numbers) CFont::AddFormatParamNum(n);
    CFont::FormatText(out, TextManager::Get(key), kTextMax);
}

void Ascii(char16_t* out, const char* text) {
    int n = 0;
    // Stops one short of kTextMax to leave room for the terminator.
    for (; text[n] != 0 && n + 1 < kTextMax; ++n) out[n] = char16_t(text[n]);
    out[n] = 0;
}

}  // namespace

void HUDRacing::ReadFromArchive(BinArchive& archive) {
    ByteReader& r = archive.GetCursor();
    const CRGBA first = ReadLayoutColour(r), second = ReadLayoutColour(r);
    int16_t v[10];
    for (int16_t& value : v) value = r.S16();
    // The members are written only after this succeeds, so a failed read keeps the previous
    // colours, points and rectangle.
    if (!ReadLayoutAlignment(*this, r)) return;
    const auto hz = HorizontalEnum::Enum(m_HorizontalAlignment);
    const auto vt = VerticalEnum::Enum(m_VerticalAlignment);
    m_Colour1 = first;
    m_Colour2 = second;
    for (int i = 0; i < 3; ++i) m_aPoints[i] = CSprite2d::CreatePointBasedOnAlignment(v[2 * i], v[2 * i + 1], hz, vt);
    m_Rect = CSprite2d::CreateRectBasedOnAlignment(v[6], v[7], v[8], v[9], hz, vt, false);
}

void HUDRacing::Reset() {
    HUDComponent::Reset();
    m_nStartMs = m_nGapTimeMs = m_nLapMs = m_nLapMessageMs = 0;
    m_nGapMs = 0;
}

void HUDRacing::StartRace() {
    m_nStartMs = CTimer::m_snTimeInMilliseconds;
    m_nGapTimeMs = m_nLapMs = m_nLapMessageMs = 0;
    m_nGapMs = 0;
}

void HUDRacing::EndRace() {
    // The lap time and its stamp are left alone, so a lap message given just before the end still
    // runs its time.
    m_nStartMs = m_nGapTimeMs = 0;
    m_nGapMs = 0;
}

void HUDRacing::UpdateTimingLapTime(uint32_t ms) {
    m_nLapMs = ms;
    m_nLapMessageMs = CTimer::m_snTimeInMilliseconds;
}

void HUDRacing::UpdateTimingAheadBehind(int ms) {
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    // The sum is made in 64 bits so it can't wrap near the top of the clock. After a gap taken at
    // 20000, one at 30000 is refused and one at 30001 is taken.
    if (uint64_t(m_nGapTimeMs) + kGapQuietMs >= now) return;
    m_nGapTimeMs = now;
    m_nGapMs = ms;
}

void HUDRacing::PrintOutlined(float x, float y, const char16_t* text, const CRGBA& colour) const {
    // Eight dark copies, two units off in each direction, go down before the coloured text so that
    // it lies on top of them.
    CFont::SetColor(kColOutline);
    for (int dx = -2; dx <= 2; dx += 2)
        for (int dy = -2; dy <= 2; dy += 2)
            if (dx != 0 || dy != 0) CFont::PrintString(x + float(dx), y + float(dy), text, true);
    CFont::SetColor(colour);
    CFont::PrintString(x, y, text, true);
}

void HUDRacing::PrintInCells(float x, float y, const char16_t* text, float cell, const CRGBA& colour) const {
    int length = 0;
    while (text[length] != 0) ++length;
    // Equal cells keep the digits from shifting as they change. Three characters in cells of 10
    // around x = 100 are printed from the last to the first, at 110, 100 and 90; this relies on
    // centred justification.
    float at = x + 0.5f * cell * float(length - 1);
    for (int i = length - 1; i >= 0; --i, at -= cell) {
        const char16_t one[2] = {text[i], 0};
        PrintOutlined(at, y, one, colour);
    }
}

void HUDRacing::DrawMessage(float x, float& y, const char16_t* text, const CRGBA& colour) const {
    const float half = 0.5f * CFont::GetStringWidth(text, true), h = CFont::GetFontHeight();
    CSprite2d::DrawRect(CRect(x - half - 6.0f, y - 3.0f, x + half + 6.0f, y + h + 5.0f), kColBG);
    PrintOutlined(x, y, text, colour);
    // The caller's y moves down two text heights, so a following message lands below this one.
    y += 2.0f * h;
}

void HUDRacing::Draw() {
    // The elapsed time isn't updated on this path either, but as it is taken from the start stamp,
    // nothing is lost when the panel returns during the race.
    if (const HUDComponent* money = CHud::m_HUDComponentPtrArray[kMoney]; money != nullptr && money->GetVisibility())
        return;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    CFont::Reset();
    if (CFont::IsFontLoaded(4)) {
        CFont::SetFontStyle(4);
        CFont::ActuallySetScale(0.65f);
    } else {
        CFont::SetFontStyle(1);
        CFont::ActuallySetScale(1.0f);
    }
    const CRGBA main = MainColour();
    CFont::SetJustification(JustificationEnum::CENTRE);

    RaceStanding standing;
    // The standing is asked for last and is read below only when showing is true.
    const bool showing = RaceRunning() && MinigameService().CurrentMinigameRunning() &&
                         MinigameService().CurrentMinigameNumber() == kRaceMinigame &&
                         MinigameService().GetRaceStanding(standing);
    // Once either finish flag is set the time stands still, and the last value stays readable
    // through ElapsedMs.
    if (showing && !standing.playerFinished && !standing.arcadeFinished) m_nElapsedMs = now - m_nStartMs;
    // For 83456 ms this gives 45 hundredths, 83 seconds and 1 minute, shown as 1, 23 and 45 after
    // the remainder by 60.
    const int hundredths = int(float(m_nElapsedMs % 1000) * 0.1f);
    const int seconds = int(m_nElapsedMs / 1000);
    const int minutes = seconds / 60;

    float cell = 0.0f;
    // The widest digit sets the cell, so every digit fits whichever one is showing.
    for (char16_t d = u'0'; d <= u'9'; ++d) {
        const char16_t digit[2] = {d, 0};
        cell = std::max(cell, CFont::GetStringWidth(digit, true));
    }
    const float half = 0.5f * float(SCREEN_WIDTH), h = CFont::GetFontHeight();
    // From the middle to an outer column, plus half of an eight-cell value and a margin of 6.
    const float reach = 110.0f * CSprite2d::s_gPAR_x + 4.0f * cell + 6.0f;
    CSprite2d::DrawRect(CRect(half - reach, 22.0f, half + reach, 30.0f + 2.0f * h), kColBG);

    char16_t text[kTextMax];
    float valueY = 0.0f;
    for (int column = 0; column < 3; ++column) {
        const CVector2D at = CSprite2d::CreatePointBasedOnAlignment(kColumnX[column], 25.0f, HorizontalEnum::CENTRE,
                                                                    VerticalEnum::TOP);
        Expand(text, kHeadings[column], {});
        PrintOutlined(at.x, at.y, text, main);
        valueY = at.y + h + 2.0f;
        m_apValueKeys[column] = showing ? kValues[column] : kNoValues[column];
        if (!showing) {
            Expand(text, kNoValues[column], {});
        } else if (column == 0) {
            Expand(text, kValues[0], {float(minutes), float(seconds % 60), float(hundredths)});
        } else if (column == 1) {
            Expand(text, kValues[1], {float(standing.position), float(standing.racers)});
        } else {
            // Laps done become the lap being driven, held at the total: of 3 laps, 0 done shows 1
            // and 3 done still shows 3.
            Expand(text, kValues[2], {float(std::min(standing.playerLap + 1, standing.laps)), float(standing.laps)});
        }
        PrintInCells(at.x, valueY, text, cell, main);
    }

    // The messages' times run on while a big message hides them, so one may expire unseen.
    if (!CHud::IsBigTextMessageDisplayed()) {
        float y = valueY + 2.0f * h;
        if (m_nLapMessageMs != 0 && now - m_nLapMessageMs < kLapMessageMs) {
            CFont::SetFontStyle(2);
            Expand(text, "RACE_LAPTIME", {float(m_nLapMs) / 1000.0f});
            DrawMessage(half, y, text, main);
        }
        if (m_nGapTimeMs != 0 && now - m_nGapTimeMs < kGapMessageMs) {
            char gap[32];
            // The format writes only a minus by itself, so the plus is spelled out: 1500 gives
            // +1.50 and -250 gives -0.25.
            std::snprintf(gap, sizeof(gap), m_nGapMs >= 0 ? "+%4.2f" : "%4.2f", double(m_nGapMs) / 1000.0);
            Ascii(text, gap);
            DrawMessage(half, y, text, m_nGapMs >= 0 ? kColAhead : kColBehind);
        }
    }
    CFont::DrawFonts();
}
