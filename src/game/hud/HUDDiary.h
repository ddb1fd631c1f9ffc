#pragma once
// The mission diary (slot 44): a full-screen double page with the
// mission's two pages of text and a help line, shown while the game waits
// until the player presses the back control (Z). Showing it loads the
// page's dictionary and font 3, hides the other components and pauses the
// game; hiding it gives all of that back.
#include <cstdint>

#include "base/Vector.h"
#include "game/hud/HUDComponent.h"

class CTexture;

class HUDDiary : public HUDComponent {
public:
    static constexpr int kSlot = HUDComponentEnum::DIARY;
    static constexpr int kFont = 3;
    static constexpr int kBackControl = 8;  // UserInput Z
    static constexpr CRGBA kColPage{100, 100, 100, 255};
    static constexpr CRGBA kColBorder{48, 48, 48, 216};

    HUDDiary() { Reset(); }
    ~HUDDiary() override;
    // Three points and a size, stored and not used: the page is drawn at
    // fixed places. A block cut short changes nothing.
    void ReadFromArchive(BinArchive& archive) override;
    void Reset() override;
    void Draw() override;
    void OnOpen() override;
    void OnClose() override;

    void DrawPageText(const char* leftKey, const char* rightKey) const;
    void DrawHelpText(const char* key) const;
    bool HasPage() const { return m_pBackground != nullptr; }

    CVector2D m_aPoints[3];
    float m_fWidth = 0.0f, m_fHeight = 0.0f;

private:
    CTexture* m_pBackground = nullptr;
    int m_nTxdSlot = -1;
};
