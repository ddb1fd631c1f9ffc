/*
 * Answers questions about the current dodgeball match and records its catches and hits, reading
 * the game through the global g_pDodgeballGame. Questions about a ped go through Record, which
 * turns the ped into its participant record or null. The camera functions copy the arena and
 * chosen positions into buffers the caller owns. InstallDodgeballViews works the other way round:
 * it fills static function pointers on the game and track classes, through which they reach the
 * arena camera and the HUD component.
 */
#include "game/minigames/dodgeball/DodgeballMatchRules.h"

#include "base/Timer.h"
#include "game/camera/CameraManager.h"
#include "game/hud/Hud.h"
#include "game/minigames/HUDDodgeBall.h"
#include "game/minigames/dodgeball/DodgeballCameraCtrl.h"
#include "game/minigames/dodgeball/DodgeballGameTracks.h"
#include "game/minigames/dodgeball/DodgeballGame.h"
#include "game/minigames/dodgeball/DodgeballPhysics.h"
#include "game/minigames/dodgeball/DodgeballTracks.h"
#include "game/peds/Ped.h"
#include "game/peds/PedCategories.h"
#include "game/world/World.h"
#include "game/streaming/PedModelInfo.h"
#include "game/weapons/TargetingSystem.h"

namespace dodgeball_rules {

namespace {

// A negative index marks a ped outside the match, so null covers no game, no ped and no
// participant alike. The helpers below rely on that single test.
CDodgeballPed* Record(const CPed* ped) {
    if (g_pDodgeballGame == nullptr || ped == nullptr) return nullptr;
    const int index = g_pDodgeballGame->GetPedIndex(ped);
    return index >= 0 ? g_pDodgeballGame->GetDodgeballPed(index) : nullptr;
}

}  // namespace

// The helpers below check only that a game exists, not that it is active, so a caller that needs a
// running match asks this first, as the ball physics does.
bool MatchActive() { return g_pDodgeballGame != nullptr && g_pDodgeballGame->IsActive(); }

bool IsParticipant(const CPed* ped) { return Record(ped) != nullptr; }

float DuckingPercent(const CEntity* e) {
    return g_pDodgeballGame != nullptr ? g_pDodgeballGame->GetDuckingPercent(e) : 0.0f;
}

bool ReadiedCatch(const CPed* ped) {
    const CDodgeballPed* record = Record(ped);
    if (record == nullptr || record->m_nBallTime == 0) return false;
    // A stamp of 0 means no catch was readied. The unsigned subtraction stays right when the timer
    // wraps. With the stamp at 1000 a catch counts up to 1149, while 1150 gives 150 and is too
    // late.
    const uint32_t since = CTimer::m_snTimeInMilliseconds - static_cast<uint32_t>(record->m_nBallTime);
    return since < CDodgeballPhysics::kCatchWindowMs;
}

void Catch(CPed* ped) {
    CDodgeballPickupBallTrack::PickupBall(ped);
    // Clearing the stamp keeps one readied catch from serving twice inside the window. A ped
    // without a record still gets the pickup call.
    if (CDodgeballPed* record = Record(ped)) record->m_nBallTime = 0;
}

bool SameTeam(const CEntity* a, const CEntity* b) {
    return g_pDodgeballGame != nullptr && g_pDodgeballGame->ArePedsOnSameTeam(a, b);
}

void MarkHitEnemy() {
    if (g_pDodgeballGame == nullptr) return;
    // This is a local copy, so the changed flag reaches the game only through SetGameFlags.
    DodgeballGameFlags flags = g_pDodgeballGame->GetGameFlags();
    flags.Set(DodgeballGameFlags::BallHitEnemy, true);
    g_pDodgeballGame->SetGameFlags(flags);
}

bool HitParticipant(CPed* ped) {
    CDodgeballPed* record = Record(ped);
    if (record == nullptr) return false;
    record->m_fDuckingPercent = 0.0f;
    for (int bit : {DodgeballFlags::MyTurn, DodgeballFlags::Receiving, DodgeballFlags::AutoPickup,
                    DodgeballFlags::PassThrow})
        record->m_Flags.Set(bit, false);
    const int index = g_pDodgeballGame->GetPedIndex(ped);
    // Slots below kDodgeballTeamSize belong to the first team, so a lead of the second team gives
    // false here.
    return index >= 0 && index < kDodgeballTeamSize && g_pDodgeballGame->GetLeadPedIndex(index) == index;
}

bool IsFemale(const CPed* ped) {
    const CPedModelInfo* info = ped != nullptr ? pedcategory::PedModelInfoOf(ped->m_nModelIndex) : nullptr;
    return info != nullptr && info->IsFemale();
}

bool HelpShown() { return g_pDodgeballGame != nullptr && g_pDodgeballGame->GetGameFlags().Test(DodgeballGameFlags::Help); }

void SetHelp(bool on) {
    if (g_pDodgeballGame != nullptr) g_pDodgeballGame->SetHelp(on);
}

int WinningTeam() { return g_pDodgeballGame != nullptr ? g_pDodgeballGame->GetWinningTeam() : -1; }

bool CameraArena(DodgeballCamArena& out) {
    // On false, out keeps whatever the caller had in it.
    if (g_pDodgeballGame == nullptr) return false;
    const CDodgeballArena& arena = g_pDodgeballGame->GetArena();
    out.centre = arena.m_vCentre;
    out.widthAxis = arena.m_vWidthAxis;
    out.lengthAxis = arena.m_vLengthAxis;
    out.outerNearCorner = arena.m_vOuterNearCorner;
    out.outerFarCorner = arena.m_vOuterFarCorner;
    return true;
}

int CameraTrackPoints(uint32_t mask, CVector* out, int capacity) {
    CDodgeballGame* game = g_pDodgeballGame;
    if (game == nullptr || out == nullptr) return 0;
    int n = 0;
    auto add = [&](const CVector& p) {
        // Points beyond the capacity are dropped, and the count returned covers only those stored.
        // The ball is added last, so a short buffer loses it first.
        if (n < capacity) out[n++] = p;
    };
    using Cam = CDodgeballCameraCtrl;
    if ((mask & Cam::kTrackCentre) != 0) add(game->GetArena().m_vCentre);
    for (int team = 0; team < 2; ++team) {
        const uint32_t lead = team == 0 ? Cam::kTrackLead0 : Cam::kTrackLead1;
        const uint32_t in = team == 0 ? Cam::kTrackIn0 : Cam::kTrackIn1;
        const uint32_t out0 = team == 0 ? Cam::kTrackOut0 : Cam::kTrackOut1;
        // Leads first, then the others in, then the others out.
        for (int pass = 0; pass < 3; ++pass) {
            const uint32_t bit = pass == 0 ? lead : pass == 1 ? in : out0;
            if ((mask & bit) == 0) continue;
            // Each team owns one run of slots: team 0 starts at 0 and team 1 at
            // kDodgeballTeamSize.
            for (int i = team * kDodgeballTeamSize; i < (team + 1) * kDodgeballTeamSize; ++i) {
                const CPed* ped = game->GetPed(i);
                if (ped == nullptr) continue;
                const DodgeballFlags f = game->GetPedFlags(i);
                const bool isLead = f.Test(DodgeballFlags::IsLead), inGame = f.Test(DodgeballFlags::InGame);
                // A lead who is out of the game fits none of the three passes and adds no point.
                const bool wanted = pass == 0 ? isLead && inGame : pass == 1 ? !isLead && inGame : !isLead && !inGame;
                if (wanted) add(ped->GetPosition());
            }
        }
    }
    if ((mask & Cam::kTrackBall) != 0) {
        if (const CEntity* ball = game->GetBallEntity()) add(ball->GetPosition());
    }
    return n;
}

bool PlayerHasTarget() {
    const CPed* player = FindPlayerPed();
    const TargetingSystem* targeting = player != nullptr ? player->GetTargetingSystem() : nullptr;
    return targeting != nullptr && targeting->GetTarget() != nullptr;
}

}  // namespace dodgeball_rules

void InstallDodgeballViews() {
    CDodgeballGame::s_pMakeArenaCamera = []() -> CameraController* { return new CDodgeballCameraCtrl; };
    DodgeballCameraViewTrack::s_pArenaTrackMask = []() -> uint32_t* {
        // The cast gives null when the minigame slot holds another kind of controller. The mask
        // pointer returned aims into the live controller, so it must not be kept beyond that
        // controller's life.
        auto* camera = dynamic_cast<CDodgeballCameraCtrl*>(g_CameraManager.GetController(CAMERA_MINIGAME));
        return camera != nullptr ? &camera->m_nTrackMask : nullptr;
    };
    DodgeballGameTimerTrack::s_pShowSecondLine = [](const char16_t* text) {
        auto* hud = dynamic_cast<HUDDodgeBall*>(CHud::m_HUDComponentPtrArray[HUDDodgeBall::kSlot]);
        if (hud != nullptr) hud->SetSecondMessage(text);
    };
}
