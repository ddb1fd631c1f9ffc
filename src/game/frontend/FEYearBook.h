#pragma once
// The pause menu's yearbook: the town's named characters as an open book
// of two pages of six photos, turned twelve at a time. A character's photo
// shows once the player has photographed them (the player's upgrade slots
// 20 to 22 hold the bits); until then a placeholder stands in its frame.
// The pictures are the "Yearbook" dictionary's; without it the frames and
// names are drawn empty and that is said once.
#include <cstdint>

#include "formats/YearbookNames.h"

#include "game/frontend/FELayout.h"
#include "game/frontend/FrontEndScreen.h"
#include "game/frontend/YearBookPhotos.h"

class CTexture;

namespace FEYEARBOOK_CONSTS {
inline constexpr const char* TEXT_YEARBOOK_STYLE_INFO = "TextStyle";
inline constexpr const char* LEFT_SCROLL_GRAPHIC_INFO = "LeftScrollGraphicInfo";
inline constexpr const char* RIGHT_SCROLL_GRAPHIC_INFO = "RightScrollGraphicInfo";
inline constexpr const char* kDictionary = formats::kYearbookDictionary;
inline constexpr const char* kPlaceholder = formats::kYearbookPlaceholder;
inline constexpr int kPerDoublePage = 12;
// The first photo of the last double page.
inline constexpr int kLastFirst = 60;
}  // namespace FEYEARBOOK_CONSTS

class FEYearBook : public FrontEndScreen {
public:
    struct Photo {
        CTexture* texture = nullptr;
        int32_t mask[3] = {};
    };

    FEYearBook();
    // The pictures are the screen's only while it is open (OnExit).
    ~FEYearBook() override = default;
    void ReadFromArchive(Archive& archive) override;
    void OnEnter() override { Init(); }
    void OnExit() override;
    void OnInput() override;
    void OnUpdateActive() override;
    // The frame's input with B as pressed.
    void Input(bool b);

    void Init();
    int FirstPhoto() const { return m_nFirstPhoto; }
    const Photo& PhotoAt(int index) const { return m_aPhotos[index >= 0 && index < YearBookPhotos::kCount ? index : 0]; }
    // Whether the player has photographed them: a bit in common with any
    // of the three upgrade slots.
    static bool IsUnlocked(const Photo& photo);
    bool ShowsLeftTurn() const { return m_nFirstPhoto > 0; }
    bool ShowsRightTurn() const { return m_nFirstPhoto < 49; }
    // The caption of a name hash (the short one for the photo that has it).
    static const char16_t* GetName(uint32_t hash);

private:
    void DrawPhotos() const;
    void DrawBackgroundGraphics(bool turns) const;
    void FreeTextures();

    CTextStyle m_TextStyle{JustificationEnum::CENTRE, TextSizeEnum::SMALL, 0.0f, 0.0f, 0.0f, TextColourEnum::DARK};
    CGraphicInfo m_LeftScroll{CPositionInfo::LEFT, CGraphicInfo::HEIGHT, 60.0f, 0.0f, 24.0f, 32.0f};
    CGraphicInfo m_RightScroll{CPositionInfo::RIGHT, CGraphicInfo::HEIGHT, -84.0f, 0.0f, 24.0f, 32.0f};
    int32_t m_nFirstPhoto = 0;
    CTexture* m_pPlaceholder = nullptr;
    Photo m_aPhotos[YearBookPhotos::kCount];
};
