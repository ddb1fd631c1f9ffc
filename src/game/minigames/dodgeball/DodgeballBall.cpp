// The one ball: held by a participant (his weapon has a model) or loose as
// a projectile of the "dodgeball" model.
#include <cstring>

#include "base/Trace.h"
#include "engine/actiontree/ActionTreeName.h"
#include "game/camera/CameraManager.h"
#include "game/minigames/dodgeball/DodgeballGame.h"
#include "game/peds/Ped.h"
#include "game/physics/Projectile.h"
#include "game/progress/Pickups.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/GameButes.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/Weapon.h"

namespace {


// A slot counts as live only when its info record is active and its object pointer is set;
// FindBall skips the slot if either is missing.
bool IsLiveProjectile(int slot) {
    return CProjectileInfo::ms_aProjectileInfo[slot].m_bActive && CProjectileInfo::ms_apProjectile[slot] != nullptr;
}


}  // namespace

// Tests for a held ball by weapon model alone: a model index other than -1 counts, whichever model
// it is.
bool CDodgeballGame::HoldsWeaponModel(const CPed* ped) {
    return ped != nullptr && ped->m_pWeapon != nullptr && ped->m_pWeapon->GetModelIndex() != -1;
}

int CDodgeballGame::FindBallModel() {
    char name[] = "dodgeball";
    return CModelInfo::FindWeapon(name);
}

CEntity* CDodgeballGame::GetBallEntity() {
    // The search runs only when the reference is empty, so a call here can also end in ResetBall
    // and a new ball.
    if (m_pBall.Get() == nullptr) UpdateBall();
    return m_pBall.Get();
}

void CDodgeballGame::UpdateBall() {
    // HasBall is recomputed from the weapons on each update, so the holder test below works on
    // current flags.
    for (int i = 0; i < kDodgeballPlayers; ++i)
        m_Peds[i].m_Flags.Set(DodgeballFlags::HasBall, CDodgeballGame::HoldsWeaponModel(m_Peds[i].m_pPed));

    // If the ball reference still names a player who no longer holds a weapon model, it is dropped
    // here so that the search below can find where the ball went.
    const int holder = GetPedIndex(m_pBall.Get());
    if (holder >= 0 && holder < kDodgeballPlayers && !m_Peds[holder].m_Flags.Test(DodgeballFlags::HasBall))
        m_pBall = nullptr;

    if (m_pBall.Get() == nullptr) {
        CEntity* found = FindBall();
        for (int i = 0; found == nullptr && i < kDodgeballPlayers; ++i)
            if (m_Peds[i].m_Flags.Test(DodgeballFlags::HasBall)) found = m_Peds[i].m_pPed;
        if (found != nullptr)
            m_pBall = found;
        else
            ResetBall();
    }
    CEntity* ball = m_pBall.Get();
    // A projectile index of 0 or more marks a loose ball, which is what makes the cast valid.
    if (ball != nullptr && ball->GetProjectileInfoIndex() >= 0) static_cast<CPhysical*>(ball)->RemoveAndAdd();
}

CEntity* CDodgeballGame::FindBall() {
    // Holders take precedence over projectiles. This branch also stores the ped in m_pBall itself,
    // while a loose ball is only returned and the caller must store it.
    for (int i = 0; i < kDodgeballParticipants; ++i)
        if (CDodgeballGame::HoldsWeaponModel(m_Peds[i].m_pPed)) {
            m_pBall = m_Peds[i].m_pPed;
            return m_pBall.Get();
        }
    m_nBallModel = CDodgeballGame::FindBallModel();
    if (m_nBallModel < 0) return nullptr;
    CEntity* nearest = nullptr;
    // Starts above any squared distance on a court, so the first matching projectile always
    // becomes the nearest.
    float best = 1.0e21f;
    int count = 0;
    const CVector centre = GetArena().m_vCentre;
    for (int slot = CProjectileInfo::kNumProjectiles - 1; slot >= 0; --slot) {
        if (!IsLiveProjectile(slot)) continue;
        CProjectile* projectile = CProjectileInfo::ms_apProjectile[slot];
        if (projectile->m_nModelIndex != m_nBallModel) continue;
        ++count;
        const float d = (projectile->GetPosition() - centre).MagnitudeSqr();
        if (d < best) {
            best = d;
            nearest = projectile;
        }
    }
    // Two balls at once: none counts, so that the caller resets to one.
    return count == 1 ? nearest : nullptr;
}

void CDodgeballGame::CreateBall() {
    // An existing ball is adopted rather than doubled. A reference that is already set stays as it
    // is.
    if (CEntity* found = FindBall()) {
        if (m_pBall.Get() == nullptr) m_pBall = found;
        return;
    }
    // FindBall also returns null when there are several loose balls, so everything is cleared
    // before the new one is added; otherwise the next count would again differ from one.
    CPickups::RemoveAllPickups();
    CProjectileInfo::RemoveAllProjectiles();
    CleanupWeapons();
    m_nBallModel = CDodgeballGame::FindBallModel();
    if (m_nBallModel < 0) return;
    ActionTreeName names[3] = {ActionTreeName("Weapons"), ActionTreeName("Projectiles"), ActionTreeName("Dball_reg")};
    const auto* butes = static_cast<const ProjectileButes*>(
        GlobalButes::Find(ActionTreeNamePath(3, names), ProjectileButes::m_MembersClassName));
    // The ball starts 0.25 above the arena centre; callers such as ResetBall and FreeBall then
    // move it to its real place.
    CProjectile* ball = CProjectileInfo::AddProjectile(
        nullptr, m_nBallModel, GetArena().m_vCentre + CVector(0.0f, 0.0f, 0.25f), CVector(0.0f, 0.0f, 1.0f), butes,
        0.0f, 0.0f, nullptr, 0, 0, CVector(0.0f, 0.0f, 0.0f), CVector(0.0f, 0.0f, 0.0f), nullptr, false);
    m_pBall = ball;
}

