/*
 * Runs a photo contest for two players, who each move a camera frame over the same view and try to
 * be first to shoot the object shown in the hint. Update works the clock and hands each pad's
 * input to ApplyControls, which may take a shot through CheckTarget; a find scores, opens the
 * polaroid and pauses the game. Render2D does more than draw: it counts down the recharges, the
 * flash, the hint's slide and the polaroid's frames, and moves the match to its next view. The two
 * sides meet in shared state, above all m_bPolaroid, m_aFound and the recharge flags, so a match
 * needs both of them called.
 */
#include "game/minigames/classes/ClassPhotography2P.h"

#include <cmath>
#include <cstring>
#include <new>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "formats/PhotoHintSets.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SndStream.h"
#include "game/audio/StreamManager.h"
#include "game/hud/Font.h"
#include "game/hud/HUD2Player.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/minigames/MinigameLinks.h"

namespace {

// The flash's "background" serves slots 0 to 15; the rest one slot each.
struct PhotoTextureList {
    Minigame::TexDef defs[ClassPhotography2P::kTextures];
    PhotoTextureList() {
        const formats::PhotoTextureName* names = formats::kPhotoCommonPictures;
        for (int i = 0; i < 16; ++i) defs[i] = {i, names[0].name, names[0].mask};
        // Picture 0 is used up by the first sixteen slots, so slot 16 takes names[1], slot 17
        // names[2] and so on.
        for (int i = 16; i < ClassPhotography2P::kTextures; ++i) defs[i] = {i, names[i - 15].name, names[i - 15].mask};
    }
};
const PhotoTextureList kPhTextures;

const Minigame::SndDef kPhSounds[] = {{0, "ShutterClick"}, {1, "Zooms_Short"}, {2, "ZoomsLoop"},
                                      {3, "Recharge"},     {4, "Warning"},     {5, "NewTarget"}};
// The values are slots of kPhSounds, so reordering that table changes what is heard: kPhMissed
// plays slot 3, "Recharge".
enum PhSound { kPhShutter = 0, kPhFound = 1, kPhMissed = 3, kPhNewTarget = 5 };

const CRGBA kPhColTime{235, 235, 235, 255};
const CRGBA kPhColTimeLow{115, 32, 32, 255};
const CRGBA kPhColSelection{215, 215, 215, 255};
const CRGBA kPhColBlack{55, 55, 55, 188};
const CRGBA kColGray{255, 255, 255, 94};
const CRGBA kColPlayer1{255, 192, 4, 255};
const CRGBA kColPlayer2{51, 152, 255, 255};
const CRGBA kColHintName{185, 185, 185, 255};
const CRGBA kColSuddenDeath{169, 50, 38, 255};

// Half sizes of the area in which a pointer reading is accepted; ApplyControls divides the x one
// by the pixel aspect ratio.
constexpr float kfPointerBandX = 335.0f, kfPointerBandY = 250.0f;
constexpr float kfCursorScaleX = 0.25f * 1.37f, kfCursorScaleY = 0.25f;
constexpr float kfPolaroidScale = 2.2f, kfPolaroidOver = 1.01f;
constexpr float kfHintX = -200.0f, kfHintY = 175.0f, kfHintScale = 1.04f;
constexpr int kFlashAfterShot = 245, kFlashFade = 10, kFlashGrey = 215;
constexpr int kPhFormatted = 64;

CVector2D PhCentred(float x, float y) {
    return CSprite2d::CreatePointBasedOnAlignment(x, y, HorizontalEnum::CENTRE, VerticalEnum::CENTRE);
}

// A texture centred on c with half sizes hw, hh, the whole picture.
void PhDrawCentred(CTexture* texture, const CVector2D& c, float hw, float hh, const CRGBA& colour) {
    CSprite2d::DrawRect(c.x - hw, c.y - hh, c.x + hw, c.y + hh, texture, colour, CVector2D(0.0f, 0.0f),
                        CVector2D(1.0f, 1.0f));
}

// A missing texture counts as size 0, so a quad built from it shrinks to a point instead of
// reading through a null pointer.
float PhWidthOf(const CTexture* texture) { return texture != nullptr ? float(texture->GetWidth()) : 0.0f; }
float PhHeightOf(const CTexture* texture) { return texture != nullptr ? float(texture->GetHeight()) : 0.0f; }

}  // namespace

