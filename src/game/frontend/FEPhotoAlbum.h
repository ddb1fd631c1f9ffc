#pragma once
// The pause menu's photo album: the photo under view large in its frame,
// a film strip of up to five thumbnails under it and the line that says
// which photo of how many the cursor is on. The player steps through the
// thumbnails, shows one large, and deletes one after a question. The
// pictures are the album's (hud/photo/AlbumInfo); this screen drives it
// and reads the save manager's state for failures.
#include <cstdint>

#include "game/frontend/FELayout.h"
#include "game/frontend/FEMemCardScreen.h"

class FEPhotoAlbum : public FrontEndScreen {
public:
    enum Mode : int { kBrowsing = 0, kConfirmDelete = 1, kDeleted = 2 };
    enum Action : int { kNone = 0, kLoadAlbum = 1, kLoadPage = 2, kDelete = 3 };
    using Presses = FEMemCardScreen::Presses;

    FEPhotoAlbum() : FrontEndScreen(FrontEndScreenEnum::PHOTO_ALBUM) {}
    void ReadFromArchive(Archive& archive) override;
    void OnEnter() override;
    void OnExit() override;
    void OnInput() override { Input(FEMemCardScreen::ReadPad()); }
    void OnUpdateActive() override;
    void Input(const Presses& pressed);

    int GetMode() const { return m_nMode; }
    int Choice() const { return m_nChoice; }
    int Pending() const { return m_nPending; }
    int Shown() const { return m_nShown; }
    int Cursor() const { return m_nCursor; }
    int First() const { return m_nFirst; }
    const char* ShownKey() const { return m_pShownKey; }
    const char* HelpKey() const { return m_pHelpKey; }
    // The milliseconds a loading or deleting message stays up at least.
    static constexpr uint32_t kMessageMs = 2000;
    static constexpr int kMessageFrames = 120;

private:
    bool Failing(int state) const;
    int LastVisible() const;
    void DrawFrame(bool dim) const;
    void DrawFilm(bool dim) const;
    void DrawAnswers(int y) const;
    void DrawNoPictures();
    void DrawAlbum();
    void DrawActionMessage(int action);
    bool PerformMemoryCardActions();
    bool LoadAlbumFromMemoryCard();
    bool LoadPhotoFromMemoryCard();
    bool DeletePhotoFromMemoryCard();
    void Help(const char* key);
    static uint32_t Now();

    CGraphicInfo m_Photo, m_Film, m_Thumbnail, m_LeftScroll, m_RightScroll;
    CTextStyle m_NumPhotosStyle;
    CTextStyle m_Highlighted{JustificationEnum::CENTRE, TextSizeEnum::MEDIUM, 0.0f, 0.0f, 0.0f,
                             TextColourEnum::HIGHLIGHTED};
    CTextStyle m_Unhighlighted{JustificationEnum::CENTRE, TextSizeEnum::MEDIUM, 0.0f, 0.0f, 0.0f,
                               TextColourEnum::GREYED_OUT};
    CPositionInfo m_ConfirmationPos, m_YesPos, m_NoPos, m_DeleteYesPos, m_DeleteNoPos;
    CTextStyle m_Warning{JustificationEnum::CENTRE, TextSizeEnum::MEDIUM, 0.0f, 0.0f, 0.0f, TextColourEnum::DARK};
    CPositionInfo m_WarningPos{CPositionInfo::TOP, 0.0f, 150.0f};
    CTextStyle m_NoPicturesStyle{JustificationEnum::CENTRE, TextSizeEnum::MEDIUM, 0.0f, 0.0f, 0.0f,
                                 TextColourEnum::DARK};
    CPositionInfo m_NoPicturesPos{CPositionInfo::TOP, 0.0f, 200.0f};

    int32_t m_nMode = kBrowsing;
    uint8_t m_nChoice = 1;
    int32_t m_nPending = kLoadAlbum;
    int32_t m_nShown = 0, m_nCursor = 0, m_nFirst = 0;
    int m_nSeenState = -1;
    // While the clock is before it, the last action's message stays up.
    uint32_t m_nHoldUntil = 0;
    int m_nHeldAction = kNone;
    int m_nHeldFrames = 0;
    const char* m_pShownKey = nullptr;
    const char* m_pHelpKey = nullptr;
};