void CDodgeballGame::PlaceBall(CPhysical* ball, const CVector& at) {
    // The ball leaves the world before its position changes and re-enters afterwards, so the world
    // files it under the new place. Both speeds are zeroed, or it would carry on with its old
    // flight.
    ball->Remove();
    ball->SetPosition(at);
    ball->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
    ball->m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
    ball->UpdateQvlMatrix();
    ball->Add();
}

CPhysical* CDodgeballGame::LooseBall() {
    if (m_pBall.Get() == nullptr) CreateBall();
    CEntity* ball = m_pBall.Get();
    const int holder = GetPedIndex(ball);
    // A held ball has no projectile of its own, so the holder's weapon is shut down and a loose
    // ball created instead. The shutdown must come before CreateBall, whose search would otherwise
    // find the same holder again.
    if (holder >= 0) {
        if (m_Peds[holder].m_pPed->m_pWeapon != nullptr) m_Peds[holder].m_pPed->m_pWeapon->Shutdown();
        m_Peds[holder].m_Flags.Set(DodgeballFlags::HasBall, false);
        m_pBall = nullptr;
        CreateBall();
        ball = m_pBall.Get();
    }
    return ball != nullptr && ball->GetProjectileInfoIndex() >= 0 ? static_cast<CPhysical*>(ball) : nullptr;
}

void CDodgeballGame::ResetBall() {
    MARROWFEN_TRACE("CDodgeballGame::ResetBall");
    CleanupWeapons();
    CPickups::RemoveAllPickups();
    CProjectileInfo::RemoveAllProjectiles();
    // With weapons, pickups and projectiles gone, the empty reference makes LooseBall go through
    // CreateBall.
    m_pBall = nullptr;
    CPhysical* ball = LooseBall();
    if (ball == nullptr) return;
    const DodgeballGameButes& butes = GameButes();
    const CDodgeballArena& arena = GetArena();
    const CVector at = arena.GetWorldPos(butes.m_f56, butes.m_f60, butes.m_f64);
    PlaceBall(ball, at);
    // The leads are moved only before the match has started or while the fade status is nonzero;
    // otherwise a reset moves the ball alone.
    if (!m_GameFlags.Test(DodgeballGameFlags::Started) || g_CameraManager.GetScreenFadeStatus() != 0) {
        const CVector b = arena.m_vWidthAxis;
        for (int team = 0; team < 2; ++team) {
            CDodgeballPed& lead = m_Peds[GetLeadPedIndex(team * kDodgeballTeamSize)];
            if (lead.m_pPed == nullptr || !lead.m_Flags.Test(DodgeballFlags::InGame) ||
                !lead.m_Flags.Test(DodgeballFlags::IsLead))
                continue;
            // The leads line up on opposite sides of the ball along the width axis, 0.75 of it
            // away for team 1 and 1.0 for team 0, each given the direction back towards the ball.
            if (team == 1)
                PositionPed(lead.m_pPed, at + b * 0.75f, -b);
            else
                PositionPed(lead.m_pPed, at - b * 1.0f, b);
        }
    }
}

void CDodgeballGame::FreeBall() {
    if (m_pBall.Get() == nullptr) CreateBall();
    CEntity* held = m_pBall.Get();
    if (held == nullptr) return;
    // Read before LooseBall, which may replace a held ball with a new one at the arena centre. For
    // a held ball this is the holder's position.
    const CVector was = held->GetPosition();
    CPhysical* ball = LooseBall();
    if (ball == nullptr) return;
    PlaceBall(ball, CVector(was.x, was.y, GameButes().m_f64));
}

void CDodgeballGame::DestroyBall() {
    // The limit is needed because UpdateBall answers a missing ball with ResetBall, which can
    // create another, so waiting for an empty reference alone might not end.
    for (int tries = 0; tries < 3; ++tries) {
        UpdateBall();
        CEntity* ball = m_pBall.Get();
        if (ball == nullptr) return;
        const int holder = GetPedIndex(ball);
        if (holder >= 0) {
            if (m_Peds[holder].m_pPed->m_pWeapon != nullptr) m_Peds[holder].m_pPed->m_pWeapon->Shutdown();
            m_Peds[holder].m_Flags.Set(DodgeballFlags::HasBall, false);
            m_pBall = nullptr;
        } else if (ball->GetProjectileInfoIndex() >= 0) {
            // The reference is cleared first; the local pointer still supplies the index for the
            // removal.
            m_pBall = nullptr;
            CProjectileInfo::RemoveProjectile(ball->GetProjectileInfoIndex(), false);
        } else {
            m_pBall = nullptr;
            return;
        }
    }
}

void CDodgeballGame::CleanupWeapons() {
    for (CDodgeballPed& record : m_Peds) {
        if (!CDodgeballGame::HoldsWeaponModel(record.m_pPed)) continue;
        record.m_pPed->m_pWeapon->Shutdown();
        record.m_Flags.Set(DodgeballFlags::HasBall, false);
    }
}