ClassPhotography2P::ClassPhotography2P() {
    m_Category = kClass;
    m_Name = PHOTOGRAPHY_2P;
    m_bTwoPlayer = true;
}

ClassPhotography2P::~ClassPhotography2P() { ClassPhotography2P::End(); }

// Gives null when the element is unset or of another type, which is why callers test the result
// before using it.
HUD2Player* ClassPhotography2P::TwoPlayerHud() const { return dynamic_cast<HUD2Player*>(m_pHudElement); }

void ClassPhotography2P::OpenInformation() {
    m_Dialog.SetDialog(2, "MGPH_INFO", "MGPH_FOOTER", UserInput::INPUT_A, UserInput::INPUT_NONE);
}

// Clamped at zero, so a penalty larger than the time left ends the clock: 3 seconds less 5 leaves
// 0, not -2.
void ClassPhotography2P::SubtractTime(float seconds) {
    m_fTimeLeft -= seconds;
    if (m_fTimeLeft < 0.0f) m_fTimeLeft = 0.0f;
}

bool ClassPhotography2P::ValidOperation() {
    const bool was = m_bValidOperation;
    m_bValidOperation = false;
    return was;
}

// Reading clears the flag, so a missed shot is reported once; two misses between reads come out as
// one.
bool ClassPhotography2P::InvalidOperation() {
    const bool was = m_bInvalidOperation;
    m_bInvalidOperation = false;
    return was;
}

// Start sets the message count back to zero, so messages have to be added after it.
bool ClassPhotography2P::SetScoreMessage(float threshold, const char* key) {
    static bool s_Said = false;
    return lessons::AppendScoreMessage(m_aScoreMessages, m_nScoreMessages, kScoreMessages, threshold, key,
                                       "ClassPhotography2PSetScoreMsg", s_Said);
}

// Refused once Start has run, because the view count and first view are chosen there from
// m_nLocation.
bool ClassPhotography2P::SetLocation(int location) {
    if (location < 0 || location >= kLocations || m_bStarted) return false;
    m_nLocation = location;
    return true;
}

void ClassPhotography2P::LoadHintSet(int location, const char* dictionary) {
    const int slot = LoadDictionary(dictionary);
    m_anHintSlots[location] = slot;
    const int count = kHintCounts[location];
    // The trailing () sets every entry to null, which the Destroy test below relies on. The array
    // is kept if the set is loaded again; if the allocation fails, the location goes without hint
    // pictures.
    if (m_apHintSets[location] == nullptr) m_apHintSets[location] = new (std::nothrow) CTexture*[size_t(count)]();
    if (m_apHintSets[location] == nullptr) return;
    for (int i = 0; i < count; ++i) {
        CTexture*& texture = m_apHintSets[location][i];
        if (texture != nullptr) texture->Destroy();
        texture = ReadFrom(slot, HintName(location, i), formats::kPhotoHintMask);
    }
}

// TargetPoint multiplies target positions by these factors, so hits and the polaroid follow the
// screen shape. On a wide screen a target at (100, 50) lies at (131, 70); otherwise it stays where
// it is.
void ClassPhotography2P::UpdateViewScale() {
    const bool wide = CSprite2d::IsWideScreen();
    m_afViewScale[0] = wide ? 1.31f : 1.0f;
    m_afViewScale[1] = wide ? 1.4f : 1.0f;
}

