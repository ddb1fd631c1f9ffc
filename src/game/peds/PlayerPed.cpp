#include "game/peds/PlayerPed.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Hash.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "game/core/CameraService.h"
#include "game/peds/PedFlags.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/world/World.h"

namespace {
// The animated prop that keeps the player on its rail.
constexpr int kRailPropModel = 10082;
// The models of the characters the player can date.
constexpr const char* kGirlfriendModels[CPlayerPed::kNumGirlfriends] = {
    "DTAlder", "DTBriar", "DTCalla", "DTDaphne", "DTElowen", "DTFennel", "DTGarnet",
    "DTHazel", "DTIris", "DTJuniper", "DTKestrel", "DTLinden", "DTMarram", "DTNettle",
};
}  // namespace

void FillGirlfriends() {
    for (int i = 0; i < CPlayerPed::kNumGirlfriends; ++i) g_Girlfriends[i] = HashUCstring(kGirlfriendModels[i]);
}

void CPlayerPed::GetGirlfriendMaskForModelID(int model, int& mask) const {
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(model);
    if (info == nullptr) return;
    mask = 0;
    for (int i = 0; i < kNumGirlfriends; ++i) {
        if (g_Girlfriends[i] != 0 && g_Girlfriends[i] == info->m_nameHash) {
            mask = m_aGirlfriendMasks[i];
            return;
        }
    }
}

CPlayerPed::CPlayerPed() {
    m_nPedType = 13;
    CTimer::ms_fTimeScale = 1.0f;
    m_bInStealthProp = false;
    g_Controller0Ped = this;
    ResetRailCollisions();
    for (int i = 0; i < kNumGirlfriends; ++i) m_aGirlfriendMasks[i] = 1 << i;
    if (g_Girlfriends[0] == 0) FillGirlfriends();
}

CPlayerPed::~CPlayerPed() {
    if (g_Controller0Ped == this) g_Controller0Ped = nullptr;
    if (CWorld::Player.m_pPed == this) CWorld::Player.m_pPed = nullptr;
}

CPlayerPed* SetupPlayerPed() {
    if (CPools::ms_pPedPool == nullptr) return nullptr;
    auto* player = new CPlayerPed;
    if (player == nullptr) return nullptr;
    CWorld::Player.m_pPed = player;
    player->SetOrientation(0.0f, 0.0f, 0.0f);
    CWorld::Add(player);
    return player;
}

void ReactivatePlayerPed() {
    if (CWorld::Player.m_pPed != nullptr) CWorld::Add(CWorld::Player.m_pPed);
}

void DeactivatePlayerPed() {
    if (CWorld::Player.m_pPed != nullptr) CWorld::Remove(CWorld::Player.m_pPed);
}

void CPlayerPed::ProcessControl() {
    CPed::ProcessControl();
    // Asked for the world's second pass: the rest runs there.
    if (GetFlag(kEfControlled9)) return;
    PruneReferences();
    if (m_bIsDead) return;
    UpdateRubberBandBall();
}

bool CPlayerPed::ShouldUpdateAnim() {
    return CPed::ShouldUpdateAnim() || CameraService().Mode() == kCameraModeFirstPerson;
}

void CPlayerPed::SetInitialState() {
    MARROWFEN_TRACE("CPlayerPed::SetInitialState");
    CTimer::ms_fTimeScale = 1.0f;
    m_bPlayerControlled = true;
}

void CPlayerPed::ResetRailCollisions() {
    if (m_pHeldAnimProp != nullptr && m_pHeldAnimProp->m_nModelIndex == kRailPropModel) return;
    m_PedFlags.Set(kPedFlagOnRails, false);
    m_PedFlags.Set(kPedFlagOnBalanceBeam, false);
    m_PedFlags.Set(121, false);
    m_aRailState[0] = m_aRailState[1] = 0;
}

float CPlayerPed::GetPctTimeBeforeRespawn() const {
    const float left = static_cast<float>(static_cast<int64_t>(m_nRubberBallRespawnTime) -
                                          static_cast<int64_t>(CTimer::m_snTimeInMilliseconds));
    return std::clamp(left / static_cast<float>(ms_iRubberBandBallRespawnTime), 0.0f, 1.0f);
}

// interim(game/weapons): the inventory holds no weapons yet, so no ball is
// ever held and none is given back when the wait ends.
void CPlayerPed::SetRubberBandBallToRespawn() {
    if (m_bRubberBallPending) return;
    m_nRubberBallRespawnTime = CTimer::m_snTimeInMilliseconds + ms_iRubberBandBallRespawnTime;
    m_bRubberBallPending = true;
}

void CPlayerPed::UpdateRubberBandBall() {
    if (!m_bRubberBallPending) return;
    if (CTimer::m_snTimeInMilliseconds >= m_nRubberBallRespawnTime) m_bRubberBallPending = false;
}

bool CPlayerPed::IsBeingAttacked() const {
    if (CPools::ms_pPedPool == nullptr) return false;
    for (int slot = 0; slot < CPools::ms_pPedPool->GetSize(); ++slot) {
        const CPed* ped = CPools::ms_pPedPool->GetSlot(slot);
        if (ped == nullptr || ped->IsPlayer() || !ped->IsInCombat()) continue;
        const CEntity* target = ped->GetTarget();
        if (target != nullptr && target->GetType() == ENTITY_TYPE_PED && static_cast<const CPed*>(target)->IsPlayer()) {
            return true;
        }
    }
    return false;
}

namespace {
float PlayerAxis(UserInput::Type type) {
    const CPlayerInfo& player = CWorld::Player;
    if (player.m_ButtonLock != 0 && !player.m_ButtonAllowed[type]) return 0.0f;
    return Platform_GetUserInputState(type, 0);
}
}  // namespace

float G_GetPadRelDir(CVector& dir) {
    const float x = PlayerAxis(UserInput::INPUT_STICK_X);
    const float y = PlayerAxis(UserInput::INPUT_STICK_Y);
    if (x == 0.0f && y == 0.0f) return 0.0f;
    const CVector& look = CameraService().Forward();
    const float cameraHeading = std::atan2(-look.x, look.y);
    const float a = CGeneral::LimitRadianAngle(cameraHeading + CGeneral::GetRadianAngleBetweenPoints(x, y, 0.0f, 0.0f));
    dir = CVector(std::sin(a), std::cos(a), 0.0f);
    return std::clamp(std::sqrt(x * x + y * y), 0.0f, 1.0f);
}
