/*
 * Draws the first-person camera's viewfinder, captures the frame buffer as a photo and runs the
 * dialog that shows, judges and saves it. m_State steers it all: TakePhoto answers a pending
 * m_bTakePhoto by pausing the game, filling m_pPhoto and entering kShown, and DrawFP draws the
 * mask, the icons or the photo, and the iris, then ends in HandleGUI, which moves the state on.
 * Saving goes through RunSaveCheck and WritePhoto to gAlbum and the gallery service. Whoever
 * leaves the dialog must end the user pause and clear the gallery's writing flag, as Exit and
 * CloseFP do.
 */
#include "game/hud/photo/HUDPhoto.h"

#include <algorithm>
#include <cmath>

#include "base/Hash.h"
#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/camera/CameraManager.h"
#include "game/core/GameState.h"
#include "game/core/HudMenus.h"
#include "game/core/PhotoGalleryService.h"
#include "game/core/StatsSink.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/hud/photo/AlbumInfo.h"
#include "game/core/EntityTypes.h"
#include "game/peds/Ped.h"
#include "game/weapons/TargetingSystem.h"
#include "game/world/World.h"
#include "game/tuning/ObjectButes.h"
#include "game/visuals/ChannelFilter.h"
#include "game/visuals/ScreenFX.h"
#include "host/OSSystem.h"
#include "host/gx/GX.h"