// Puts the whole match back to its opening state before loading anything, so the same object can
// be played again. The hint pictures of every location are loaded, not just those of the chosen
// one.
void ClassPhotography2P::Start() {
    m_bStarted = true;
    m_fWarningTime = 30.0f;
    m_fNextTick = 0.0f;
    m_fTimeLeft = 70.0f;
    m_pHudElement = CHud::m_HUDComponentPtrArray[HUDComponentEnum::TWO_PLAYER];
    if (HUD2Player* hud = TwoPlayerHud()) {
        hud->SetVisibility(true);
        hud->m_bScores = hud->m_bTimer = true;
        hud->m_fTimer = m_fTimeLeft;
        hud->SetTimerColor(kPhColTime);
        hud->SetScore(0, 0.0f);
        hud->SetScore(1, 0.0f);
        hud->m_afTimerPos[0] = 0.0f;
        hud->m_afTimerPos[1] = -190.0f;
    }
    for (int component : {HUDComponentEnum::RADAR, HUDComponentEnum::DETENTION, HUDComponentEnum::HEALTH_METER}) {
        if (HUDComponent* c = CHud::m_HUDComponentPtrArray[component]) c->SetVisibility(false);
    }
    m_bBonusAvailable = m_bBonusStarPending = m_bSuddenDeath = false;
    m_nHitRadius = kHitRadius;
    m_nHintSlide = kHintSlide;
    std::memset(m_aFound, 0, sizeof m_aFound);
    std::memset(m_aViewsDone, 0, sizeof m_aViewsDone);
    UpdateViewScale();
    m_nViewCount = ViewCount(m_nLocation);
    InitAngle(1, m_nLocation);
    m_anScores[0] = m_anScores[1] = 0;
    for (int p = 0; p < 2; ++p) {
        m_abFireHeld[p] = m_abRecharging[p] = false;
        m_anRechargeFrames[p] = 0;
    }
    m_nRechargeTime = kRechargeFrames;
    m_bPolaroid = false;
    m_PolaroidPos = CVector2D(0.0f, 0.0f);
    m_nFlashAlpha = m_nFlashFloor = 0;
    m_bRunning = true;
    // Render2D draws nothing while this is false, so the countdown requested below also waits
    // until it is set.
    m_bHUD = false;
    m_fNextTick = 5.0f;
    m_fScorePercentage = 0.0f;
    m_fScore = 0.0f;
    m_nScoreMessages = 0;
    m_aCursors[0] = CVector2D(-20.0f, 20.0f);
    m_aCursors[1] = CVector2D(20.0f, 20.0f);
    m_bTimerWarningPlayed = m_bTimerBellPlayed = false;
    m_bPointGiven = false;
    LoadTextures(kTextures, kPhTextures.defs, formats::kPhotoCommonDictionary);
    LoadSounds(6, kPhSounds, "PhoClass");
    OpenInformation();
    // Render2D starts the countdown on the first visible frame on which the information dialog is
    // closed.
    m_Dialog.m_bCountDownPending = true;
    m_Dialog.m_bTwoPlayer = true;
    m_bInvalidOperation = false;
    for (int location = 0; location < kLocations; ++location) {
        LoadHintSet(location, formats::kPhotoHintSets[location].dictionary);
    }
}

// May run more than once: the hint arrays are nulled after deletion and m_bPointGiven lets the
// result through a single time. The polaroid is closed before the sounds are unloaded because
// closing it plays one.
void ClassPhotography2P::End() {
    m_bRunning = false;
    m_bHUD = false;
    // A polaroid's pause would outlive the lesson and hold the game.
    if (m_bPolaroid) ClosePolaroid();
    UnloadSounds();
    UnloadTextures();
    for (int location = 0; location < kLocations; ++location) {
        UnloadTextures(m_apHintSets[location], kHintCounts[location], m_anHintSlots[location]);
        delete[] m_apHintSets[location];
        m_apHintSets[location] = nullptr;
        m_anHintSlots[location] = -1;
    }
    // Destroy ends a running game and the destructor ends it again: one
    // result a match. Level scores give both players the win.
    if (!m_bPointGiven) {
        m_bPointGiven = true;
        if (m_anScores[0] == m_anScores[1]) {
            MinigameLinks().MatchWonByBoth();
        } else {
            MinigameLinks().MatchWon(m_anScores[0] > m_anScores[1] ? 0 : 1);
        }
    }
    if (m_pHudElement != nullptr) m_pHudElement->SetVisibility(false);
    m_fmarkz = kDefaultMarkZ;
}

