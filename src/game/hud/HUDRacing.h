#pragma once
// The race panel (slot 10): time, position and lap in three outlined
// columns while a race runs (greyed placeholders otherwise), with short
// messages for a lap time and for the gap to another racer.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Rect.h"
#include "base/Vector.h"
#include "game/hud/HUDComponent.h"

class HUDRacing : public HUDComponent {
public:
    static constexpr int kSlot = HUDComponentEnum::RACING_HUD;
    static constexpr uint32_t kLapMessageMs = 2500, kGapMessageMs = 1000, kGapQuietMs = 10000;
    static constexpr CRGBA kColRace{235, 235, 128, 255}, kColIdle{96, 96, 96, 255}, kColAhead{180, 90, 90, 255},
                           kColBehind{90, 90, 180, 255}, kColOutline{16, 16, 16, 255}, kColBG{16, 16, 16, 96};

    HUDRacing() { Reset(); }
    ~HUDRacing() override = default;
    // Two colours, three points, a rectangle and the alignment names, kept;
    // the panel is drawn at fixed places.
    void ReadFromArchive(BinArchive& archive) override;
    // Everything but the elapsed time cleared.
    void Reset() override;
    void Draw() override;

    void StartRace();
    void EndRace();
    void UpdateTimingLapTime(uint32_t ms);
    // Taken only when more than ten seconds have passed since the last
    // gap taken.
    void UpdateTimingAheadBehind(int ms);

    bool RaceRunning() const { return m_nStartMs != 0; }
    uint32_t ElapsedMs() const { return m_nElapsedMs; }
    int GapMs() const { return m_nGapMs; }
    // The panel's main colour.
    CRGBA MainColour() const { return RaceRunning() ? kColRace : kColIdle; }
    // The value line's keys and numbers this frame (after Draw).
    const char* ValueKey(int column) const { return m_apValueKeys[column]; }

    CRGBA m_Colour1, m_Colour2;
    CVector2D m_aPoints[3];
    CRect m_Rect;

private:
    void PrintOutlined(float x, float y, const char16_t* text, const CRGBA& colour) const;
    void PrintInCells(float x, float y, const char16_t* text, float cell, const CRGBA& colour) const;
    void DrawMessage(float x, float& y, const char16_t* text, const CRGBA& colour) const;

    uint32_t m_nStartMs = 0;
    uint32_t m_nElapsedMs = 0;
    uint32_t m_nGapTimeMs = 0;
    int m_nGapMs = 0;
    uint32_t m_nLapMs = 0;
    uint32_t m_nLapMessageMs = 0;
    const char* m_apValueKeys[3] = {};
};
