/*
 * Answers the sound code's questions about the game: vehicles and rats with their distances, the
 * player's state, missions, menus, weather and the current area's emitter points. Each call reads
 * the live pools and managers again and nothing is cached in the object, so its methods can all be
 * const. The distances it hands out are measured from the audio focus. EngineStopped,
 * SetEmitterPointOff and MarkPedSoundLoop go the other way and change flags in the game.
 * MusicState gathers what the music needs into one record, with CountAttackers and
 * StealthPedNearby as its helpers.
 */
#include "game/flow/SoundServicesImpl.h"

#include <cmath>
#include <cstdio>

#include "engine/input/Pads.h"
#include "engine/render/homemenu/HomeButtonMenu.h"
#include "game/collision/ColModel.h"
#include "game/flow/Resets.h"
#include "base/Hash.h"
#include "base/Timer.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/anim/CutsceneMgr.h"
#include "game/core/GameState.h"
#include "game/core/Pools.h"
#include "game/core/VisibleArea.h"
#include "game/core/ModelIndices.h"
#include "game/audio/SfxAudioManager.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/HUDSecondaryHealthBar.h"
#include "game/minigames/Minigame.h"
#include "game/minigames/race/Race.h"
#include "game/missions/MissionMgr.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedFlags.h"
#include "game/peds/Population.h"
#include "game/progress/Clock.h"
#include "game/progress/PlayerInfo.h"
#include "game/visuals/ChannelFilter.h"
#include "game/vehicles/Vehicle.h"
#include "game/vehicles/VehicleSoundState.h"
#include "game/camera/CameraManager.h"
#include "game/progress/SeasonManager.h"
#include "game/core/GameState.h"
#include "game/visuals/Weather.h"
#include "game/peds/Ped.h"
#include "game/world/World.h"