// Players count from 0 here but the sound call is given 1 or 2.
void ClassPhotography2P::PlayOwn(int slot, int player) {
    if (gpScreamer != nullptr) gpScreamer->PlaySoundWii(SoundId(slot), uint8_t(player + 1), 0);
}

void ClassPhotography2P::PlayShared(int slot) {
    if (gpScreamer != nullptr) gpScreamer->PlaySound(SoundId(slot), nullptr, 0);
}

// The early returns hold both clock and cameras during the countdown, the ending, an open dialog
// or a polaroid. A find made in sudden death therefore ends the match only after its polaroid has
// closed.
void ClassPhotography2P::Update() {
    if (!m_bRunning || m_bCountDown || m_bEnding) return;
    if (m_Dialog.IsOpen()) {
        if (m_Dialog.DialogId() == 1) {
            if (sndStream* music = StreamManager::m_Streams[0]; music != nullptr && music->IsPlaying()) music->Pause();
            if (m_Dialog.GetDialogResponse() == 2) m_bRunning = false;
        } else if (m_Dialog.DialogId() == 2) {
            // The answer is not used, but this dialog is still polled while it is open.
            m_Dialog.GetDialogResponse();
        }
        return;
    }
    // The polaroid pauses the game; the clock and the cameras wait for it
    // whoever calls.
    if (DialogBoxType::NumActiveBoxes > 0 || m_bPolaroid) return;
    // A time step of 50 is one second, so a step of 1 takes off 0.02 seconds.
    m_fTimeLeft -= CTimer::ms_fTimeStep / 50.0f;
    if (m_fTimeLeft <= 0.0f) {
        m_fTimeLeft = 0.0f;
        // Checked on each update once the clock is at zero. At 3 to 5 player 1 wins at once; level
        // scores fall through to sudden death, and play goes on until a find breaks the tie.
        if (m_anScores[0] != m_anScores[1]) {
            SetEndingStart(m_anScores[0] < m_anScores[1] ? 1 : 0, false);
            return;
        }
        m_bSuddenDeath = true;
    }
    if (!m_bRunning) return;
    if (Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_TWO, 0) ||
        Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_TWO, 1)) {
        OpenInformation();
        return;
    }
    // Player 0 goes first, so if both shoot the target in the same update the find is player 0's:
    // the polaroid is then open and CheckTarget turns player 1's shot away.
    m_aCursors[0] = CursorUpdate(m_aCursors[0], 0);
    m_aCursors[1] = CursorUpdate(m_aCursors[1], 1);
}

CVector2D ClassPhotography2P::GetPadInput(int player) {
    return CVector2D(Platform_GetUserInputState(UserInput::INPUT_POINTER_X, player),
                     Platform_GetUserInputState(UserInput::INPUT_POINTER_Y, player));
}

CVector2D ClassPhotography2P::CursorUpdate(CVector2D cursor, int player) {
    Controls controls;
    controls.pointer = GetPadInput(player);
    controls.held = Platform_GetUserInputState(UserInput::INPUT_A, player) != 0.0f;
    controls.released = Platform_GetUserInputState_IsBeingReleased(UserInput::INPUT_A, player);
    return ApplyControls(cursor, player, controls);
}

