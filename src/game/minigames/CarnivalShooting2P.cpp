/*
 * Runs a timed shooting match for two players. Update works only while no dialog, count-down or
 * ending is active: it moves the clock, reads both pointers and tests the shots. A hit doesn't
 * score at once but sends off a transfer, whose points join the score when it arrives. Render2D
 * drives the match as well, since it starts the count-down after the dialog closes and calls End
 * when the ending is over. Aims and transfers are measured from the screen's centre and pass
 * through AlignedCentre to be drawn.
 */
#include "game/minigames/CarnivalShooting2P.h"

#include <algorithm>
#include <cmath>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/input/Pad.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Camera.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/audio/SfxAudioManager.h"
#include "game/camera/CameraManager.h"
#include "game/collision/ColModel.h"
#include "game/hud/Font.h"
#include "game/hud/HUD2Player.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/minigames/MinigameLinks.h"
#include "game/world/Entity.h"
#include "game/world/World.h"

namespace {

constexpr int kGalleryText = 64;
constexpr int kLineFlags = 0x10F;
constexpr float kShotReach = 60.0f;
constexpr float kWarningSeconds = 30.0f;

const Minigame::TexDef kDuelTextures[] = {
    {0, "SG_Bottle", "SG_Bottle_x"},   {1, "SG_Damsel", "SG_Damsel_x"},   {2, "SG_Cowboy", "SG_Cowboy_x"},
    {3, "SG_wiipnt1", "SG_wiipnt1m"}, {4, "SG_wiipnt2", "SG_wiipnt2m"}, {5, "Bullet", "Bullet_m"}};
const Minigame::SndDef kDuelSounds[] = {{0, "GEARS_01"}};

const CRGBA kCursorText[2] = {{255, 255, 0, 255}, {0, 185, 255, 255}};
const CRGBA kFlyingPoints[2] = {{235, 200, 16, 255}, {80, 175, 255, 255}};

// Player 0 is heard on remote 1 and player 1 on remote 2. Without the audio manager the call does
// nothing.
void PlayOnPlayersRemote(const char* name, unsigned long player) {
    if (gpScreamer == nullptr) return;
    gpScreamer->PlaySoundWii(cSfxAudioManager::ConvertFromString(name), uint8_t(player + 1), 0);
}

bool PressedOnPad(UserInput::Type type, unsigned long player) {
    return Platform_GetUserInputState_IsBeingPressed(type, int(player));
}

// The scale applies to the texture's own size, so one 64 wide drawn at 0.3 covers 19.2 units. A
// missing texture draws nothing.
void DrawTextureAt(CTexture* texture, const CVector2D& centre, float scale, const CRGBA& colour) {
    if (texture == nullptr) return;
    const float hw = 0.5f * scale * float(texture->GetWidth());
    const float hh = 0.5f * scale * float(texture->GetHeight());
    CSprite2d::DrawRect(centre.x - hw, centre.y - hh, centre.x + hw, centre.y + hh, texture, colour,
                        CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
}

CVector2D AlignedCentre(const CVector2D& p) {
    return CSprite2d::CreatePointBasedOnAlignment(p.x, p.y, HorizontalEnum::CENTRE, VerticalEnum::CENTRE);
}

// The buffer must hold at least kGalleryText characters. A null number means the text takes no
// parameter.
void FormatGalleryText(char16_t* out, const char* key, const float* number) {
    if (number != nullptr) CFont::AddFormatParamNum(*number);
    CFont::FormatText(out, TextManager::Get(key), kGalleryText);
}

}  // namespace

// Each row is one kind of target: its points, then its model in each gallery variant. The order
// within a row matters, because GetTargetModelIndex swaps models by their place in it. A model
// should stand in one row only, as GetTargetType returns the first match.
const CarnivalShooting2P::TargetGroup CarnivalShooting2P::g_TargetGroup[kTargetTypes] = {
    {-10, {10253, 10250, 10257, 10262, 10061}},
    {5, {10256, 10251, 10258, 10264, 9994}},
    {10, {10255, 10249, 10259, 10263, 9990}},
    {25, {10254, 10252, 10260, 10261, 10004}},
};

CarnivalShooting2P::CarnivalShooting2P() {
    m_Category = kCarnival;
    // Both galleries answer with the one-player gallery's Name.
    m_Name = SHOOT;
    LoadTextures(6, kDuelTextures, "MG_shgal");
    LoadSounds(1, kDuelSounds, "ShotGall");
    for (int i = 0; i < 3; ++i) CFont::SetSpecialIcon(i, GameTexture(i));
    for (int pad = 0; pad < 2; ++pad) {
        if (Pad* p = CPads::GetPad(pad)) p->SetCustomPointerSensitivity();
    }
    m_pHudElement = nullptr;
    m_bFinished = m_bSuddenDeath = false;
    // The cast to unsigned comes before the remainder, so the variant can't turn out negative.
    if (m_ShootingGalleryID == kNotChosen) m_ShootingGalleryID = int(uint32_t(base::Random()) % kVariants);
}

CarnivalShooting2P::~CarnivalShooting2P() {
    m_GearsItem.Release();
    CFont::ResetSpecialIcons();
}

// Gives null when there is no element or it is of another type, so callers test the result before
// use.
HUD2Player* CarnivalShooting2P::TwoPlayerHud() const { return dynamic_cast<HUD2Player*>(m_pHudElement); }

// The pending flag is picked up by Render2D once the dialog is closed. Opening the information in
// the middle of a match therefore also leads to a new count-down.
void CarnivalShooting2P::OpenInformation() {
    m_Dialog.SetDialog(2, "MGS2_INFO", "MGS2_FOOTER", UserInput::INPUT_A, UserInput::INPUT_NONE);
    m_Dialog.m_bTwoPlayer = true;
    m_Dialog.m_bCountDownPending = true;
}

void CarnivalShooting2P::Start() {
    m_bRunning = true;
    m_bHUD = false;
    m_anBullets[0] = m_anBullets[1] = kFullBullets;
    m_anScores[0] = m_anScores[1] = 0;
    m_nTransfers = 0;
    m_pHudElement = CHud::m_HUDComponentPtrArray[HUDComponentEnum::TWO_PLAYER];
    if (HUD2Player* hud = TwoPlayerHud()) {
        hud->SetVisibility(true);
        hud->m_bScores = hud->m_bTimer = true;
        hud->m_fTimer = kMatchSeconds;
    }
    m_fTimeLeft = kMatchSeconds;
    m_fWarningTime = kWarningSeconds;
    m_fNextTick = 5.0f;
    m_bFinished = m_bSuddenDeath = false;
    for (int slot : {HUDComponentEnum::RADAR, HUDComponentEnum::DETENTION, HUDComponentEnum::HEALTH_METER}) {
        if (HUDComponent* element = CHud::m_HUDComponentPtrArray[slot]) element->SetVisibility(false);
    }
    OpenInformation();
    // The sound is held in m_GearsItem, which End releases, as does the destructor if the match
    // never gets that far.
    if (gpScreamer != nullptr) {
        m_GearsItem.Set(gpScreamer->PlaySound(SoundId(0), nullptr, 1, nullptr, 0, 120, 0, 0, nullptr, nullptr, 6,
                                              true, 1.0f));
    }
    m_aPrevAim[0] = m_aPrevAim[1] = CVector2D(0.0f, 0.0f);
}

void CarnivalShooting2P::End() {
    m_bRunning = false;
    m_bHUD = false;
    m_GearsItem.Release();
    m_fmarkz = kDefaultMarkZ;
    // A tie counts for the second player.
    MinigameLinks().MatchWon(m_anScores[0] > m_anScores[1] ? 0 : 1);
}

void CarnivalShooting2P::UpdateTimer() {
    // Time steps are fiftieths of a second, so dividing by 50 gives seconds.
    m_fTimeLeft -= CTimer::ms_fTimeStep / 50.0f;
    HUD2Player* hud = TwoPlayerHud();
    if (hud != nullptr) hud->m_fTimer = m_fTimeLeft;
    PlayTimerSounds(m_fTimeLeft);
    if (hud != nullptr) {
        hud->SetTimerColor(m_fTimeLeft <= m_fWarningTime ? CRGBA(115, 32, 32, 255) : CRGBA(235, 235, 235, 255));
    }
}

void CarnivalShooting2P::Update() {
    if (!m_bRunning || m_bCountDown || m_bEnding) return;
    if (m_Dialog.IsOpen()) {
        m_Dialog.GetDialogResponse();
        return;
    }
    // A box opened by something else also holds the match, clock included.
    if (DialogBoxType::NumActiveBoxes > 0) return;
    if (PressedOnPad(UserInput::INPUT_TWO, 0) || PressedOnPad(UserInput::INPUT_TWO, 1)) {
        OpenInformation();
        return;
    }
    UpdateTimer();
    // The pointer stays 10 units inside the edges: with s_gPAR_x at 1 it reaches 310 of 320
    // sideways and 230 of 240 up and down.
    const float reachX = 320.0f / CSprite2d::s_gPAR_x - 10.0f;
    for (int p = 0; p < 2; ++p) {
        // The old aim is kept for the trail that DrawCursor draws between the two points.
        m_aPrevAim[p] = m_aAim[p];
        m_aAim[p] = CVector2D(std::clamp(Platform_GetUserInputState(UserInput::INPUT_POINTER_X, p), -reachX, reachX),
                              std::clamp(Platform_GetUserInputState(UserInput::INPUT_POINTER_Y, p), -230.0f, 230.0f));
    }
    CheckShot(0);
    CheckShot(1);
    HUD2Player* hud = TwoPlayerHud();
    float t = (hud != nullptr ? hud->m_fTimer : m_fTimeLeft) - CTimer::ms_fTimeStep / 50.0f;
    if (t <= 0.0f) {
        t = 0.0f;
        // This test is repeated each frame once time is up. On a tie play goes on, and the first
        // transfer to part the scores ends the match. Points still in flight are not in m_anScores
        // and don't count yet.
        if (m_anScores[0] != m_anScores[1]) {
            m_fmarkz = 1.0025f;
            SetEndingStart(m_anScores[1] > m_anScores[0] ? 1 : 0, false);
        } else {
            m_bSuddenDeath = true;
        }
    }
    if (hud != nullptr) hud->m_fTimer = t;
    UpdateScoreTransfers();
}

// Turns an aim on the screen into a direction in the world. The aim is first scaled to the range
// -1 to 1, so 160 with s_gPAR_x at 1 becomes 0.5, then spread over the camera's view window.
void CarnivalShooting2P::CalculateGunAimVector(const CVector2D& aim, CVector& out) {
    const CVector2D n(aim.x / (320.0f / CSprite2d::s_gPAR_x), aim.y / (240.0f / CSprite2d::s_gPAR_y));
    const CCamera* camera = g_CameraManager.GetQvlCamera();
    // A missing camera or an empty window falls back to the default, with the height taken from
    // the aspect ratio.
    const float wx = camera != nullptr && camera->m_viewWindow[0] > 0.0f ? camera->m_viewWindow[0]
                                                                         : CCamera::m_fDefaultViewWindow;
    const float wy = camera != nullptr && camera->m_viewWindow[1] > 0.0f
                         ? camera->m_viewWindow[1]
                         : CCamera::m_fDefaultViewWindow / CCamera::m_aspectRatio;
    // Across the view window at distance 1 from the camera, along its axes:
    // screen x grows to the right, screen y downwards.
    const CMatrix& m = g_CameraManager.GetGameCamMatrix();
    const float x = n.x * wx, y = -n.y * wy;
    out = CVector(x * m.right.x + y * m.up.x + m.forward.x, x * m.right.y + y * m.up.y + m.forward.y,
                  x * m.right.z + y * m.up.z + m.forward.z);
}

// The direction is worked out each frame, whether or not the trigger is pressed.
void CarnivalShooting2P::CheckShot(unsigned long player) {
    if (player > 1) return;
    CalculateGunAimVector(m_aAim[player], m_aAimDirection[player]);
    const CVector start = g_CameraManager.GetGameCamMatrix().pos;
    const CVector& d = m_aAimDirection[player];
    // The direction has length 1 along the camera's forward axis only, so a shot towards the
    // screen's edge reaches somewhat further than kShotReach.
    const CVector end(start.x + kShotReach * d.x, start.y + kShotReach * d.y, start.z + kShotReach * d.z);
    if (PressedOnPad(UserInput::INPUT_B, player)) {
        if (m_anBullets[player] <= 0) {
            PlayOnPlayersRemote("BBEmpty", player);
        } else {
            --m_anBullets[player];
            PlayOnPlayersRemote("BBShoot", player);
            CColPoint point;
            CEntity* entity = nullptr;
            // The entity must be one that can be damaged and isn't destroyed already, so a broken
            // target doesn't score again.
            if (CWorld::ProcessLineOfSight(start, end, point, entity, kLineFlags, true, true) && entity != nullptr &&
                !entity->IsDestroyed() && entity->IsDamageable()) {
                entity->ReactToHit(50.0f, 0.0f, nullptr, 0, nullptr, 0, 0.0f, COLLISION_TYPE_NONE);
                const int type = GetTargetType((unsigned long)(entity->m_nModelIndex));
                // Other damageable things react to the hit but have no type and give no points. A
                // group with negative points sends off a transfer like the rest.
                if (type >= 0) TransferScore(player, m_aAim[player], float(g_TargetGroup[type].points));
            }
        }
    }
    // Reloading fills the gun from any count, not just from empty.
    if (PressedOnPad(UserInput::INPUT_SHAKE_NUNCHUK, player)) {
        PlayOnPlayersRemote("GunReload", player);
        m_anBullets[player] = kFullBullets;
    }
}

// A transfer that finds the list full is dropped, and its points with it.
void CarnivalShooting2P::TransferScore(unsigned long player, CVector2D position, float points) {
    if (m_nTransfers >= kMaxTransfers || player > 1) return;
    m_aTransfers[m_nTransfers++] = Transfer{int(player), position, points, 0.0f};
}

void CarnivalShooting2P::UpdateScoreTransfers() {
    HUD2Player* hud = TwoPlayerHud();
    for (int i = 0; i < m_nTransfers;) {
        Transfer& t = m_aTransfers[i];
        // The target is asked for each frame; without the HUD a point near the top of the screen
        // stands in.
        const CVector2D target = hud != nullptr ? hud->GetScorePosition(t.player) : CVector2D(0.0f, -200.0f);
        t.time += CTimer::ms_fTimeStep;
        CVector2D along = target - t.position;
        along.Normalise();
        // Time is counted in raw time steps, and the stride grows with it: 1 unit at time 1, about
        // 12.6 at time 10.
        t.position += std::pow(t.time, 1.1f) * along;
        // Arrival is judged by height alone. Screen y grows downwards, so a transfer flies on
        // while it is 5 or more below the score; one that overshoots, or starts above, counts as
        // arrived.
        if (t.position.y - target.y >= 5.0f) {
            ++i;
            continue;
        }
        m_anScores[t.player] = int(float(m_anScores[t.player]) + t.points);
        if (hud != nullptr) hud->SetScore(t.player, float(m_anScores[t.player]));
        // The later transfers move down one place, so i stays put to look at the one that now
        // stands there. After the copy, t no longer names the transfer that landed.
        std::copy(m_aTransfers + i + 1, m_aTransfers + m_nTransfers, m_aTransfers + i);
        --m_nTransfers;
    }
}

// Each call moves on to the next variant and returns it, with 0 following the last, so calling it
// twice gives two different galleries.
int CarnivalShooting2P::GetShootingGalleryID() {
    m_ShootingGalleryID = (m_ShootingGalleryID + 1) % kVariants;
    return m_ShootingGalleryID;
}

// Searches every variant, not just the current one, and returns the row in g_TargetGroup or -1.
int CarnivalShooting2P::GetTargetType(unsigned long model) {
    for (int type = 0; type < kTargetTypes; ++type) {
        for (int v = 0; v < kVariants; ++v) {
            if ((unsigned long)(g_TargetGroup[type].models[v]) == model) return type;
        }
    }
    return -1;
}

// Finds the row that holds the model and returns that row's model for the current variant: with
// variant 2, model 10256 becomes 10258. A variant out of range is read as 0, and a model that is
// no target gives -1.
int CarnivalShooting2P::GetTargetModelIndex(long model) {
    const int variant = m_ShootingGalleryID >= 0 && m_ShootingGalleryID < kVariants ? m_ShootingGalleryID : 0;
    for (const TargetGroup& group : g_TargetGroup) {
        for (int m : group.models) {
            if (m == model) return group.models[variant];
        }
    }
    return -1;
}

void CarnivalShooting2P::Render2D() {
    if (m_Dialog.IsOpen()) {
        m_Dialog.DrawDialog();
        return;
    }
    // Reached only with the dialog closed. The flag is cleared first, so the count-down starts
    // once.
    if (m_Dialog.m_bCountDownPending) {
        m_Dialog.m_bCountDownPending = false;
        Enable2PCountDown();
    }
    HUD2Player* hud = TwoPlayerHud();
    if (m_bCountDown) {
        Draw2PCountDown();
        return;
    }
    if (m_bEnding) {
        Draw2PEnd();
        if (hud != nullptr) hud->DrawScores(0);
        // The ending is over when m_bRunning has gone false. Clearing m_bEnding here keeps End
        // from being called again on the next frame.
        if (!m_bRunning) {
            m_bEnding = false;
            m_bFinished = true;
            End();
        }
        return;
    }
    if (!m_bRunning) return;
    DrawCursor(0);
    DrawCursor(1);
    // Counted once a frame after both cursors, so the two reload texts blink in step.
    ++ms_nCursorFrame;
    DrawScoreTransfers();
    DrawBullets();
    if (hud != nullptr) {
        hud->SetScore(0, float(m_anScores[0]));
        hud->SetScore(1, float(m_anScores[1]));
        hud->DrawScores(0);
        hud->DrawTimer();
    }
    if (m_bSuddenDeath) DrawSuddenDeath();
}

void CarnivalShooting2P::DrawCursor(unsigned long player) {
    const CVector2D aim = m_aAim[player], prev = m_aPrevAim[player];
    if (m_anBullets[player] <= 0) {
        // With no bullets the cursor gives way to the reload text, shown for five frames out of
        // every ten.
        if (ms_nCursorFrame % 10 >= 5) return;
        char16_t text[kGalleryText] = {};
        FormatGalleryText(text, "MGS2_RELOAD", nullptr);
        CFont::Reset();
        CFont::SetFontStyle(6);
        CFont::SetScale(TextSizeEnum::SMALL);
        CFont::SetJustification(JustificationEnum::CENTRE);
        CFont::SetColor(kCursorText[player]);
        const CVector2D at = AlignedCentre(aim);
        CFont::PrintString(at.x, at.y, text);
        return;
    }
    CTexture* cursor = GameTexture(3 + int(player));
    const CVector2D moved = aim - prev;
    // A move of more than about 6.3 units leaves a trail of 11 copies from the old aim towards the
    // new. They grow from scale 0.2 to about 0.75 and their alpha goes from 20 to 92.
    if (moved.MagnitudeSqr() > 40.0f) {
        for (int i = 0; i < 11; ++i) {
            const CVector2D at = prev + (float(i) / 11.0f) * moved;
            DrawTextureAt(cursor, AlignedCentre(at), 0.2f + float(i) * 0.6f / 11.0f,
                          CRGBA(255, 255, 255, uint8_t(20 + i * 80 / 11)));
        }
    }
    DrawTextureAt(cursor, AlignedCentre(aim), 0.3f, CRGBA(255, 255, 255, 255));
}

void CarnivalShooting2P::DrawScoreTransfers() {
    for (int i = 0; i < m_nTransfers; ++i) {
        const Transfer& t = m_aTransfers[i];
        char16_t text[kGalleryText] = {};
        // The text shows whole points, as the score does.
        const float points = std::trunc(t.points);
        FormatGalleryText(text, "MGS2_NUMBER", &points);
        CFont::Reset();
        CFont::SetFontStyle(6);
        CFont::ActuallySetScale(0.7f);
        CFont::SetDropShadow(1, CRGBA(0, 0, 0, 255));
        CFont::SetJustification(JustificationEnum::CENTRE);
        CFont::SetColor(kFlyingPoints[t.player & 1]);
        const CVector2D at = AlignedCentre(t.position);
        CFont::PrintString(at.x, at.y, text);
    }
}

// The rows start at the outer edges and grow towards the middle, so each shot takes away the
// innermost bullet.
void CarnivalShooting2P::DrawBullets() {
    CTexture* bullet = GameTexture(5);
    for (int b = 0; b < m_anBullets[0]; ++b) {
        DrawTextureAt(bullet, AlignedCentre(CVector2D(-280.0f + 20.0f * float(b), 190.0f)), 1.0f,
                      CRGBA(255, 255, 255, 255));
    }
    for (int b = 0; b < m_anBullets[1]; ++b) {
        DrawTextureAt(bullet, AlignedCentre(CVector2D(280.0f - 20.0f * float(b), 190.0f)), 1.0f,
                      CRGBA(255, 255, 255, 255));
    }
}

// Comes last in Render2D, so the ending, which returns earlier, hides the notice even while
// m_bSuddenDeath is still set.
void CarnivalShooting2P::DrawSuddenDeath() {
    char16_t text[kGalleryText] = {};
    FormatGalleryText(text, "TPM_SUDDENDEATH", nullptr);
    CFont::Reset();
    CFont::SetFontStyle(6);
    CFont::SetScale(TextSizeEnum::SMALL);
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::SetColor(CRGBA(169, 50, 38, 255));
    const CVector2D at = AlignedCentre(CVector2D(0.0f, -170.0f));
    CFont::PrintString(at.x, at.y, text);
}
