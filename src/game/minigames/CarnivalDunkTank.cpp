/*
 * Moves an aiming mark that drifts and bounces inside a box until the player throws or gives up.
 * Update turns the stick into a push, the push into drift and the drift into the mark's place;
 * GetTargetPos then converts the resting mark to a point on the target. The constructor also swaps
 * two effects in the baseball's shared record, and the destructor puts them back.
 */
#include "game/minigames/CarnivalDunkTank.h"

#include <algorithm>

#include "base/Hash.h"
#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"

namespace {

constexpr uint16_t kNoEffect = 0xFFFF;
const Minigame::TexDef kDunkTankTextures[] = {{0, "HUDIcon_baseball", "HUDIcon_baseball_x"}};

// The baseball's own projectile record; null when the weapon or its own
// records are missing (the shared defaults are every projectile's).
ProjectileButes* BaseballProjectile() {
    const int model = CModelInfo::FindWeapon(HashUCstring("baseball"));
    CBaseModelInfo* info = model >= 0 ? CModelInfo::GetModelInfo(model) : nullptr;
    ObjectButes* object = info != nullptr ? info->m_pButes : nullptr;
    if (object == nullptr || object == ObjectButes::s_pObjectButes) return nullptr;
    object->InitHidden();
    const ProjectileButes* projectile = object->m_pProjectileButes;
    if (projectile == nullptr || projectile == ProjectileButes::s_pProjectileButes) return nullptr;
    // The records are the tuning store's own, written as the game plays.
    auto* butes = const_cast<ProjectileButes*>(projectile);
    butes->InitHidden();
    return butes;
}

// The stick's push, or none.
CVector2D StickPush(UserInput::Type x, UserInput::Type y) {
    // A full push of 1 on one axis becomes -0.5.
    return CVector2D(-0.5f * Platform_GetUserInputState(x, 0), -0.5f * Platform_GetUserInputState(y, 0));
}

// Keeps one component of the mark inside its bounds, turning the drift.
void Bounce(float& mark, float& drift, float bound) {
    if (mark > bound) {
        mark = bound;
        drift = -drift;
    } else if (mark < -bound) {
        mark = -bound;
        drift = -drift;
    }
}

}  // namespace

CarnivalDunkTank::CarnivalDunkTank() {
    m_Category = kCarnival;
    m_Name = DUNKTANK;
    LoadTextures(1, kDunkTankTextures, "MG_dunkt");
    m_pBaseball = BaseballProjectile();
    if (m_pBaseball != nullptr) {
        // The record belongs to every baseball, so its values are saved before they are replaced.
        // With no record, nothing is saved and the destructor leaves things alone too.
        m_anSavedEffects[0] = m_pBaseball->m_uFloorDecal;
        m_anSavedEffects[1] = m_pBaseball->m_uWallDecal;
        m_pBaseball->m_uFloorDecal = kNoEffect;
        m_pBaseball->m_uWallDecal = EffectDefinitionManager::GetEffectIdentifierFromCharString("HitSweat");
    }
}

CarnivalDunkTank::~CarnivalDunkTank() {
    if (m_pBaseball != nullptr) {
        m_pBaseball->m_uFloorDecal = m_anSavedEffects[0];
        m_pBaseball->m_uWallDecal = m_anSavedEffects[1];
    }
    m_anSavedEffects[0] = m_anSavedEffects[1] = kNoEffect;
}

void CarnivalDunkTank::Start() {
    m_bRunning = true;
    m_bHUD = false;
    m_Push = CVector2D(0.0f, 0.0f);
    m_Drift = CVector2D(2.0f, 0.0f);
    m_Mark = CVector2D(0.0f, 110.0f);
    m_nBallCount = 0;
}

void CarnivalDunkTank::End() {
    m_bRunning = false;
    m_bHUD = false;
}

// Unlike Start, this leaves the ball count and m_bHUD as they are and clears the last result.
void CarnivalDunkTank::StartAiming() {
    m_bRunning = true;
    m_bSuccess = false;
    m_Push = CVector2D(0.0f, 0.0f);
    m_Drift = CVector2D(2.0f, 0.0f);
    m_Mark = CVector2D(0.0f, 110.0f);
}

CVector CarnivalDunkTank::GetTargetPos() const {
    // The starting mark (0, 110) gives y = -110 / 114.583336, about -0.96.
    return CVector(-m_Mark.x / kTargetScale, -m_Mark.y / kTargetScale, 0.0f);
}

void CarnivalDunkTank::Update() {
    if (!m_bRunning) return;
    // A throw returns before the mark moves, so GetTargetPos still gives the place the player saw.
    // m_bSuccess tells a throw from giving up.
    if (Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_SHAKE_REMOTE, 0) ||
        Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_B, 0)) {
        m_bRunning = false;
        m_bSuccess = true;
        return;
    }
    if (Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_ONE, 0)) {
        m_bRunning = false;
        m_bSuccess = false;
    }
    m_Push = StickPush(UserInput::INPUT_STICK_X, UserInput::INPUT_STICK_Y);
    // The second stick counts only when the first is at rest.
    if (m_Push.MagnitudeSqr() == 0.0f) m_Push = StickPush(UserInput::INPUT_STICK2_X, UserInput::INPUT_STICK2_Y);
    // Left alone, the mark gains speed along its own course: from 2 it takes 80 units of time
    // step, at 0.05 each, to reach 6.
    if (m_Push.MagnitudeSqr() == 0.0f) {
        CVector2D along = m_Drift;
        along.Normalise();
        m_Push = 0.05f * along;
    }
    const float step = CTimer::ms_fTimeStep;
    m_Drift += step * m_Push;
    // The mark never stops, nor races.
    const float speed = m_Drift.Magnitude();
    // Scaling both components keeps the direction: a drift of (6, 8), length 10, becomes (3.6,
    // 4.8).
    if (speed > kMaxSpeed) {
        m_Drift *= kMaxSpeed / speed;
    } else if (speed < kMinSpeed) {
        if (speed > 0.0f) {
            m_Drift *= kMinSpeed / speed;
        } else {
            // A drift of zero has no direction to scale, so the mark is sent sideways.
            m_Drift = CVector2D(kMinSpeed, 0.0f);
        }
    }
    m_Mark += step * m_Drift;
    Bounce(m_Mark.x, m_Drift.x, kBoundX);
    Bounce(m_Mark.y, m_Drift.y, kBoundY);
}

void CarnivalDunkTank::Render2D() {
    CTexture* ball = GameTexture(0);
    if (ball == nullptr) return;
    const float ih = CSprite2d::s_gInverse_PAR_x;
    const auto quad = [&](float cx, float cy, const CRGBA& colour) {
        CSprite2d::DrawRect(cx - 16.0f, cy - 16.0f * ih, cx + 16.0f, cy + 16.0f * ih, ball, colour,
                            CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
    };
    // The balls are drawn whether or not m_bHUD is set; only the mark waits for it.
    for (int i = 0; i < m_nBallCount; ++i) quad(40.0f / ih + 30.0f * float(i), 42.0f, CRGBA(235, 235, 235, 255));
    if (!m_bHUD) return;
    const CVector2D anchor =
        CSprite2d::CreatePointBasedOnAlignment(-2.0f, -3.0f, HorizontalEnum::CENTRE, VerticalEnum::CENTRE);
    quad(anchor.x + m_Mark.x, anchor.y + m_Mark.y * ih, CRGBA(255, 255, 255, 192));
}