// Works on plain values instead of reading the pad, and returns the new cursor for the caller to
// store. The shot is tested at the cursor passed in, before the pointer moves it, so it counts
// where the frame stood before this update.
CVector2D ClassPhotography2P::ApplyControls(CVector2D cursor, int player, const Controls& controls) {
    if (player < 0 || player > 1) return cursor;
    if (controls.held) {
        // One press gives one shot. The held flag is set even when the camera is recharging, so a
        // button kept down through the recharge does not fire when it ends; it has to be released
        // first.
        if (!m_abFireHeld[player] && !m_abRecharging[player]) {
            PlayOwn(kPhShutter, player);
            m_nFlashAlpha = kFlashAfterShot;
            m_abRecharging[player] = true;
            m_anRechargeFrames[player] = m_nRechargeTime;
            CheckTarget(cursor, player, false);
        }
        m_abFireHeld[player] = true;
    }
    if (controls.released) m_abFireHeld[player] = false;
    const float limit = kfPointerBandX / CSprite2d::s_gPAR_x;
    // Each axis is judged alone, and a reading outside the band leaves that axis as it was. With a
    // ratio of 1, a pointer at (340, 100) changes y but not x.
    if (-limit < controls.pointer.x && controls.pointer.x < limit) cursor.x = controls.pointer.x;
    if (-kfPointerBandY < controls.pointer.y && controls.pointer.y < kfPointerBandY) cursor.y = controls.pointer.y;
    return cursor;
}

CVector2D ClassPhotography2P::TargetPoint(int i) const {
    return CVector2D(m_afViewScale[0] * m_aTargetPos[i].x, m_afViewScale[1] * m_aTargetPos[i].y);
}

// Only the first object not yet found can be hit, the same one DrawTargets shows as the hint. With
// testOnly the answer is whether pos is within the radius, edge included, and nothing changes. A
// real shot returns false whether it hits or misses; its outcome is in the scores and flags.
bool ClassPhotography2P::CheckTarget(const CVector2D& pos, int player, bool testOnly) {
    if (m_bPolaroid || player < 0 || player > 1) return false;
    int target = -1;
    for (int i = 0; i < m_nTargetCount && i < kMaxViews && target < 0; ++i) {
        if (m_aFound[i] == 0) target = i;
    }
    bool near = false;
    CVector2D t;
    if (target >= 0) {
        t = TargetPoint(target);
        const float dx = pos.x - t.x, dy = pos.y - t.y;
        near = std::sqrt(dx * dx + dy * dy) <= float(m_nHitRadius);
    }
    if (near && testOnly) return true;
    if (testOnly) return false;
    if (!near) {
        PlayOwn(kPhMissed, player);
        m_bInvalidOperation = true;
        return false;
    }
    m_aFound[target] = 1;
    m_nPolaroidFrames = 0;
    PlayShared(kPhFound);
    HUD2Player* hud = TwoPlayerHud();
    // An open bonus is paid and cleared before the draw below, so a bonus drawn by this find goes
    // to whoever makes the next one.
    if (m_bBonusAvailable) {
        m_anScores[player] += kBonusPoints;
        if (hud != nullptr) hud->SetScore(player, float(m_anScores[player]));
        m_bBonusAvailable = false;
        DestroyAllEffect(0);
        DestroyAllEffect(1);
    }
    m_anScores[player] += kFindPoints;
    if (hud != nullptr) hud->SetScore(player, float(m_anScores[player]));
    // The sum already includes this find. For a draw that is not negative the shifted value is 0
    // below 2^29 (536870912), one chance in four if draws run evenly up to 2^31. The 64-bit cast
    // keeps the product from overflowing an int.
    if (m_anScores[0] + m_anScores[1] > kBonusAbove &&
        ((int64_t(base::Random()) * 4) >> 31) == 0) {
        m_bBonusAvailable = m_bBonusStarPending = true;
    }
    m_PolaroidColour = player == 0 ? kColPlayer1 : kColPlayer2;
    m_bPolaroid = true;
    // The picture is centred on the object and not on the cursor, so an off-centre hit still
    // frames it.
    m_PolaroidPos = t;
    CTimer::StartUserPause();
    return false;
}

