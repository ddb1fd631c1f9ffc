/*
 * Runs the photo album as a small queue of one: input moves the cursor and leaves an action in
 * m_nPending, and a later update carries that action out against the album and draws the result.
 * Three album indices are kept apart: the photo shown large, the cursor, and the first photo of
 * the thumbnail strip. Loading the album or deleting a photo also leaves a held message, and until
 * it lapses browsing input is ignored. The save manager's state comes before all of this: a
 * failing state throws the loaded pictures away and puts up the retry question.
 */
#include "game/frontend/FEPhotoAlbum.h"

#include <algorithm>

#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "game/frontend/FEDraw.h"
#include "game/frontend/FETextures.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/WiiLoadSave.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/hud/photo/AlbumInfo.h"

namespace {

using S = CWiiLoadSave;
constexpr int kFrameTexture = 2;
constexpr int kFilmTexture = 3;
constexpr int kCountLineY = 303;

int StateNow() {
    const CWiiLoadSave* m = CWiiLoadSave::Instance();
    return m != nullptr ? m->m_eState : int(S::Initial);
}

}  // namespace

void FEPhotoAlbum::ReadFromArchive(Archive& archive) {
    ReadNecessaryData(archive);
    m_Photo.ReadFromArchive(archive, "PhotoGraphicInfo");
    m_Film.ReadFromArchive(archive, "FilmGraphicInfo");
    m_Thumbnail.ReadFromArchive(archive, "ThumbnailGraphicInfo");
    m_LeftScroll.ReadFromArchive(archive, "LeftScrollGraphicInfo");
    m_RightScroll.ReadFromArchive(archive, "RightScrollGraphicInfo");
    m_NumPhotosStyle.ReadFromArchive(archive, "NumPhotosStyle");
    m_Highlighted.ReadFromArchive(archive, "ConfirmationStyleHighlighted");
    m_Unhighlighted.ReadFromArchive(archive, "ConfirmationStyleUnHighlighted");
    m_ConfirmationPos.ReadFromArchive(archive, "ConfirmationPosInfo");
    m_YesPos.ReadFromArchive(archive, "YesPosInfo");
    m_NoPos.ReadFromArchive(archive, "NoPosInfo");
    m_DeleteYesPos.ReadFromArchive(archive, "DeleteYesPosInfo");
    m_DeleteNoPos.ReadFromArchive(archive, "DeleteNoPosInfo");
    m_Warning.ReadFromArchive(archive, "WarningStyle");
    m_WarningPos.ReadFromArchive(archive, "WarningPosInfo");
    m_NoPicturesStyle.ReadFromArchive(archive, "NoPicturesStyle");
    m_NoPicturesPos.ReadFromArchive(archive, "NoPicturesPosInfo");
}

// Reads nothing itself: the load is left pending for the next update. It is also how the screen
// starts over, after a retry and after a failed delete. Choice 1 is the No answer, so a hasty A
// changes nothing.
void FEPhotoAlbum::OnEnter() {
    m_nPending = kLoadAlbum;
    m_nShown = m_nCursor = m_nFirst = 0;
    m_nMode = kBrowsing;
    m_nChoice = 1;
    m_nHoldUntil = 0;
    m_nHeldAction = kNone;
    FEMemCardScreen::SaveManager();
}

// Frees the pictures and leaves the manager at Refresh. The writing flag is lowered here too, as
// the player may leave between confirming a delete and seeing its success message.
void FEPhotoAlbum::OnExit() {
    gAlbum.UnloadAlbum();
    if (CWiiLoadSave* m = CWiiLoadSave::Instance()) m->SetState(S::Refresh);
    g_bIsSaveSystemWriting = false;
}

// Picks the clock that belongs to the pause state: the pause-mode one while either pause flag is
// up, else the unclipped one.
uint32_t FEPhotoAlbum::Now() {
    if (CTimer::m_UserPause || CTimer::m_CodePause) return CTimer::m_snTimeInMillisecondsPauseMode;
    const float ms = CTimer::m_snTimeInMillisecondsNonClipped;
    // Converting a float outside uint32_t's range is undefined, so negatives and values from 4.0e9
    // up give 0; 1500.7 gives 1500.
    return ms > 0.0f && ms < 4.0e9f ? uint32_t(ms) : 0u;
}

