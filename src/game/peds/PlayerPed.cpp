#include "game/peds/PlayerPed.h"

#include <algorithm>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/core/CameraService.h"
#include "game/peds/PedFlags.h"
#include "game/world/World.h"

namespace {
// The animated prop that keeps the player on its rail.
constexpr int kRailPropModel = 10082;
}  // namespace

CPlayerPed::CPlayerPed() {
    m_nPedType = 13;
    CTimer::ms_fTimeScale = 1.0f;
    m_bInStealthProp = false;
    g_Controller0Ped = this;
    ResetRailCollisions();
    for (int i = 0; i < kNumGirlfriends; ++i) m_aGirlfriendMasks[i] = 1 << i;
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