// Must run once for each polaroid opened, since it ends the pause CheckTarget started. Both
// cameras come back ready whatever recharge was left, and a button still held counts as a new
// press.
void ClassPhotography2P::ClosePolaroid() {
    m_bPolaroid = false;
    m_nHintSlide = kHintSlide;
    PlayShared(kPhNewTarget);
    CTimer::EndUserPause();
    for (int p = 0; p < 2; ++p) {
        m_abRecharging[p] = m_abFireHeld[p] = false;
        m_anRechargeFrames[p] = 0;
    }
}

// While a polaroid is up the other branch is skipped whole, so the flash, the recharges and the
// change of view stand still until it closes. The overlays at the end exclude one another, with
// the countdown first and the sudden-death text last.
void ClassPhotography2P::Render2D() {
    if (!m_bHUD) {
        // Hidden, the polaroid would never count its frames to its end.
        if (m_bPolaroid) ClosePolaroid();
        return;
    }
    UpdateViewScale();
    HUD2Player* hud = TwoPlayerHud();
    if (m_bPolaroid) {
        DrawPolaroid();
    } else {
        DrawBackground(kFlashGrey);
        if (hud != nullptr) hud->DrawScores(0);
        UpdateTimer();
        if (hud != nullptr) hud->DrawTimer();
        CFont::SetScale(TextSizeEnum::GENERIC);
        DrawTargets();
        DrawCursor(m_aCursors[0], kColPlayer1, 0);
        DrawCursor(m_aCursors[1], kColPlayer2, 1);
    }
    if (!m_Dialog.IsOpen() && m_Dialog.m_bCountDownPending) {
        m_Dialog.m_bCountDownPending = false;
        Enable2PCountDown();
    }
    if (m_bCountDown) {
        Draw2PCountDown();
    } else if (m_bEnding) {
        Draw2PEnd();
    } else if (m_Dialog.IsOpen()) {
        m_Dialog.DrawDialog();
    } else if (m_bSuddenDeath) {
        DrawSuddenDeath();
    }
}

void ClassPhotography2P::UpdateTimer() {
    CFont::SetFontStyle(0);
    CFont::SetScale(TextSizeEnum::GENERIC);
    HUD2Player* hud = TwoPlayerHud();
    if (hud != nullptr) hud->m_fTimer = m_fTimeLeft;
    PlayTimerSounds(m_fTimeLeft);
    // The limit itself counts as low: with the 30 seconds set in Start, 30.0 is already in the
    // warning colour. The HUD's timer keeps that colour until the next Start.
    if (m_fTimeLeft <= m_fWarningTime) {
        CFont::SetColor(kPhColTimeLow);
        if (hud != nullptr) hud->SetTimerColor(kPhColTimeLow);
    } else {
        CFont::SetColor(kPhColTime);
    }
}

// Fades the flash shared by both cameras, one step for each drawn frame. With a floor of 0, a
// shot's 245 is first drawn at 235 and last at 5, 24 frames in all, and the next step clamps it to
// 0. A grey of 0 skips the fade and covers the screen in solid black.
void ClassPhotography2P::DrawBackground(int grey) {
    if (grey == 0) {
        m_nFlashAlpha = 255;
    } else if (m_nFlashAlpha > m_nFlashFloor) {
        m_nFlashAlpha -= kFlashFade;
        if (m_nFlashAlpha <= 0) m_nFlashAlpha = 0;
    } else {
        m_nFlashAlpha = m_nFlashFloor;
    }
    if (m_nFlashAlpha <= 0) return;
    const bool wide = CSprite2d::IsWideScreen();
    const uint8_t g = uint8_t(grey);
    const CRGBA colour{g, g, g, uint8_t(m_nFlashAlpha)};
    // A narrow screen shows the middle three quarters of the picture's width: 16:9 times 0.75 is
    // 4:3, so a wide picture is cropped and not squeezed.
    const float u0 = wide ? 0.0f : 0.125f, u1 = wide ? 1.0f : 0.875f;
    CSprite2d::DrawRect(0.0f, 0.0f, float(SCREEN_WIDTH), float(SCREEN_HEIGHT), GameTexture(kFlash), colour,
                        CVector2D(u0, 0.0f), CVector2D(u1, 1.0f));
}