namespace {

CVector cSfxFocus() { return cSfxAudioManager::GetAudioFocusVector(); }

constexpr float kCloseMetres = 10.0f;

// Height is left out, so a ped one floor above its target still counts as close. With dx 6 and dy
// 8 the result is 10, which just fails the strict test against kCloseMetres.
float Horizontal(const CVector& a, const CVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The peds in combat against the player or a ped of the secondary health
// bar, last pool slot first: per ped type, within 10 m of the ped they
// fight, closing in on it.
void CountAttackers(const CPed* player, MusicWorld& w) {
    if (CPools::ms_pPedPool == nullptr) return;
    const CPed* bar[HUDSecondaryHealthBar::kSlots];
    // Read once before the walk, so every ped is compared with the same set. The target test below
    // names slots 0 and 1, so kSlots must be at least 2 and a third slot would need adding there.
    for (int i = 0; i < HUDSecondaryHealthBar::kSlots; ++i) bar[i] = HUDSecondaryHealthBar::Get().GetPed(i);
    for (int i = CPools::ms_pPedPool->GetSize() - 1; i >= 0; --i) {
        const CPed* ped = CPools::ms_pPedPool->GetSlot(i);
        // The sign test on MI_RATPED keeps an unset, negative index from matching a ped whose
        // model index is negative too.
        if (ped == nullptr || ped == player || ped->m_bIsDead || (MI_RATPED >= 0 && ped->m_nModelIndex == MI_RATPED) ||
            ped->IsDog())
            continue;
        if (!ped->IsInCombat() || ped->IsInLocker()) continue;
        const CPed* target = GetEntityAsPed(ped->GetTarget());
        // Besides dropping peds without a ped as target, this keeps a null target from matching an
        // empty slot of the health bar below.
        if (target == nullptr) continue;
        if (target != player && target != bar[0] && target != bar[1]) continue;
        // The player types count in no type's column.
        const int type = ped->GetPedType();
        // Guards the array index below, and leaves such a ped out of close and closingIn as well.
        if (type < 0 || type >= MusicWorld::kPedTypes) continue;
        // The three counts are independent: a ped 6 m from its target and chasing it adds one to
        // each of them.
        ++w.attackers[type];
        if (Horizontal(ped->GetPosition(), target->GetPosition()) < kCloseMetres) ++w.close;
        if (ped->m_PedFlags.Get(kPedFlagChasingTarget)) ++w.closingIn;
    }
}

bool StealthPedNearby(const CPed& player) {
    // Looks through the player's own list of nearby peds and not the whole pool, so that list
    // decides what near means.
    for (int i = 0; i < player.GetNumNearbyPeds(); ++i) {
        const CPed* ped = player.GetNearbyPed(i);
        if (ped != nullptr && ped->m_bStealthMissionPed) return true;
    }
    return false;
}

class FlowSoundServices final : public ISoundServices {
    // The vehicle's own values and who rides it.
    static bool FillVehicle(CVehicle* v, SoundVehicle* out) {
        if (!FillSoundVehicle(v, out)) return false;
        const CPed* player = FindPlayerPed();
        // This asks the vehicle for its driver, while the next line asks the player for their
        // vehicle, so one can hold without the other.
        out->playerRides = player != nullptr && v->DriverEntity() == player;
        out->playersVehicle = player != nullptr && player->GetMyVehicle() == v;
        return true;
    }

public:
    bool VehicleSound(CEntity* vehicle, SoundVehicle* out) const override {
        CVehicle* v = GetEntityAsVehicle(vehicle);
        if (v == nullptr || out == nullptr) return false;
        *out = SoundVehicle();
        // By now the caller's record has been reset, so on failure its old values are gone and it
        // should not be read.
        if (!FillVehicle(v, out)) return false;
        out->distance = (v->GetPosition() - cSfxFocus()).Magnitude();
        return true;
    }
    bool PlayerVehicleSound(SoundVehicle* out) const override {
        const CPed* player = FindPlayerPed();
        // Goes through VehicleSound, so the distance and the reset of the record follow the same
        // rules as for any other vehicle.
        return player != nullptr && player->GetMyVehicle() != nullptr && VehicleSound(player->GetMyVehicle(), out);
    }
    void EngineStopped(CEntity* vehicle) const override {
        // Clears the bit that Vehicles reads for engineOn; the other flags stay. The vehicle is
        // then reported as off unless its siren flag holds it on.
        if (CVehicle* v = GetEntityAsVehicle(vehicle); v != nullptr)
            v->m_vehicleFlags = static_cast<uint8_t>(v->m_vehicleFlags & ~CVehicle::kFlagEngineOn);
    }
    bool Snowy() const override {
        // Being indoors gives false even in winter.
        return CGameState::IsOutSide(CGameState::currArea) && g_SeasonManager.GetCurrentSeason() == SeasonManager::WINTER;
    }
    int CameraType() const override { return g_CameraManager.m_CurrentCameraType; }
    bool RaceTransitionScreen() const override { return CRace::m_bTransitionScreenActive; }
    // The same flags as FrontEndUp plus ms_bMPPauseMenuActive. A new menu flag has to be added to
    // both lists if both answers should see it.
    bool FrontEndPause() const override {
        return FrontEnd::ms_bMPPauseMenuActive || FrontEnd::m_bStartMenuActive || FrontEnd::m_bSelectMenuActive ||
               FrontEnd::m_bGameTitleMenuActive || FrontEnd::m_bTitleScreenFlag || FrontEnd::ms_bMiniGameInfoActive;
    }
    bool FrontEndUp() const override {
        return FrontEnd::m_bStartMenuActive || FrontEnd::m_bSelectMenuActive || FrontEnd::m_bGameTitleMenuActive ||
               FrontEnd::m_bTitleScreenFlag || FrontEnd::ms_bMiniGameInfoActive;
    }
    bool PlayerPosition(CVector* position) const override {
        const CPed* player = FindPlayerPed();
        // The caller's position is left untouched when there is no player.
        if (player == nullptr) return false;
        *position = player->GetPosition();
        return true;
    }
    bool CoveringMessage() const override {
        return CHomeButtonMenu::getInstance()->isActive() || FrontEnd::ms_bNoControllerMessage || g_bIsErrorMessageOnScreen.load() ||
               Platform_PadGetDisplayMsgObsoleteController() || Platform_PadGetDisplayMsgNoControllerDelaying();
    }
    int Vehicles(SoundVehicleNear* out, int max) const override {
        if (CPools::ms_pVehiclePool == nullptr) return 0;
        const CVector focus = cSfxFocus();
        const CPed* player = FindPlayerPed();
        int n = 0;
        // Walks from the last slot down and stops at max, so with more vehicles than room the low
        // slots are dropped, however near they are. Entries past the returned count are not
        // written.
        for (int i = CPools::ms_pVehiclePool->GetSize() - 1; i >= 0 && n < max; --i) {
            CVehicle* v = static_cast<CVehicle*>(CPools::GetVehicleSlot(i));
            if (v == nullptr) continue;
            SoundVehicleNear& s = out[n++];
            s.entity = v;
            s.distance = (v->GetPosition() - focus).Magnitude();
            s.vehicleClass = v->GetVehicleClass();
            // A siren a script holds on keeps the vehicle heard, parked or not.
            s.engineOn = (v->m_vehicleFlags & CVehicle::kFlagEngineOn) != 0 ||
                         (v->m_vehicleFlags3 & CVehicle::kFlag3SirenAlwaysOn) != 0;
            s.playerRides = player != nullptr && v->DriverEntity() == player;
            // Set by any driver, whereas playerRides needs the driver to be the player.
            s.ownerSet = v->DriverEntity() != nullptr;
        }
        return n;
    }
    int RatDistances(float* out, int max) const override {
        if (CPools::ms_pPedPool == nullptr || MI_RATPED < 0) return 0;
        const CVector focus = cSfxFocus();
        int n = 0;
        // Same order and same tests as Rats, so with equal limits and an unchanged pool both list
        // the rats alike. Dead rats are not sorted out.
        for (int i = CPools::ms_pPedPool->GetSize() - 1; i >= 0 && n < max; --i) {
            const CPed* ped = CPools::ms_pPedPool->GetSlot(i);
            if (ped == nullptr || ped->m_nModelIndex != MI_RATPED) continue;
            out[n++] = (ped->GetPosition() - focus).Magnitude();
        }
        return n;
    }
    bool MissionRunning(const char* name) const override {
        const int mission = g_MissionMgr.FindMission(name);
        // The sign test keeps a name that was not found, which gives a negative index, from being
        // asked about as a mission.
        return mission >= 0 && g_MissionMgr.IsMissionRunning(mission);
    }
    int FindMission(const char* name) const override { return g_MissionMgr.FindMission(name); }
    int WeatherType() const override { return Weather::WeatherType; }
    int TriggerContains(int index, const CVector& point) const override {
        // Three answers are possible: -1 for no such trigger, 1 for inside and 0 for outside. A
        // caller that tests for non-zero would take a missing trigger for a hit.
        if (index < 0) return -1;
        const Trigger* trigger = g_TriggerManager.GetTrigger(index);
        if (trigger == nullptr) return -1;
        return trigger->IsPointWithin3D(point) ? 1 : 0;
    }
    bool PlayerInTrigger(const char* name) const override {
        const CPed* player = FindPlayerPed();
        const Trigger* trigger = g_TriggerManager.GetTrigger(name);
        // Unlike TriggerContains this ignores height, so the player counts as inside at any level
        // above or below the trigger.
        return player != nullptr && trigger != nullptr &&
               trigger->IsPointWithin2D(CVector2D(player->GetPosition().x, player->GetPosition().y));
    }
    bool PlayerMovingTooFast() const override { return FindPlayerIsMovingTooFast(); }
    bool PlayerWears(const char* name) const override {
        const CClothingManager* clothes = CClothingManager::getInstance();
        if (clothes == nullptr) return false;
        const unsigned hash = HashUCstring(name);
        // One name may mean a whole outfit or a single item. The same hash is tried on the outfit
        // first, then on each item worn now.
        if (clothes->IsWearingOutfit(hash)) return true;
        for (const CClothingItem& item : clothes->currentItems)
            if (item.nameHash == hash) return true;
        return false;
    }
    ScreenStrain ScreenEffects() const override {
        ScreenStrain s;
        s.dizzy = CChannelFilter::m_bDizzynessEnable;
        s.dizzyStrength = CChannelFilter::m_rDizzynessStrength;
        s.tired = CChannelFilter::m_bTiredEffectEnable;
        s.tiredStrength = CChannelFilter::m_rTiredEffectStrength;
        return s;
    }
    int TriggerArea(int index) const override {
        // A negative index and an index without a trigger both end as -1.
        const Trigger* trigger = index >= 0 ? g_TriggerManager.GetTrigger(index) : nullptr;
        return trigger != nullptr ? trigger->m_nAreaCode : -1;
    }
    bool MissionIndexRunning(int index) const override { return index >= 0 && g_MissionMgr.IsMissionRunning(index); }
    bool HolidayDecorations() const override {
        return CWorld::Player.m_aScriptSaveData[ScriptSaveDataEnum::ChristmasObjsCreated] == 1;
    }
    bool CloneAlive(unsigned modelHash) const override { return CPopulation::CloneIsAlive(modelHash, 1) > 0; }
    MusicWorld MusicState() const override {
        MusicWorld w;
        w.dayTime = Clock::IsDayTime();
        const Minigame* game = Minigame::ms_pCurMinigame;
        w.minigameRunning = game != nullptr && game->m_bRunning;
        // Type and number are 0 when no game runs, so readers should go by minigameRunning and not
        // by these values.
        w.minigameType = w.minigameRunning ? game->GetType() : 0;
        w.minigameNumber = w.minigameRunning ? game->GetName() : 0;
        w.minigameCompletion = Minigame::IsShowingCompletion();
        w.lessGarish = Minigame::ms_bLessGarish;
        w.miniCutsceneSoundReady = CCutsceneMgr::ms_MiniRunning && CCutsceneMgr::m_MiniSoundReady;
        w.onGirlMission = g_MissionMgr.IsOnGirlMission();
        w.onSecondaryMission = g_MissionMgr.SecInst().IsOnMission();
        CPed* player = FindPlayerPed();
        // The values above hold without a player. Those below keep the record's defaults in that
        // case, and w.player stays as it was to tell the two apart.
        if (player == nullptr) return w;
        w.player = true;
        const CVehicle* vehicle = player->GetMyVehicle();
        // Having the vehicle is not enough: the player must also be in it.
        w.onBike = vehicle != nullptr && player->IsInVehicle() && vehicle->GetVehicleAppearance() == 2;
        w.crouching = player->m_PedFlags.Get(kPedFlagCrouching);
        w.inStealthProp = player->m_bInStealthProp;
        w.stealthPedNearby = StealthPedNearby(*player);
        w.weaponEquipped = player->HasWeaponEquiped();
        w.postAnimCollision = player->CollidePostAnimUpdate();
        w.physicalState = CWorld::Player.GetPhysicalState();
        w.punishmentPoints = player->m_nPunishmentPoints;
        // The player record's amount is the frame's distance times its
        // length in seconds, which no run on foot lifts over the running
        // music's 0.1; the music reads the distance per 30th of a second
        // instead, so a run (some 4 m/s) passes it and a walk does not.
        const float seconds = CTimer::ms_fTimeStep / 50.0f;
        // At 4 m/s and a frame of 1/30 s the distance is 0.133 and the stored amount 0.00444;
        // divided by 30/900 that gives 0.133 again, above 0.1. A walk at 1.5 m/s gives 0.05. The
        // amount holds the frame time once and the distance once more, hence the square. A time
        // step of 0 gives 0 instead of a division by zero.
        w.movement = seconds > 0.0f ? CWorld::Player.m_fMoveAmount / (30.0f * seconds * seconds) : 0.0f;
        // Adds to the counters as they stand in w, so it is called once per record.
        CountAttackers(player, w);
        return w;
    }
    bool PlayerHiding() const override {
        const CPed* player = FindPlayerPed();
        return player != nullptr && player->m_bInStealthProp;
    }
    bool SightBlocked(const CVector& from, const CVector& to) const override {
        CColPoint point;
        CEntity* hit = nullptr;
        // The query asks for buildings and skips what can be seen through, so peds and vehicles
        // are not asked about. The contact point and the entity hit are required by the call but
        // not used.
        return CWorld::ProcessLineOfSight(from, to, point, hit, CWorld::QUERY_BUILDINGS | CWorld::QUERY_SKIP_SEE_THROUGH);
    }
    // The world emitters.
    int EmitterPoints(SoundEmitterPoint* out, int max) const override {
        PointList* list = EmitterList();
        // -1 says that the area has no list, while 0 says that the list is there but holds no
        // points.
        if (list == nullptr) return -1;
        int n = 0;
        // Next takes no argument, so the list itself keeps the place of the walk. Do not start a
        // second walk of the same list inside this loop.
        for (WorldPoint* p = list->Begin(); p != nullptr && n < max; p = list->Next()) {
            // A point's place in this array is the index that SetEmitterPointOff expects, so no
            // point may be skipped or reordered here.
            SoundEmitterPoint& e = out[n++];
            e.position = p->m_vecPosition;
            e.mission = p->m_nMission;
            // The names cross over: emitterId takes the label hash, while the point's own
            // m_nEmitterId goes into sfxIndex. Further down, streamA and streamB take the two fade
            // times.
            e.emitterId = p->m_nLabelHash;
            e.streamHash = p->m_nStreamHash;
            e.sfxIndex = p->m_nEmitterId;
            e.bank = p->m_nBankIndex;
            e.startHour = p->m_nStartHour;
            e.endHour = p->m_nEndHour;
            e.curve = p->m_nSoundLevelClass;
            e.volume = p->m_nVolume;
            e.weatherMask = p->m_nWeatherMask;
            e.streamA = p->m_nFadeInTime;
            e.streamB = p->m_nFadeOutTime;
            // Points that are switched off are listed too, with bit 0x08 set here, so indices do
            // not shift when one goes off.
            e.flags = p->m_nFlags;
        }
        return n;
    }
    void SetEmitterPointOff(int index, bool off) const override {
        PointList* list = EmitterList();
        if (list == nullptr || index < 0) return;
        int i = 0;
        // Counts along the list in the order of EmitterPoints. An index past the end changes
        // nothing.
        for (WorldPoint* p = list->Begin(); p != nullptr; p = list->Next(), ++i) {
            if (i != index) continue;
            if (off) {
                // Just this one bit changes: flags of 0x01 become 0x09, and switching the point on
                // again gives 0x01.
                p->m_nFlags |= kEmitterPointOff;
            } else {
                p->m_nFlags &= static_cast<uint8_t>(~kEmitterPointOff);
            }
            return;
        }
    }
    bool TimeInRange(int fromHour, int toHour) const override {
        // Works in whole hours, as both minute arguments are 0.
        return Clock::GetIsTimeInRange(static_cast<unsigned>(fromHour), static_cast<unsigned>(toHour), 0, 0);
    }
    bool OnMission() const override { return g_MissionMgr.IsOnMission(); }
    int RunningTopMission() const override {
        CMissionRunInst& top = g_MissionMgr.TopInst();
        // The top instance can hold a mission number without that mission running, so both are
        // tested before the number is given out.
        return top.m_nMission >= 0 && top.IsMissionRunning(top.m_nMission) ? top.m_nMission : -1;
    }
    int Rats(CEntity** out, float* distance, int max) const override {
        if (CPools::ms_pPedPool == nullptr || MI_RATPED < 0) return 0;
        const CVector focus = cSfxFocus();
        int n = 0;
        for (int i = CPools::ms_pPedPool->GetSize() - 1; i >= 0 && n < max; --i) {
            CPed* ped = CPools::ms_pPedPool->GetSlot(i);
            if (ped == nullptr || ped->m_nModelIndex != MI_RATPED) continue;
            // Both arrays use the same index, so the increment waits for the second write. Each
            // needs room for max entries.
            out[n] = ped;
            distance[n++] = (ped->GetPosition() - focus).Magnitude();
        }
        return n;
    }
    bool LoopHostInterrupted(CEntity* host) const override {
        const CPed* ped = GetEntityAsPed(host);
        if (ped == nullptr) return false;
        const CPed* player = FindPlayerPed();
        // A ped host is interrupted when it is out of control or when the player has hold of it. A
        // host that is not a ped never is.
        return !ped->IsPedInControl() || (player != nullptr && player->GetGrappleTarget() == ped);
    }
    CEntity* PedHolds(CEntity* entity) const override {
        const CPed* ped = GetEntityAsPed(entity);
        return ped != nullptr ? ped->GetGrappleTarget() : nullptr;
    }
    void MarkPedSoundLoop(CEntity* entity, bool on) const override {
        // Sets or clears the flag alone; entities that are not peds are ignored.
        if (CPed* ped = GetEntityAsPed(entity)) ped->m_PedFlags.Set(kPedFlagDropSoundLoops, on);
    }

private:
    static constexpr uint8_t kEmitterPointOff = 0x08;
    // The current area's emitter points: "SP_" and the area's name.
    static PointList* EmitterList() {
        // The list follows the current area, so an index from EmitterPoints is good only while the
        // area stays the same.
        const char* area = VisibleAreaEnum::GetName(CGameState::currArea);
        if (area == nullptr) return nullptr;
        char name[64];
        // A name longer than 63 characters is cut to fit, and the lookup then uses the cut form.
        std::snprintf(name, sizeof name, "SP_%s", area);
        const int index = g_PointListManager.GetPointListIndex(name);
        return index >= 0 ? g_PointListManager.GetPointList(index) : nullptr;
    }
};

}  // namespace

ISoundServices& TheSoundServices() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static FlowSoundServices services;
    return services;
}