// The states that bring up the retry question, both in drawing and in input. NoSaveData is not
// among them: both callers treat it separately, the drawing side as an album without pictures.
bool FEPhotoAlbum::Failing(int state) const {
    return (state >= 0 && state <= 3) || state == S::Error || state == S::DataDamaged;
}

// Album index of the last thumbnail on the strip. A short album is shown from 0, so 3 photos give
// 2; with a window of 5 starting at 2, a longer one gives 6. An empty album gives -1.
int FEPhotoAlbum::LastVisible() const {
    const int count = gAlbum.GetPhotoCount();
    return count < AlbumInfo::kWindow ? count - 1 : m_nFirst + AlbumInfo::kWindow - 1;
}

void FEPhotoAlbum::Help(const char* key) {
    m_pHelpKey = key;
    FEDraw::DrawHelpTextWithBorder(key);
}

// Dimmed means alpha 32 of 255, about an eighth, for use behind a message; the film strip does the
// same.
void FEPhotoAlbum::DrawFrame(bool dim) const {
    FEDraw::DrawGraphic(m_Photo, FETextures::GetFrontEndTexturePtr(kFrameTexture),
                        CRGBA(255, 255, 255, dim ? 32 : 255), CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
}

void FEPhotoAlbum::DrawFilm(bool dim) const {
    FEDraw::DrawGraphic(m_Film, FETextures::GetFrontEndTexturePtr(kFilmTexture), CRGBA(255, 255, 255, dim ? 32 : 255),
                        CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
}

void FEPhotoAlbum::DrawAnswers(int y) const {
    FEMemCardScreen::DrawYesNo(y, m_nChoice, m_Highlighted, m_Unhighlighted);
}

void FEPhotoAlbum::DrawNoPictures() {
    DrawFrame(true);
    DrawFilm(true);
    m_pShownKey = "FEPA_NOPICS";
    FEDraw::DrawText(m_NoPicturesPos, "FEPA_NOPICS", m_NoPicturesStyle);
    Help("FEPA_CONTROLS_N");
}

// The checks run in order of precedence: failure, no save data, held message, pending action,
// plain album. Each returns once it has drawn, so an action cannot run while the manager is
// failing or a message is held.
void FEPhotoAlbum::OnUpdateActive() {
    m_pShownKey = nullptr;
    m_pHelpKey = nullptr;
    CWiiLoadSave* m = &FEMemCardScreen::SaveManager();
    const int state = StateNow();
    // A new state may bring a new question, so the answer goes back to No rather than keeping a
    // Yes meant for the last one.
    if (state != m_nSeenState) {
        m_nSeenState = state;
        m_nChoice = 1;
    }
    if (Failing(state)) {
        // Repeated on each failing update, so that when the manager recovers the album is loaded
        // from the start with the cursor on the first photo.
        gAlbum.UnloadAlbum();
        m_nPending = kLoadAlbum;
        m_nShown = m_nCursor = m_nFirst = 0;
        m_nMode = kBrowsing;
        if (m != nullptr) m->m_bTableStale = true;
        DrawFrame(true);
        DrawFilm(true);
        // States 0 and 1 have no message of their own: the retry question
        // stands alone.
        const char* key = m != nullptr ? m->StatusKey() : nullptr;
        m_pShownKey = key != nullptr ? key : "RETRY_Q";
        CFont::SetCentreSize(FEDraw::GetScreenWidth() - 240.0f);
        if (key != nullptr) FEDraw::DrawText(m_WarningPos, key, m_Warning);
        const CRect r = FEDraw::ms_RenderedTextRect;
        // The larger of the two edges is the lower one on screen, whichever way up the rectangle
        // was filled in.
        const float bottom = r.bottom > r.top ? r.bottom : r.top;
        FEDraw::DrawText(int(FEDraw::GetScreenWidth() / 2.0f), int(bottom + 30.0f), "RETRY_Q", m_Unhighlighted);
        DrawAnswers(int(bottom + 10.0f));
        Help("MC_YESNO");
        return;
    }
    if (state == S::NoSaveData) {
        DrawNoPictures();
        return;
    }
    if (m_nHeldAction != kNone) {
        // Held by the clock, and by a frame count should the clock stand.
        if (Now() <= m_nHoldUntil && ++m_nHeldFrames < kMessageFrames) {
            DrawActionMessage(m_nHeldAction);
            return;
        }
        // Goes on to the pending check below: an album load whose pictures did not come is still
        // pending and runs again now that its message is over.
        m_nHeldAction = kNone;
    }
    if (m_nPending == kNone) {
        DrawAlbum();
        return;
    }
    // Copied because the next line may clear or replace m_nPending. A page load draws the album
    // itself, so it returns without a second draw.
    const int action = m_nPending;
    if (PerformMemoryCardActions()) m_nPending = kNone;
    if (action == kLoadPage) return;
    // Reached with nothing held or pending when the album turned out to be empty; the other
    // actions have drawn their message already.
    if (m_nHeldAction == kNone && m_nPending == kNone) DrawAlbum();
}

// True ends the pending action. False keeps whatever m_nPending holds by then, for the next
// update.
bool FEPhotoAlbum::PerformMemoryCardActions() {
    switch (m_nPending) {
        case kLoadAlbum: return LoadAlbumFromMemoryCard();
        case kLoadPage: return LoadPhotoFromMemoryCard();
        case kDelete: return DeletePhotoFromMemoryCard();
        default: return true;
    }
}

bool FEPhotoAlbum::LoadAlbumFromMemoryCard() {
    // Taken before the load, so time the clock gains while loading counts towards the message's
    // 2000 ms.
    const uint32_t started = Now();
    // A header that cannot be read is tried again next frame.
    if (!gAlbum.LoadHeader(true)) return false;
    // An empty album is a finished load, with no message to hold.
    if (gAlbum.GetPhotoCount() == 0) return true;
    DrawActionMessage(kLoadAlbum);
    const bool done = gAlbum.LoadThumbnails(0) && gAlbum.SetPhotoToDisplay(0);
    // The message stays long enough to be read rather than flashing.
    m_nHeldAction = kLoadAlbum;
    m_nHoldUntil = started + kMessageMs;
    m_nHeldFrames = 0;
    return done;
}

// Serves two requests: the cursor has stepped just outside the strip, or A has chosen another
// photo to show large. In the second case the cursor is still inside the strip, neither branch
// runs and the thumbnails stay.
bool FEPhotoAlbum::LoadPhotoFromMemoryCard() {
    const int count = gAlbum.GetPhotoCount();
    bool loaded = true;
    if (m_nCursor > LastVisible()) {
        // The step that left the strip is taken back and the strip moves instead. With a window of
        // 5 and 12 photos, stepping from 4 to 5 returns the cursor to 4 and sets m_nFirst to
        // min(4, 7) = 4, so the last thumbnail becomes the first. With 7 photos it stops at 2,
        // keeping the strip full.
        --m_nCursor;
        m_nFirst = std::max(0, std::min(m_nFirst + 4, count - AlbumInfo::kWindow));
        loaded = gAlbum.LoadThumbnails(m_nFirst);
    } else if (m_nCursor < m_nFirst) {
        // The mirror case: with the strip at 4, stepping from 4 to 3 returns the cursor to 4 and
        // moves the strip to 0, where photo 4 is the last of five.
        ++m_nCursor;
        m_nFirst = std::max(m_nFirst - 4, 0);
        loaded = gAlbum.LoadThumbnails(m_nFirst);
    }
    if (loaded) gAlbum.SetPhotoToDisplay(m_nShown);
    DrawFilm(false);
    DrawAlbum();
    return loaded;
}

bool FEPhotoAlbum::DeletePhotoFromMemoryCard() {
    const uint32_t started = Now();
    DrawActionMessage(kDelete);
    // OnEnter leaves the album load pending, and returning false keeps the caller from clearing
    // it, so the album is read again.
    if (!gAlbum.DeletePhoto(m_nCursor)) {
        gAlbum.UnloadAlbum();
        OnEnter();
        return false;
    }
    const int count = gAlbum.GetPhotoCount();
    // Deleting the last of 3 photos leaves count 2 and cursor 2, which becomes 1. With no photos
    // left the cursor stays at 0.
    if (m_nCursor >= count && m_nCursor != 0) --m_nCursor;
    m_nShown = gAlbum.GetCurrentPhoto();
    bool loaded = true;
    if (count < AlbumInfo::kWindow) {
        gAlbum.UnloadThumbnails();
        m_nFirst = 0;
        if (count > 0) loaded = gAlbum.LoadThumbnails(0);
    } else {
        // Keeps the strip full after the album shrank: with 8 photos and the strip at 3, a delete
        // leaves 7, and 3 + 4 >= 7 moves it to 2, showing 2 to 6.
        if (m_nFirst + 4 >= count) --m_nFirst;
        loaded = gAlbum.LoadThumbnails(m_nFirst);
    }
    if (loaded) {
        // Seen once the held message ends: DrawAlbum then shows the success text, and input waits
        // for A.
        m_nMode = kDeleted;
        if (count > 0) gAlbum.SetPhotoToDisplay(m_nShown);
    }
    if (CWiiLoadSave* m = CWiiLoadSave::Instance()) m->m_eOperation = S::OpDelete;
    m_nHeldAction = kDelete;
    m_nHoldUntil = started + kMessageMs;
    m_nHeldFrames = 0;
    return loaded;
}

void FEPhotoAlbum::DrawActionMessage(int action) {
    if (action == kLoadPage) {
        DrawAlbum();
        return;
    }
    DrawFrame(true);
    DrawFilm(true);
    m_pShownKey = action == kLoadAlbum ? "FELD_WR" : "FEDL_WR";
    FEDraw::DrawMemoryCardMessage(m_WarningPos, m_pShownKey, m_Warning);
}

void FEPhotoAlbum::DrawAlbum() {
    using namespace FRONTEND_GENERIC_CONSTS;
    const int count = gAlbum.GetPhotoCount();
    // After the last photo is deleted the count is 0, but the success message must still be shown;
    // the no-pictures screen follows when A returns the mode to browsing.
    if (count == 0 && m_nMode != kDeleted) {
        DrawNoPictures();
        return;
    }
    // Under a question or message the strip is dimmed and the large photo with its frame is left
    // out.
    DrawFilm(m_nMode != kBrowsing);
    if (m_nMode == kBrowsing) {
        const float left = m_Photo.GetLeft() + 5.0f, top = m_Photo.GetTop() - 4.0f;
        CSprite2d::DrawRect(left, top, left + m_Photo.GetWidth() * 0.96f, top + m_Photo.GetHeight() * 0.96f,
                            gAlbum.GetCurrentPhotoTexture(), kColSelectedIcon, CVector2D(0.0f, 0.0f),
                            CVector2D(1.0f, 1.0f));
        DrawFrame(false);
    }
    // The numbers must be added before FormatText, position first and count second. Cursor 2 of 12
    // photos gives 3 and 12; an empty album gives 0 and 0.
    CFont::AddFormatParamNum(float(count > 0 ? m_nCursor + 1 : 0));
    CFont::AddFormatParamNum(float(count));
    char16_t line[24];
    CFont::FormatText(line, TextManager::Get("FEPA_NPHOTO"), 24);
    FEDraw::DrawActualText(int(FEDraw::GetScreenWidth() / 2.0f), kCountLineY, line, m_NumPhotosStyle);
    const float w = m_Thumbnail.GetWidth(), h = m_Thumbnail.GetHeight(), top = m_Thumbnail.GetTop();
    for (int i = 0; i < gAlbum.GetThumbnailCount() && i < AlbumInfo::kWindow; ++i) {
        // Thumbnails start at fifths of the film's width, after a margin scaled by s_gPAR_x: on a
        // film 500 wide, i = 2 lies 200 past that margin.
        const float x = m_Film.GetLeft() + 8.0f * CSprite2d::s_gPAR_x + float(i) / 5.0f * m_Film.GetWidth();
        // i counts places on the strip while the cursor is an album index: with m_nFirst at 4,
        // place 1 is photo 5.
        const bool selected = m_nFirst + i == m_nCursor;
        CSprite2d::DrawRect(x, top, x + w, top + h, gAlbum.GetThumbnail(i).GetTexture(),
                            selected ? kColSelectedIcon : kColUnselectedIcon, CVector2D(0.0f, 0.0f),
                            CVector2D(1.0f, 1.0f));
        // The box's fill has alpha 0, so it adds just a half-transparent white border around the
        // picture.
        if (selected)
            FEDraw::DrawBoxAndBorder(x, top, x + w, top + h, 2.0f, CRGBA(0, 0, 0, 0), CRGBA(255, 255, 255, 128));
    }
    if (m_nMode == kConfirmDelete) {
        CFont::SetCentreSize(FEDraw::GetScreenWidth() - 240.0f);
        m_pShownKey = "CNFRM_DEL";
        FEDraw::DrawText(m_WarningPos, "CNFRM_DEL", m_Unhighlighted);
        // Read after the question is drawn, so the answers go below it however many lines it took.
        const CRect& r = FEDraw::ms_RenderedTextRect;
        DrawAnswers(int((r.bottom > r.top ? r.bottom : r.top) + 10.0f));
        Help("MC_YESNO");
    } else if (m_nMode == kDeleted) {
        // Ends the writing flag that confirming the delete raised.
        g_bIsSaveSystemWriting = false;
        m_pShownKey = "SUCCES_DELETE";
        FEDraw::DrawText(m_WarningPos, "SUCCES_DELETE", m_Warning);
        Help("FE_CONTINUE");
    } else {
        Help("FEPA_CONTROLS_D");
    }
}

void FEPhotoAlbum::Input(const Presses& pressed) {
    const int state = StateNow();
    const bool ready = FrontEnd::IsInputReady();
    if (Failing(state) || state == S::NoSaveData) {
        // A on No leaves just as B does. The choice is 1 after each change of state, so Yes has to
        // be picked with Up first.
        if (pressed.b || (pressed.a && m_nChoice == 1)) {
            FrontEnd::SetActionPerformed();
            FrontEnd::m_bIsInSubMenu = false;
        } else if (pressed.a) {
            FrontEnd::SetActionPerformed();
            // Retrying is leaving and entering in place: OnExit puts the manager at Refresh, then
            // OnEnter queues a fresh album load.
            OnExit();
            OnEnter();
        } else if (ready && FrontEnd::ms_bIsDownDown) {
            m_nChoice = 1;
        } else if (ready && FrontEnd::ms_bIsUpDown) {
            m_nChoice = 0;
        }
        return;
    }
    // Nothing moves while the album is at work.
    if (m_nPending != kNone || m_nHeldAction != kNone) return;
    const int count = gAlbum.GetPhotoCount();
    switch (m_nMode) {
        case kBrowsing:
            if (pressed.b) {
                FrontEnd::SetActionPerformed();
                FrontEnd::m_bIsInSubMenu = false;
                return;
            }
            if (count <= 0) return;
            if (pressed.z) {
                FrontEnd::SetActionPerformed();
                m_nMode = kConfirmDelete;
            } else if (pressed.a) {
                // A on the photo already shown large does nothing, not even an action.
                if (m_nCursor != m_nShown) {
                    FrontEnd::SetActionPerformed();
                    m_nShown = m_nCursor;
                    m_nPending = kLoadPage;
                }
            } else if (ready && FrontEnd::ms_bIsLeftDown) {
                if (m_nCursor > 0) {
                    --m_nCursor;
                    FrontEnd::SetActionPerformedRepeatable();
                    // The cursor is left one step outside the strip on purpose:
                    // LoadPhotoFromMemoryCard tells from it which way to move the strip, and then
                    // takes the step back.
                    if (m_nCursor < m_nFirst) m_nPending = kLoadPage;
                }
            } else if (ready && FrontEnd::ms_bIsRightDown) {
                // The ends stop the cursor without a wrap and without an action.
                if (m_nCursor < count - 1) {
                    ++m_nCursor;
                    FrontEnd::SetActionPerformedRepeatable();
                    if (m_nCursor > LastVisible()) m_nPending = kLoadPage;
                }
            }
            break;
        case kDeleted:
            if (pressed.a) {
                FrontEnd::SetActionPerformed();
                m_nMode = kBrowsing;
                m_nChoice = 1;
            }
            break;
        case kConfirmDelete:
            if (pressed.b || (pressed.a && m_nChoice == 1)) {
                FrontEnd::SetActionPerformed();
                m_nChoice = 1;
                m_nMode = kBrowsing;
            } else if (pressed.a) {
                FrontEnd::SetActionPerformed();
                // Raised before the delete runs on a later update. The mode returns to browsing
                // meanwhile; DeletePhotoFromMemoryCard sets kDeleted when it is done.
                g_bIsSaveSystemWriting = true;
                m_nPending = kDelete;
                m_nChoice = 1;
                m_nMode = kBrowsing;
            } else if (ready && FrontEnd::ms_bIsDownDown) {
                m_nChoice = 1;
            } else if (ready && FrontEnd::ms_bIsUpDown) {
                m_nChoice = 0;
            }
            break;
        default: break;
    }
}