void ClassPhotography2P::DrawTargets() {
    if (m_bCountDown) {
        // Holding the slide at its start keeps the hint hidden during the countdown and lets it
        // move in afterwards.
        m_nHintSlide = kHintSlide;
    } else {
        int first = -1;
        for (int i = 0; i < m_nTargetCount && i < kMaxViews && first < 0; ++i) {
            if (m_aFound[i] == 0) first = i;
        }
        if (first >= 0) SetTarget(first);
    }
    if (const int count = ViewCount(m_nLocation); count > 0) m_nViewCount = count;
    int found = 0;
    for (int i = 0; i < m_nTargetCount && i < kMaxViews; ++i) found += m_aFound[i] != 0 ? 1 : 0;
    // Every object asked for found: the location's next view, after its
    // last the first again.
    if (m_nTargetCount > 0 && found == m_nTargetCount) {
        int done = 0;
        for (int i = 0; i < m_nViewCount && i < kMaxViews; ++i) done += m_aViewsDone[i] != 0 ? 1 : 0;
        if (done >= 1 && done < m_nViewCount) {
            InitAngle(done + 1, m_nLocation);
        } else {
            for (int i = 0; i < m_nViewCount && i < kMaxViews; ++i) m_aViewsDone[i] = 0;
            InitAngle(1, m_nLocation);
        }
    }
    // Waits for the slide to finish, so the star appears beside a hint that has come to rest.
    if (m_bBonusStarPending && m_nHintSlide == 0) {
        m_BonusStarPos = CSprite2d::IsWideScreen() ? CVector2D(-145.0f, 110.0f) : CVector2D(-205.0f, 106.0f);
        SpawnEffect("star2", m_BonusStarPos, 0, true);
        m_bBonusStarPending = false;
    }
}

void ClassPhotography2P::SetTarget(int index) {
    CTexture* picture = GetHintTexture(m_anTargetHints[index]);
    const float par = CSprite2d::s_gPAR_x, pary = CSprite2d::s_gPAR_y;
    const float hw = float(int(PhWidthOf(picture)) / 2), hh = float(int(PhHeightOf(picture)) / 2);
    const CVector2D c = PhCentred(kfHintX, kfHintY + float(m_nHintSlide));
    // Halved after the position is taken, so the hint moves quickly at first and then settles: an
    // offset of 40 would go 20, 10, 5, 2, 1, 0. The name is held back until the result is 0.
    m_nHintSlide = m_nHintSlide > 0 ? m_nHintSlide / 2 : 0;
    const CVector2D at(c.x - 10.0f, c.y - 6.0f);
    PhDrawCentred(picture, at, kfHintScale * hw * par, kfHintScale * hh * pary, kPhColSelection);
    PhDrawCentred(GameTexture(kPhotoMag), at, kfHintScale * hw * par, kfHintScale * hh * pary, kPhColSelection);
    if (m_nHintSlide != 0 || !TextManager::Has(m_apTargetKeys[index])) return;
    char16_t name[kPhFormatted];
    CFont::FormatText(name, TextManager::Get(m_apTargetKeys[index]), kPhFormatted);
    CFont::SetJustification(JustificationEnum::LEFT);
    // The name is drawn twice, first dark and two units off, so that it stands out from the view
    // behind it.
    CFont::SetColor(kPhColBlack);
    CFont::PrintString(c.x + 32.0f, c.y - 4.0f, name);
    CFont::SetColor(kColHintName);
    CFont::PrintString(c.x + 30.0f, c.y - 6.0f, name);
    CFont::DrawFonts();
}