namespace {

// Indices into CHud::m_HUDTexturePtrs, read through PhotoHudTexture.
constexpr int kTexCentre = 154, kTexZoomIn = 155, kTexZoomOut = 156, kTexZoomBoxOn = 157, kTexZoomBox = 158;
constexpr int kStatPhotosTaken = 183;
constexpr int kPhotoSightFlags = 0x4B;

// The stat that counts photos of a kind of ped (0: none).
int PhotoStatForPedType(int pedType) {
    switch (pedType) {
        case 1: return 185;
        case 5: return 186;
        case 4: return 187;
        case 2: return 188;
        case 3: return 189;
        case 8: return 190;
        case 0: return 191;
        case 9: return 192;
        case 11: return 193;
        default: return 0;
    }
}
constexpr int kControlA = 9, kControlB = 7;
constexpr int kFirstPersonCamera = 2;
const CRGBA kPhotoMask(32, 32, 32, 255);
const CRGBA kPhotoWhite(255, 255, 255, 255);

// These defaults hold when no PhotoButes are loaded. PhotoFrame uses just the differences of the
// edges, 540 - 100 = 440 by 348 - 100 = 248, which is also AlbumInfo's starting photo size.
struct PhotoTuning {
    int left = 100, top = 100, right = 540, bottom = 348;
    int saveX = 420, saveY = 370, backX = 420, backY = 400, verdictX = 270, verdictY = 260;
};

PhotoTuning ReadPhotoTuning() {
    PhotoTuning t;
    if (const PhotoButes* b = PhotoButes::s_pPhotoButes) {
        t.left = b->m_i28, t.top = b->m_i32, t.right = b->m_i36, t.bottom = b->m_i40;
        t.saveX = b->m_i44, t.saveY = b->m_i48, t.backX = b->m_i52, t.backY = b->m_i56;
        t.verdictX = b->m_i68, t.verdictY = b->m_i72;
    }
    return t;
}

// E(v): v truncated, rounded up to even.
int EvenEdge(float v) {
    // Values of 0 or less become 0 before the cast, because converting a negative float to
    // unsigned is undefined. 101.7 is cut to 101 and becomes 102; 100.9 is cut to 100 and stays
    // 100.
    const unsigned t = v > 0.0f ? unsigned(v) : 0u;
    return int((t + 1) & ~1u);
}

CTexture* PhotoHudTexture(int slot) { return CHud::m_HUDTexturePtrs[slot]; }

void DrawPhotoTextured(float x1, float y1, float x2, float y2, CTexture* texture) {
    if (texture == nullptr) return;
    CSprite2d::DrawRect(x1, y1, x2, y2, texture, kPhotoWhite, CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
}

void PrintPhotoKey(float x, float y, const char* key) {
    const char16_t* text = TextManager::Get(key);
    if (text != nullptr) CFont::PrintString(x, y, text);
}

}  // namespace

HUDPhoto::~HUDPhoto() { DestroyPhoto(); }

HUDPhoto* HUDPhoto::Get() { return static_cast<HUDPhoto*>(CHud::m_HUDComponentPtrArray[CHud::kPhoto]); }

void HUDPhoto::ReadFromArchive(BinArchive& archive) {
    ByteReader& r = archive.GetCursor();
    // The reads follow the order of the record, so these declarations must not be reordered.
    const int16_t x = r.S16(), y = r.S16(), top = r.S16(), spacing = r.S16();
    // Nine bytes for eight read, so a name that fills its field still ends in 0.
    char horizontal[9] = {}, vertical[9] = {};
    r.Bytes(horizontal, 8);
    r.Bytes(vertical, 8);
    // A record that ends early leaves the option positions as they were.
    if (!r.Ok()) return;
    ReadAlignment(horizontal, vertical);
    // Uses the alignments that ReadAlignment has just set, so it has to come after it.
    const CVector2D at = CSprite2d::CreatePointBasedOnAlignment(float(x), float(y),
                                                                HorizontalEnum::Enum(m_HorizontalAlignment),
                                                                VerticalEnum::Enum(m_VerticalAlignment));
    m_OptionX = int32_t(at.x);
    m_OptionTop = int32_t(float(top) - 40.0f);
    m_OptionSpacing = spacing;
}

void HUDPhoto::Reset() {
    HUDComponent::Reset();
    // Hashed once here; YesNo looks the two answers up by hash on each draw.
    m_YesKey = HashUCstring("YES");
    m_NoKey = HashUCstring("NO");
    // The album's photos are the frame's size: stored photos are read back
    // at it before any new one is taken.
    int x0, y0, x1, y1;
    FrameBufferRect(x0, y0, x1, y1);
    // An empty or reversed rectangle would wrap to a huge unsigned size, so the album then keeps
    // the size it has.
    if (x1 > x0 && y1 > y0) AlbumInfo::SetPhotoSize(unsigned(x1 - x0), unsigned(y1 - y0));
}

CRect HUDPhoto::PhotoFrame() {
    const PhotoTuning t = ReadPhotoTuning();
    // The frame is centred on the screen: the tuning's edges give its width and height, not its
    // place.
    return CSprite2d::CreateRectBasedOnAlignment(0.0f, 0.0f, float(t.right - t.left), float(t.bottom - t.top),
                                                 HorizontalEnum::CENTRE, VerticalEnum::CENTRE, true);
}

void HUDPhoto::FrameBufferRect(int& x0, int& y0, int& x1, int& y1) {
    const CRect frame = PhotoFrame();
    x0 = EvenEdge(frame.left);
    x1 = EvenEdge(frame.right);
    // The frame's top and bottom may come in either order, so they are sorted before scaling;
    // DrawFP swaps them for the same reason.
    y0 = EvenEdge(std::min(frame.top, frame.bottom) * resolutionScaler);
    y1 = EvenEdge(std::max(frame.top, frame.bottom) * resolutionScaler);
}

CRGBA HUDPhoto::GetPhotoBorderColor(bool judged, bool good) {
    if (!judged) return CRGBA(215, 215, 215, 255);
    return good ? CRGBA(34, 93, 66, 255) : CRGBA(115, 32, 32, 255);
}

int HUDPhoto::LitZoomBox(float zoom) {
    // Zoom 0 lights the last box, kZoomBoxes - 1. Zoom 1 gives -1, which the clamp turns into the
    // first box, 0.
    const int n = int(float(kZoomBoxes) * (1.0f - zoom)) - 1;
    return std::clamp(n, 0, kZoomBoxes - 1);
}

bool HUDPhoto::GetPhotoGood() const {
    // The unsigned difference stays right when the clock wraps: judged at 0xFFFFFFF0 and asked at
    // 0x10, it is 32 ms.
    return uint32_t(CTimer::m_snTimeInMilliseconds - m_JudgementTime) < kJudgeMs && m_bGoalMet;
}

void HUDPhoto::SetPhotoGood(bool good, uint32_t resultKey, uint32_t parameterKey) {
    // A bad verdict is stamped with the time as well, which is how TakePhoto tells a photo judged
    // bad from one not judged at all. A result key of 0 makes the dialog show its plain good or
    // bad text.
    m_bGoalMet = good;
    m_JudgementTime = CTimer::m_snTimeInMilliseconds;
    m_ResultKey = resultKey;
    m_ResultParameterKey = parameterKey;
}

void HUDPhoto::OpenFP() {
    m_bCameraMode = true;
    CChannelFilter::ms_bPhotoViewOpen = true;
}

void HUDPhoto::CloseFP() {
    // Closing twice does nothing the second time, so a pause begun elsewhere since then is not
    // ended here.
    if (!m_bCameraMode) return;
    m_bCameraMode = false;
    CChannelFilter::ms_bPhotoViewOpen = false;
    // Lowering the camera mid-dialog leaves the dialog too: its pause and
    // the save system's writing flag end with it.
    if (m_State != kViewfinder) {
        CTimer::EndUserPause();
        PhotoGallery().SetWriting(false);
    }
    // The photo itself is left alone; the next DrawFP in the viewfinder state, or DestroyPhoto,
    // frees it.
    m_State = kViewfinder;
    m_bAutoContinue = false;
}

void HUDPhoto::DestroyPhoto() {
    if (m_pPhoto == nullptr) return;
    DestroyPhotoTexture(m_pPhoto);
    m_DialogClock = 0;
}

void HUDPhoto::NotifyEndZoomControl() {
    CloseFP();
    DestroyPhoto();
    // Without this the black-and-white picture would stay on after the camera is lowered.
    CChannelFilter::m_bMonochromeEnable = false;
}

void HUDPhoto::DrawFPEffects() {
    // Colour film is an upgrade; without it the view, and so the photo copied from it, is
    // monochrome.
    if (CurrentUpgrades().colourFilm) {
        CChannelFilter::m_bMonochromeEnable = false;
        return;
    }
    // Already on: the colour is set just when the filter is switched on.
    if (CChannelFilter::m_bMonochromeEnable) return;
    CChannelFilter::m_bMonochromeEnable = true;
    CChannelFilter::m_rMonochromeColor = RGBA{255, 255, 255, 255};
}

// Covers the screen in black outside a circle whose radius grows with open: 0 closes the view, and
// 1 draws nothing.
void HUDPhoto::DrawIris(float open) {
    if (open == 1.0f) return;
    // The outer radius reaches past the corners: at 640 by 480 it is 560, while a corner lies 400
    // from the centre.
    const float big = float((SCREEN_WIDTH + SCREEN_HEIGHT) / 2);
    const float cx = float(SCREEN_WIDTH / 2), cy = float(SCREEN_HEIGHT / 2);
    const float r = big * open;
    const CRGBA black(0, 0, 0, 255);
    for (int i = 0; i < kIrisSegments; ++i) {
        // Multiplying before dividing keeps the whole-number angles exact to a degree, and one
        // segment's end is worked out like the next one's start, so no gap opens between them.
        const float a0 = float(kAngleOffset + i * 360 / kIrisSegments) * 3.1415927f / 180.0f;
        const float a1 = float(kAngleOffset + (i + 1) * 360 / kIrisSegments) * 3.1415927f / 180.0f;
        CSprite2d::Draw2DPolygon(cx + std::sin(a0) * r, cy + std::cos(a0) * r, cx + std::sin(a0) * big,
                                 cy + std::cos(a0) * big, cx + std::sin(a1) * r, cy + std::cos(a1) * r,
                                 cx + std::sin(a1) * big, cy + std::cos(a1) * big, black);
    }
}

void HUDPhoto::DrawFP(float irisOpen) {
    OpenFP();
    // Read now and put back after the icons, which are drawn with depth test, depth write and
    // alpha update off.
    const int zTest = QvlRenderStateValue(QVLRS_ZTEST), zWrite = QvlRenderStateValue(QVLRS_ZWRITE);
    const int alphaUpdate = QvlRenderStateValue(QVLRS_ALPHAUPDATE);
    if (m_State == kViewfinder) DrawFPEffects();
    CRect frame = PhotoFrame();
    // The strips and offsets below take top as the smaller edge.
    if (frame.top > frame.bottom) std::swap(frame.top, frame.bottom);
    const float w = float(SCREEN_WIDTH), h = float(SCREEN_HEIGHT);
    // Four strips around the frame: the side ones run the full height, and those above and below
    // fill just the width between them.
    CSprite2d::DrawRect(CRect(0.0f, 0.0f, frame.left, h), kPhotoMask);
    CSprite2d::DrawRect(CRect(frame.right, 0.0f, w, h), kPhotoMask);
    CSprite2d::DrawRect(CRect(frame.left, 0.0f, frame.right, frame.top), kPhotoMask);
    CSprite2d::DrawRect(CRect(frame.left, frame.bottom, frame.right, h), kPhotoMask);
    if (m_State == kViewfinder) {
        const float pX = CSprite2d::s_gPAR_x, pY = CSprite2d::s_gPAR_y;
        QvlRenderStateSetValue(QVLRS_ZTEST, 0);
        QvlRenderStateSetValue(QVLRS_ZWRITE, 0);
        QvlRenderStateSetValue(QVLRS_ALPHAUPDATE, 0);
        QvlRenderStateSetValue(QVLRS_TEXADDRESS, 0);
        const float iconX = frame.left + 4.0f * pX;
        const float inTop = frame.top + 4.0f * pY;
        // The zoom-out icon is 32 high and ends 2 above the frame's bottom edge, hence 34 in all,
        // scaled by pY.
        const float outTop = frame.bottom - 32.0f * pY - 2.0f * pY;
        DrawPhotoTextured(iconX, inTop, iconX + 64.0f * pX, inTop + 32.0f * pY, PhotoHudTexture(kTexZoomIn));
        DrawPhotoTextured(iconX, outTop, iconX + 64.0f * pX, outTop + 32.0f * pY, PhotoHudTexture(kTexZoomOut));
        // The height between the two zoom icons is shared out equally among the boxes.
        const float a = inTop + 32.0f * pY, step = (outTop - a) / float(kZoomBoxes);
        const float boxX = frame.left + 16.0f * pX;
        const int lit = LitZoomBox(m_fZoom);
        for (int i = 0; i < kZoomBoxes; ++i) {
            // Centres a 16 high box in its share, then lifts it by 3.
            const float top = a - 3.0f * pY + pY * 0.5f * (step - 16.0f * pY) + float(i) * step;
            DrawPhotoTextured(boxX, top, boxX + 32.0f * pX, top + 16.0f * pY,
                              PhotoHudTexture(i == lit ? kTexZoomBoxOn : kTexZoomBox));
        }
        const float cx = CSprite2d::GetStartX(HorizontalEnum::CENTRE), cy = CSprite2d::GetStartY(VerticalEnum::CENTRE);
        DrawPhotoTextured(cx - 32.0f * pX, cy - 32.0f * pY, cx + 32.0f * pX, cy + 32.0f * pY,
                          PhotoHudTexture(kTexCentre));
    } else {
        m_DialogClock = CTimer::m_snTimeInMilliseconds;
    }
    QvlRenderStateSetValue(QVLRS_ZTEST, zTest);
    QvlRenderStateSetValue(QVLRS_ZWRITE, zWrite);
    QvlRenderStateSetValue(QVLRS_ALPHAUPDATE, alphaUpdate);
    // A photo left over from a dialog that ended is freed here, so it is not drawn over the live
    // view.
    if (m_pPhoto != nullptr && m_State == kViewfinder) DestroyPhoto();
    if (m_pPhoto != nullptr) {
        const float pX = CSprite2d::s_gPAR_x, pY = CSprite2d::s_gPAR_y;
        // The border is a filled rectangle 5 wider on each side, drawn first; the photo then
        // covers all but its rim.
        CSprite2d::DrawRect(CRect(frame.left - 5.0f * pX, frame.top - 5.0f * pY, frame.right + 5.0f * pX,
                                  frame.bottom + 5.0f * pY),
                            GetPhotoBorderColor(m_bJudged, m_bPhotoGood));
        QvlRenderStateSetValue(QVLRS_SRCBLEND, 2);
        QvlRenderStateSetValue(QVLRS_DESTBLEND, 1);
        DrawPhotoTextured(frame.left, frame.top, frame.right, frame.bottom, m_pPhoto);
        // The blend factors are not read beforehand as the depth states are; what is drawn next
        // gets this fixed pair.
        QvlRenderStateSetValue(QVLRS_SRCBLEND, 5);
        QvlRenderStateSetValue(QVLRS_DESTBLEND, 6);
    }
    // The order decides what covers what: waiting text goes out before the iris, and the dialog
    // comes last, over both. A state changed in HandleGUI shows from the next DrawFP on.
    CFont::DrawFonts();
    DrawIris(irisOpen);
    HandleGUI();
}

void HUDPhoto::HandleTakingPhoto() {
    // Get gives null while the HUD has no photo component, and the request is then passed over.
    if (HUDPhoto* photo = Get()) photo->TakePhoto();
}

void HUDPhoto::TakePhoto() {
    // The request is used up at once, so one press gives one photo, even when the steps below give
    // up.
    if (!m_bTakePhoto) return;
    m_bTakePhoto = false;
    // The view left first person before the request was served. No pause has begun yet, so
    // resetting the state is enough.
    if (g_CameraManager.m_CurrentCameraType != kFirstPersonCamera) {
        m_State = kViewfinder;
        m_bPhotoGood = false;
        m_Selection = 1;
        return;
    }
    // Both results are fixed at the moment of the shot, because the verdict runs out after
    // kJudgeMs while the dialog may stay up longer.
    m_bPhotoGood = GetPhotoGood();
    m_bJudged = uint32_t(CTimer::m_snTimeInMilliseconds - m_JudgementTime) < kJudgeMs;
    CTimer::StartUserPause();
    // Counted before memory is asked for, so the statistics rise even when the photo cannot be
    // kept.
    UpdatePhotoStats();
    DrawFPEffects();
    // Frees the previous photo before the next is made, since CreatePhotoTexture overwrites the
    // pointer.
    DestroyPhoto();
    m_DialogClock = CTimer::m_snTimeInMilliseconds;
    int x0, y0, x1, y1;
    FrameBufferRect(x0, y0, x1, y1);
    // Without memory for the photo there is nothing to review: the
    // viewfinder stays up.
    if (x1 <= x0 || y1 <= y0 || !CreatePhotoTexture(&m_pPhoto, unsigned(x1 - x0), unsigned(y1 - y0))) {
        // Undoes the pause begun above; otherwise the game would stay paused with no dialog to end
        // it.
        CTimer::EndUserPause();
        m_State = kViewfinder;
        return;
    }
    m_pPhoto->SetName("New Photo");
    // The album decodes stored photos at this size, so it has to match what is captured here.
    AlbumInfo::SetPhotoSize(unsigned(x1 - x0), unsigned(y1 - y0));
    CScreenFX::CopyFrameBufferToTexture(m_pPhoto, x0, y0, x1, y1);
    // Selection 1 is the answer no, so pressing A without moving does not start a save.
    m_Selection = 1;
    m_State = kShown;
    CTimer::StartUserPause();
    m_bAutoContinue = true;
    // Measured on the pause-mode clock, the same one HandleGUI compares it with.
    m_AutoContinueDeadline = CTimer::m_snTimeInMillisecondsPauseMode + kAutoContinueMs;
    m_bPhotoTaken = true;
}

// An entity counts as photographed when the targeting can see it, gives it a type and a score, and
// the line from the camera to its middle is clear.
bool HUDPhoto::InFrame(CEntity* entity) {
    CPed* player = FindPlayerPed();
    const TargetingSystem* targeting = player != nullptr ? player->GetTargetingSystem() : nullptr;
    if (entity == nullptr || targeting == nullptr) return false;
    const ETargetType type = targeting->EvaluateTarget(entity);
    const float score = targeting->CalcTargetScore(type, entity, true);
    if (!targeting->CanSee(entity, false) || score == TargetingSystem::kNoneScore || type == TARGET_NONE)
        return false;
    // The next sight test skips the photographer and the one photographed.
    const uint16_t code = uint16_t(CWorld::ms_nCurrentScanCode + 1);
    player->m_nScanCode = code;
    entity->m_nScanCode = code;
    // Half the height is added to the position: an entity 2 high is aimed at 1 above it.
    const CVector middle = entity->GetPosition() + CVector(0.0f, 0.0f, 0.5f * entity->GetHeight());
    return CWorld::GetIsLineOfSightClear(g_CameraManager.GetPosition(), middle, kPhotoSightFlags);
}

bool HUDPhoto::PointInFrame(const CVector& point) {
    // Passed for both extents of the point, because the scoring wants a size.
    constexpr float kPointSize = 0.3f;
    CPed* player = FindPlayerPed();
    const TargetingSystem* targeting = player != nullptr ? player->GetTargetingSystem() : nullptr;
    if (targeting == nullptr) return false;
    // The targeting's kind 6 scores a bare point.
    if (targeting->CalcTargetScore(TARGET_MAILBOX, point, kPointSize, kPointSize) == TargetingSystem::kNoneScore)
        return false;
    // A bare point has no entity to skip, so just the player is marked for the sight test.
    player->m_nScanCode = uint16_t(CWorld::ms_nCurrentScanCode + 1);
    return CWorld::GetIsLineOfSightClear(g_CameraManager.GetPosition(), point, kPhotoSightFlags);
}

void HUDPhoto::UpdatePhotoStats() {
    StatsSink().AddToStat(kStatPhotosTaken, 1);
    int count = 0;
    // Without the hook, or with a null list, just the total is counted.
    CEntity* const* visible = ms_pfnVisibleEntities != nullptr ? ms_pfnVisibleEntities(&count) : nullptr;
    for (int i = 0; visible != nullptr && i < count; ++i) {
        CEntity* entity = visible[i];
        // The type test also makes the cast to CPed below valid. Each ped in the frame adds one,
        // so two peds of type 5 in one photo add 2 to stat 186.
        if (entity == nullptr || entity->GetType() != ENTITY_TYPE_PED || !InFrame(entity)) continue;
        const int stat = PhotoStatForPedType(static_cast<const CPed*>(entity)->GetPedType());
        if (stat != 0) StatsSink().AddToStat(stat, 1);
    }
}

// The dialog.

void HUDPhoto::Exit() {
    // The one way out of the dialog from within. It undoes what the dialog set up: the timer, the
    // pause, the writing flag and the photo. The gallery is told to look at its storage again, so
    // an old result is not met at the next save.
    m_bAutoContinue = false;
    m_State = kViewfinder;
    CTimer::EndUserPause();
    PhotoGallery().SetState(kSaveReexamine);
    PhotoGallery().SetWriting(false);
    DestroyPhoto();
    HudMenus().ActionPerformed(false);
}

void HUDPhoto::DrawMessage(const char* key, float y) {
    // Keeps the pointer and not the text, so the key must outlive the call; the callers here pass
    // literals.
    m_pLastMessage = key;
    CFont::SetJustification(JustificationEnum::CENTRE);
    // Formatting uses up any parameter given for the message, so none is
    // left over for the next text formatted.
    const char16_t* text = TextManager::Get(key);
    char16_t formatted[256] = {};
    CFont::FormatText(formatted, text != nullptr ? text : u"", 256);
    CFont::PrintString(float(SCREEN_WIDTH) * 0.5f, y, formatted);
}

// Draws the yes and no answers and moves the selection; true on A.
bool HUDPhoto::YesNo(bool up, bool down) {
    // Answer 0 is yes and 1 is no. The function returns false in every case; callers test A
    // together with m_Selection themselves.
    for (int i = 0; i < 2; ++i) {
        CFont::SetColor(i == m_Selection ? CRGBA(255, 255, 255, 255) : CRGBA(160, 160, 160, 255));
        const char16_t* text = TextManager::Get(i == 0 ? m_YesKey : m_NoKey);
        if (text != nullptr)
            CFont::PrintString(float(m_OptionX), float(m_OptionTop) + float(i * m_OptionSpacing) * CSprite2d::s_gPAR_y,
                               text);
    }
    // Moved after drawing, so the highlight follows one frame later, while an A in this same frame
    // already acts on the new selection.
    if (up) m_Selection = 0;
    if (down) m_Selection = 1;
    return false;
}

void HUDPhoto::WritePhoto() {
    // Cleared once the header shows room. A header that reads well but holds kMaxPhotos leaves
    // both flags true and leads to kAlbumFull; a failed header or save goes back to kSaveCheck.
    bool full = true;
    bool ok = gAlbum.LoadHeader(false);
    if (ok && gAlbum.GetPhotoCount() < AlbumInfo::kMaxPhotos) {
        full = false;
        ok = m_pPhoto != nullptr && gAlbum.AddPhoto(m_pPhoto);
    }
    // The write has ended, whatever came of it.
    PhotoGallery().SetWriting(false);
    if (ok)
        m_State = full ? kAlbumFull : kSaved;
    else
        m_State = kSaveCheck;
    // If the gallery still calls itself ready after a failure, the save check would just offer the
    // save again; the error state makes it ask about a retry.
    if (!ok && PhotoGallery().GetState() == kSaveReady) PhotoGallery().SetState(kSaveError);
}

HUDPhoto::DialogInput HUDPhoto::ReadInput() {
    // A hook replaces the whole reading, the menu's readiness test included.
    if (ms_pfnInput != nullptr) return ms_pfnInput();
    DialogInput in;
    // A counts when it goes down, B when it is let go.
    in.a = Platform_GetUserInputState_IsBeingPressed(UserInput::Type(kControlA), 0);
    in.b = Platform_GetUserInputState_IsBeingReleased(UserInput::Type(kControlB), 0);
    if (HudMenus().InputReady()) {
        in.up = g_UserInputManager.IsUpPressed();
        in.down = g_UserInputManager.IsDownPressed();
        // Reported for moves of the selection only; A and B are read without asking InputReady.
        if (in.up || in.down) HudMenus().ActionPerformed(true);
    }
    return in;
}

void HUDPhoto::RunSaveCheck(const DialogInput& in) {
    const bool a = in.a, b = in.b, up = in.up, down = in.down;
    IPhotoGallery& save = PhotoGallery();
    const float W = float(SCREEN_WIDTH), H = float(SCREEN_HEIGHT);
    CFont::SetCentreSize(W - 275.0f);
    const int s = save.GetState();
    // A new storage state is a new question, so the selection returns to no. HandleGUI sets the
    // remembered state to -1 on entry to force this the first time.
    if (s != m_LastSaveState) {
        m_Selection = 1;
        m_LastSaveState = s;
    }
    const float message = H * 0.5f - 130.0f, question = H * 0.5f + 30.0f;
    // Back to the photo with the time limit off, so it then waits for a button.
    auto backToPhoto = [&] {
        m_State = kShown;
        m_bAutoContinue = false;
    };
    switch (s) {
        case kSaveReady: {
            unsigned needed = 0;
            const bool space = save.CheckForAvailableSpace(kPhotoSlotSize, &needed);
            // The obstacles are taken in order: damaged data, the player's own limit, then free
            // space. The question whether to save comes last, when none of them holds.
            if (save.IsCorrupt()) {
                DrawMessage("MC_CORRUPT", message);
                save.SetState(kSaveCorrupt);
            } else if (gAlbum.GetKnownCount() >= gAlbum.GetCapacity()) {
                // The number waits for the next formatted text, so it has to be added before
                // DrawMessage. With the first save upgrade alone the capacity is 5, and a known
                // count of 5 ends up here.
                CFont::AddFormatParamNum(float(needed));
                DrawMessage("ALBUM_FULL", message);
                PrintPhotoKey(W * 0.5f, 405.0f * CSprite2d::s_gPAR_y, "FE_CONTINUE");
                if (a) Exit();
            } else if (!space) {
                CFont::AddFormatParamNum(float(needed));
                DrawMessage(needed != 0 ? "PHOTO_FULL" : "PHOTO_FULL_P", message);
                if (up) m_Selection = 0;
                if (down) m_Selection = 1;
                // Selection 1, the starting one, leads to the question about leaving for the
                // console's menu; 0 goes back to the photo.
                if (a) m_State = m_Selection == 1 ? kConfirmMenu : kShown;
            } else {
                DrawMessage("PHOTO_SAV", message);
                YesNo(up, down);
                if (a && m_Selection == 0) {
                    // Set before the announcing frame, so the flag covers that frame and the
                    // write; WritePhoto clears it, or CloseFP if the camera is lowered first.
                    save.SetWriting(true);
                    m_State = kSavingAnnounced;
                } else if ((a && m_Selection == 1) || b) {
                    backToPhoto();
                }
            }
            break;
        }
        case kSaveFilesMissing:
            DrawMessage("SLONNF", message);
            PrintPhotoKey(W * 0.5f, question, "FORMAT_Q");
            YesNo(up, down);
            // The dialog stays in this state; the outcome is picked up from the gallery's own
            // state on a later frame.
            if (a && m_Selection == 0)
                save.StartFormat();
            else if ((a && m_Selection == 1) || b)
                backToPhoto();
            break;
        case kSaveNoAccess:
            DrawMessage("FES_NOC", message);
            PrintPhotoKey(W * 0.5f, question, "RETRY_Q");
            YesNo(up, down);
            if ((a && m_Selection == 1) || b) backToPhoto();
            break;
        case kSaveError:
            DrawMessage("RETRY_Q", question);
            YesNo(up, down);
            if (a && m_Selection == 0) {
                // Looking at the storage again is the retry. The answer no asks for it too, so the
                // old error is not waiting when the player next chooses to save.
                save.SetState(kSaveReexamine);
            } else if ((a && m_Selection == 1) || b) {
                backToPhoto();
                save.SetState(kSaveReexamine);
            }
            break;
        case kSaveFilesCreated:
            m_State = kFilesCreated;
            // HandleGUI counts this down by one a frame while the success message is up.
            m_Countdown = 30;
            break;
        case kSaveBusy:
        case kSaveBusy2:
            DrawMessage("FES_CFM", message);
            // HandleGUI leaves out its own update for kSaveBusy, so the work goes on here, after
            // the message has been drawn.
            save.Update();
            break;
        case kSaveCorrupt:
            DrawMessage("MC_CORRUPT", message);
            PrintPhotoKey(W * 0.5f, question, "RECRE_Q");
            YesNo(up, down);
            // Recreating the files deletes the saved data first, so it goes through the deleting
            // states.
            if (a && m_Selection == 0)
                m_State = kDeletingAnnounced;
            else if ((a && m_Selection == 1) || b)
                backToPhoto();
            break;
        case kSaveFatal:
            // Shown for one frame; then the game stops, leaving by the
            // menu return (the main loop ends cleanly).
            DrawMessage("NAND_08_WII", message);
            // False on the first frame, so the message gets drawn once before the return is asked
            // for on the second.
            if (m_bFatalShown) g_bIsReturnToWiiMenu = true;
            m_bFatalShown = true;
            break;
        default: break;
    }
}

void HUDPhoto::HandleGUI() {
    // While a menu is up the dialog stands still: no input, no text and no gallery update.
    if (HudMenus().MenuUp()) return;
    const DialogInput in = ReadInput();
    const bool a = in.a, b = in.b;
    // The signed difference copes with a wrapping clock: one tick before the deadline gives -1,
    // the deadline itself 0, which counts as expired.
    const bool expired =
        m_bAutoContinue && int32_t(CTimer::m_snTimeInMillisecondsPauseMode - m_AutoContinueDeadline) >= 0;
    const Upgrades upgrades = CurrentUpgrades();
    m_bSavingAllowed = upgrades.saveLevel1;
    // 0 without the first save upgrade, 5 with it and 15 with both; the second upgrade alone still
    // gives 0.
    gAlbum.SetCapacity(!upgrades.saveLevel1 ? 0 : (upgrades.saveLevel2 ? AlbumInfo::kMaxPhotos : 5));
    if (m_State != kViewfinder) {
        // Asked for again on each frame of the dialog, while Exit ends the pause once: the dialog
        // relies on starts not being counted.
        CTimer::StartUserPause();
        CHud::SetNewHelpMessage(nullptr);
    }
    // Relies on the order of the states: those after kShown are the saving steps, whose text is
    // drawn over a darkened photo.
    if (m_State > kShown) {
        CRect frame = PhotoFrame();
        CSprite2d::DrawRect(frame, CRGBA(0, 0, 0, 128));
    }
    IPhotoGallery& save = PhotoGallery();
    if (save.GetState() != kSaveBusy) save.Update();
    const float W = float(SCREEN_WIDTH), H = float(SCREEN_HEIGHT);
    const float message = H * 0.5f - 130.0f;
    const PhotoTuning t = ReadPhotoTuning();
    const float pY = CSprite2d::s_gPAR_y;
    switch (m_State) {
        case kViewfinder:
            // Given a very short time and sent again each frame, so the hint goes soon after the
            // viewfinder does.
            CHud::SetNewHelpMessage("PHO_PICT", 0.001f);
            if (m_bShowExitHint) CHud::SetNewHelpMessage_R("PHO_EXIT", 0.001f);
            break;
        case kShown:
            CFont::Reset();
            CFont::SetColor(CRGBA(215, 215, 215, 255));
            CFont::SetScale(TextSizeEnum::SMALL);
            if (m_bSavingAllowed) PrintPhotoKey(float(t.saveX), float(t.saveY) * pY, "PHO_SAVE");
            CFont::SetJustification(JustificationEnum::RIGHT);
            PrintPhotoKey(float(t.backX), float(t.backY) * pY, "PHO_BACK");
            if (m_bJudged) {
                CFont::SetJustification(JustificationEnum::CENTRE);
                // A result key brings its own text, with the parameter filled in; 0 falls back on
                // the plain good or bad one.
                if (m_ResultKey != 0) {
                    char16_t formatted[128] = {};
                    const char16_t* parameter = TextManager::Get(m_ResultParameterKey);
                    // Added before FormatText, which uses it up.
                    if (parameter != nullptr) CFont::AddFormatNumParam(parameter);
                    const char16_t* format = TextManager::Get(m_ResultKey);
                    CFont::FormatText(formatted, format != nullptr ? format : u"", 128);
                    if (format != nullptr) CFont::PrintString(float(t.verdictX), float(t.verdictY) * pY, formatted);
                    m_pLastMessage = "result";
                } else {
                    m_pLastMessage = m_bPhotoGood ? "PHO_GOOD" : "PHO_BAD";
                    PrintPhotoKey(float(t.verdictX), float(t.verdictY) * pY, m_pLastMessage);
                }
            }
            CFont::DrawFonts();
            // Tested before A, so leaving wins when both come in one frame.
            if (b || expired) {
                Exit();
            } else if (a && m_bSavingAllowed) {
                // Read before the save check draws its messages. A failed load does not stop the
                // dialog; a key that is not found then shows as two spaces.
                if (TextManager::LoadFrontendText("Frontend")) m_bFrontEndTextLoaded = true;
                m_bAutoContinue = false;
                m_State = kSaveCheck;
                m_Selection = 1;
                // No remembered storage state, so RunSaveCheck starts its first question on no.
                m_LastSaveState = -1;
                HudMenus().ActionPerformed(false);
            }
            break;
        case kSaveCheck: RunSaveCheck(in); break;
        case kSavingAnnounced:
            CFont::SetCentreSize(W - 275.0f);
            // The message gets a frame of its own before the write, because the write is done
            // within one call and nothing new is drawn meanwhile.
            DrawMessage("FESZ_WR", message);
            m_State = kSaving;
            break;
        case kSaving:
            CFont::SetCentreSize(W - 275.0f);
            DrawMessage("FESZ_WR", message);
            // Picks the next state itself: saved, album full or back to the save check.
            WritePhoto();
            break;
        case kSaved:
            PhotoGallery().SetWriting(false);
            DrawMessage("SUCCES_SAVE", message);
            PrintPhotoKey(W * 0.5f, 405.0f * pY, "FE_CONTINUE");
            if (a) Exit();
            break;
        case kFilesCreated:
        case kDeleted:
            DrawMessage(m_State == kFilesCreated ? "SUCCES_FORMAT" : "SUCCES_DELETE", message);
            // Starting from 30, the thirtieth frame brings it to 0 and moves on.
            if (--m_Countdown < 1) {
                save.Update();
                if (save.GetState() == kSaveNoAccess) {
                    // Storage that cannot be reached now is reported by the save check; otherwise
                    // the photo is saved at once, without asking again.
                    m_State = kSaveCheck;
                } else {
                    m_State = kSavingAnnounced;
                    save.SetWriting(true);
                    save.SetState(kSaveReexamine);
                    HudMenus().ActionPerformed(false);
                }
            }
            break;
        case kAlbumFull:
            // Reached from WritePhoto when the gallery's header shows kMaxPhotos, even though the
            // known count was below the player's limit.
            DrawMessage("ALBUM_FULL", message);
            PrintPhotoKey(W * 0.5f, 405.0f * pY, "FE_CONTINUE");
            if (a) Exit();
            break;
        case kDeletingAnnounced:
            CFont::SetCentreSize(W - 275.0f);
            DrawMessage("FEDL_WR", message);
            // Announced one frame ahead, as with saving.
            m_State = kDeleting;
            break;
        case kDeleting:
            CFont::SetCentreSize(W - 275.0f);
            DrawMessage("FEDL_WR", message);
            // The state is set before the call, and success is read back from it afterwards: just
            // kSaveDeleted counts.
            save.SetState(kSaveDeleteAll);
            save.DeleteAllSavedData();
            if (save.GetState() == kSaveDeleted) {
                // From here the countdown leads on into saving the photo. On failure the save
                // check shows whatever state the gallery is in.
                m_State = kDeleted;
                m_Countdown = 30;
                save.SetState(kSaveReexamine);
            } else {
                m_State = kSaveCheck;
            }
            break;
        case kConfirmMenu: {
            DrawMessage("CONF_WM_WII", message);
            YesNo(in.up, in.down);
            // The selection is still 1 from the A that led here, so a second A returns to the
            // photo; leaving the game takes a move up first.
            if (a && m_Selection == 1) m_State = kShown;
            if (a && m_Selection == 0) g_bIsReturnToWiiMenu = true;
            break;
        }
        // A state with no case falls back to the viewfinder.
        default: m_State = kViewfinder; break;
    }
}