void ClassPhotography2P::DrawCursor(const CVector2D& cursor, const CRGBA& colour, int player) {
    // Recharge time is counted in drawn frames, and only while recharging. On the frame that
    // reaches zero the finder is already back in the player's colour.
    if (m_abRecharging[player] && --m_anRechargeFrames[player] <= 0) {
        m_anRechargeFrames[player] = 0;
        m_abRecharging[player] = false;
    }
    if (m_bPolaroid) return;
    CTexture* frame = GameTexture(kNewFrame);
    const float hw = 0.5f * PhWidthOf(frame) * CSprite2d::s_gPAR_x * kfCursorScaleX;
    const float hh = 0.5f * PhHeightOf(frame) * CSprite2d::s_gPAR_y * kfCursorScaleY;
    // A camera that cannot shoot yet shows it: its finder greys.
    PhDrawCentred(frame, PhCentred(cursor.x, cursor.y), hw, hh, m_abRecharging[player] ? kColGray : colour);
}

// The point is the middle of the square, measured from the left and bottom alignment, while width
// and height are full sizes.
void ClassPhotography2P::DrawBlackSquare(const CVector2D& at, float width, float height) {
    const CVector2D c = CSprite2d::CreatePointBasedOnAlignment(at.x, at.y, HorizontalEnum::LEFT, VerticalEnum::BOTTOM);
    PhDrawCentred(GameTexture(kBlack), c, 0.5f * width * CSprite2d::s_gPAR_x, 0.5f * height * CSprite2d::s_gPAR_y,
                CRGBA(0, 0, 0, 255));
}

void ClassPhotography2P::DrawPolaroid() {
    CTexture* polaroid = GameTexture(kPolaroid);
    const CVector2D f = m_PolaroidPos;
    const CVector2D c = PhCentred(f.x, f.y);
    const float ax = 0.5f * PhWidthOf(polaroid) * CSprite2d::s_gPAR_x * kfPolaroidScale;
    const float ay = 0.5f * PhHeightOf(polaroid) * CSprite2d::s_gPAR_y * kfPolaroidScale;
    const float w = CSprite2d::IsWideScreen() ? 853.0f : 640.0f;
    const float h = float(PHYSICAL_SCREEN_HEIGHT);
    const float o = PHYSICAL_SCREEN_HEIGHT == 528 ? -15.0f : 5.0f;
    // The side bars are a screen wide and centred so that their inner edges meet the polaroid.
    // Taking a ratio of 1, w 640, f.x 0 and ax 100, the left bar is centred on -100 and ends at
    // 220, which is the polaroid's left edge, 100 short of the screen's middle at 320.
    DrawBlackSquare(CVector2D(f.x - ax, 0.0f), w, 2.0f * h);
    DrawBlackSquare(CVector2D(w + f.x + ax, 0.0f), w, 2.0f * h);
    DrawBlackSquare(CVector2D(-w / 2.0f, o + f.y - ay - h), 3.0f * w, h);
    DrawBlackSquare(CVector2D(-w / 2.0f, f.y + ay - o), 3.0f * w, h);
    // Drawn after the bars and one percent larger, so that it overlaps their inner edges and
    // leaves no gap.
    PhDrawCentred(polaroid, c, kfPolaroidOver * ax, kfPolaroidOver * ay, m_PolaroidColour);
    // Counted in drawn frames because the game's clock is paused. The test follows the drawing, so
    // the picture shows for kPolaroidFrames + 1 frames.
    if (++m_nPolaroidFrames > kPolaroidFrames) ClosePolaroid();
}

void ClassPhotography2P::DrawSuddenDeath() {
    if (!TextManager::Has("TPM_SUDDENDEATH")) return;
    char16_t text[kPhFormatted];
    CFont::FormatText(text, TextManager::Get("TPM_SUDDENDEATH"), kPhFormatted);
    CFont::SetFontStyle(6);
    CFont::SetScale(TextSizeEnum::SMALL);
    CFont::SetColor(kColSuddenDeath);
    CFont::SetJustification(JustificationEnum::CENTRE);
    const CVector2D at = PhCentred(0.0f, -170.0f);
    CFont::PrintString(at.x, at.y, text);
    CFont::DrawFonts();
}
