/*
 * Decides where and in what condition the player comes back after a knock-out, an arrest, a sleep
 * or a lost mission. KillPlayer and MissionFail record a reason in
 * CWorld::Player.m_nRestartReason, and Update acts on it once the fade and the completion display
 * allow. ResurrectPlayer then asks SelectRestartPosition for a place, resets the player, and
 * leaves the place in CGame's saved fields instead of moving him itself. The places come from
 * three tables of start points, one default per table and two overrides. The reason must stay set
 * until the place has been chosen, because the choice depends on it.
 */
#include "game/flow/GameLogic.h"

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "engine/render/device/Gu.h"
#include "game/anim/CutsceneMgr.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/SfxAudioManager.h"
#include "game/camera/CameraManager.h"
#include "game/effects/ScriptEffectManager.h"
#include "game/core/ScriptEvents.h"
#include "game/flow/Game.h"
#include "game/hud/Hud.h"
#include "game/minigames/Minigame.h"
#include "game/peds/Ped.h"
#include "game/peds/PlayerPed.h"
#include "game/peds/Population.h"
#include "game/progress/CheatInvulnerability.h"
#include "game/progress/Clock.h"
#include "game/missions/MissionMgr.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/vehicles/AmbientVehicles.h"
#include "game/vehicles/Vehicle.h"
#include "game/visuals/ChannelFilter.h"
#include "game/visuals/DecalManager.h"
#include "game/collision/ColModel.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/world/World.h"

namespace {

// Start points keep headings in degrees, while the saved heading is in radians: 90 becomes about
// 1.571.
constexpr float kDegreesToRadians = 3.1415927f / 180.0f;
// What a revive clears around the origin: in effect the whole town.
constexpr float kClearRadius = 4000.0f;
// The main-heap block the clean-up after a death makes room for.
constexpr unsigned long kRestartBytesNeeded = 1800000;
constexpr const char* kWakeUpNode = "/Global/Ambient/MissionSpec/WakeUp/WakeUp_Anywhere";
constexpr const char* kWakeUpFile = "Act/Anim/Ambient.act";

constexpr const char* kZoneCarnival = "ZoneCarnival";
// The zones an outdoor point and the player may share, in the order tried.
constexpr const char* kZones[] = {kZoneCarnival, "ZoneBusiness", "ZoneIndustrial", "ZonePoor", "ZoneRich",
                                  "ZoneSchool"};

// Whether hour h lies in [start, end), or across midnight when end is not
// after start.
bool HoursFit(int start, int end, int h) { return start < end ? (start <= h && h < end) : (h >= start || h < end); }

// The hours in which a passed-out player wakes to morning instead.
bool IsEarlyMorning(int h) { return h >= 2 && h <= 7; }

// A zone whose trigger does not exist counts as not containing the point. Height is ignored.
bool InZone(const char* zone, const CVector& p) {
    const Trigger* trigger = g_TriggerManager.GetTrigger(zone);
    return trigger != nullptr && trigger->IsPointWithin2D(CVector2D(p));
}

bool InZoneBoth(const char* zone, const CVector& a, const CVector& b) { return InZone(zone, a) && InZone(zone, b); }

// Only starts the fade. Callers set m_bWaitingForFade so that Update holds the revive until the
// fade status is 1.
void FadeToBlack() {
    g_CameraManager.SetScreenFadeColour(0, 0, 0, 255);
    g_CameraManager.SetScreenFade(1.0f, 1, false);
}

// The height of the model's base below its centre.
float DistanceFromCentreToBase(const CPed* ped) {
    // The lower bound is negative when the base lies below the centre, so a minimum z of -1.0
    // gives 1.0. Without a collision model the distance is 0.
    const CColModel* col = CModelInfo::GetColModel(ped);
    return col != nullptr ? -col->m_boundingBox.m_min.z : 0.0f;
}

// The position, heading (radians), area and camera a point gives: its
// alternative place when it has one.
void TakePoint(const StartPoint& p, CVector* position, float* heading, int* area, CVector* camera) {
    // An alternative area of -1 means there is no alternative place. The camera position is shared
    // by both places.
    if (p.m_nAltArea != -1) {
        *position = p.m_vecAltPosition;
        *heading = p.m_fAltHeading * kDegreesToRadians;
        *area = p.m_nAltArea;
    } else {
        *position = p.m_vecPosition;
        *heading = p.m_fHeading * kDegreesToRadians;
        *area = p.m_nArea;
    }
    *camera = p.m_vecCameraPosition;
}

}  // namespace

// The marker position makes a fresh point a free slot, which is what IsUsed tests.
StartPoint::StartPoint()
    : m_vecPosition(UNINITIALISED_POSITION),
      m_vecAltPosition(UNINITIALISED_POSITION),
      m_vecCameraPosition(UNINITIALISED_POSITION) {}

// Looks at the main position alone, so writing a fresh StartPoint over a slot is enough to free
// it.
bool StartPoint::IsUsed() const { return !(m_vecPosition == UNINITIALISED_POSITION); }

// The first call creates the instance and installs it for the scripts in one step. The static
// initialiser runs once, so later calls return the same object, which is never deleted here.
GameLogic* GameLogic::getInstance() {
    // The scripts reach the restart points through the installed instance.
    static GameLogic* s_instance = [] {
        auto* logic = new GameLogic();
        SetRestartPoints(logic);
        return logic;
    }();
    return s_instance;
}

GameLogic::GameLogic() { Clear(); }

void GameLogic::Init() {
    MARROWFEN_TRACE("GameLogic::Init");
    Clear();
}

// Empties the tables, the defaults and the pending flags. The knock-out and arrest overrides are
// left alone; ResetRespawnOverrides switches those off.
void GameLogic::Clear() {
    for (StartPoint* table : {m_KOPoints, m_ArrestPoints, m_SleepPoints}) {
        for (int i = 0; i < kNumStartPoints; ++i) table[i] = StartPoint();
    }
    m_DefaultKOPoint = StartPoint();
    m_DefaultArrestPoint = StartPoint();
    m_DefaultSleepPoint = StartPoint();
    m_BustedCallback.Release();
    m_bStayInPlace = false;
    m_bWaitingForFade = false;
    m_bEarlyMorning = false;
}

// The script function receives true for an arrest and false for a knock-out or sleep. KillPlayer
// calls it directly on a mission; outside one the call waits for Update.
void GameLogic::CallBustedCallback(bool arrested) { ScriptEvents().CallFunction(m_BustedCallback, arrested); }

void GameLogic::Update() {
    MARROWFEN_TRACE("GameLogic::Update");
    if (CCutsceneMgr::ms_cutsceneProcessing) return;
    // The player must not be seen jumping to his new place, so while a fade is awaited nothing
    // happens until the screen has reached fade status 1.
    if (m_bWaitingForFade && g_CameraManager.GetScreenFadeStatus() != 1) return;
    // An ordinary completion display delays the revive until it has gone; the two flagged kinds do
    // not hold it up.
    if (Minigame::IsShowingCompletion() && !Minigame::ms_bUberCompletion && !Minigame::ms_bLessGarish) return;

    const int state = CWorld::Player.m_nRestartReason;
    bool revive = false;
    // The mission reasons are left out on purpose of this test: a lost mission gets no revive from
    // here, though it still reaches the clock step below.
    if (state == STATE_ARRESTED || state == STATE_KNOCKED_OUT || state == STATE_ASLEEP) {
        MusicPlayer::Player(0).StopMusicWithFade(MUSIC_PRIORITY_NONE, -1);
        CallBustedCallback(state == STATE_ARRESTED);
        revive = true;
    }

    // Despite its name, m_bEarlyMorning is a latch that is set at any hour, so the clock is moved
    // at most once per restart. A knock-out at 03:00 wakes at 08:00, one at 01:00 keeps its time.
    // The step comes before ResurrectPlayer, so start points are matched against the new hour. The
    // latch opens again when an update sees STATE_PLAYING.
    if (!m_bEarlyMorning && state != STATE_PLAYING) {
        if (IsEarlyMorning(Clock::ms_nGameClockHours)) Clock::SetGameClock(8, 0);
        m_bEarlyMorning = true;
    } else if (m_bEarlyMorning && state == STATE_PLAYING) {
        m_bEarlyMorning = false;
    }

    if (revive) {
        m_bWaitingForFade = false;
        CWorld::ClearExcitingStuffFromArea(CVector(0.0f, 0.0f, 0.0f), kClearRadius, true);
        // ResurrectPlayer needs somewhere to put the camera position; the value is not used here
        // because it also stores what matters in CGame.
        CVector camera;
        ResurrectPlayer(false, camera);
        g_CameraManager.Reset();
    }
}

// On a mission both mission runs are told and the method returns without writing a restart reason
// itself. Outside one it records the reason and starts the fade, and Update finishes the work in a
// later call.
void GameLogic::KillPlayer(bool arrested, bool knockedOut, bool asleep) {
    MARROWFEN_TRACE("GameLogic::KillPlayer", arrested, knockedOut, asleep);
    // Read once before the runs are failed, so that the whole method follows one path even if
    // failing them changes the answer.
    const bool onMission = g_MissionMgr.IsOnMission();
    if (!arrested && knockedOut && !onMission) {
        Minigame::SetCompletion(asleep ? "SLEEP" : "DEAD", true, 0.0f, nullptr, nullptr, 0);
    }

    if (onMission) {
        CMissionRunInst* secondary = &g_MissionMgr.SecInst();
        CMissionRunInst* primary = &g_MissionMgr.PrimInst();
        // Both results are stored before they are tested, so both runs hear of the failure;
        // joining the calls with || would skip the primary run whenever the secondary one took it.
        const bool secondaryTook = secondary->MissionFail(false, arrested, knockedOut, true, false, nullptr, asleep);
        const bool primaryTook = primary->MissionFail(false, arrested, knockedOut, true,
                                                      !CWorld::Player.GetSuppressFailDisplay(), nullptr, asleep);
        CallBustedCallback(arrested);
        // The fade starts here only when neither run took the failure and at least one of them is
        // in state 12.
        if (!secondaryTook && !primaryTook && (secondary->GetState() == 12 || primary->GetState() == 12)) {
            m_bWaitingForFade = true;
            FadeToBlack();
        }
        return;
    }
    CWorld::Player.m_nRestartReason = arrested ? STATE_ARRESTED : STATE_KNOCKED_OUT;
    m_bWaitingForFade = true;
    FadeToBlack();
}

void GameLogic::MissionFail(bool busted, bool knockedOut, bool asleep) {
    MARROWFEN_TRACE("GameLogic::MissionFail", busted, knockedOut, asleep);
    // The order of the tests settles overlapping flags: busted beats asleep, and asleep beats
    // knocked out. With knockedOut and asleep both true the result is STATE_MISSION_ASLEEP. With
    // no flag set it stays a plain failure.
    State state = STATE_MISSION_FAILED;
    if (busted) {
        state = STATE_MISSION_BUSTED;
    } else if (asleep) {
        state = STATE_MISSION_ASLEEP;
    } else if (knockedOut) {
        state = STATE_MISSION_KNOCKED_OUT;
    }
    CWorld::Player.m_nRestartReason = static_cast<uint8_t>(state);
}

// Searches twice: first for a point tied to the current interior area, then for an outdoor point
// sharing a zone with the player. The lowest matching slot wins, so the order in which points were
// added matters. The index is written only when the result is true.
bool GameLogic::MatchRestartPosition(StartPoint* table, int& index) {
    const int h = Clock::ms_nGameClockHours;
    for (int i = 0; i < kNumStartPoints; ++i) {
        const StartPoint& p = table[i];
        // Hours 22 to 6 fit at 23 and at 5 but not at 6. Equal start and end hours fit all day,
        // since every hour is either at or after the start or before it.
        if (p.IsUsed() && p.m_nInteriorArea != -1 && HoursFit(p.m_nStartHour, p.m_nEndHour, h) &&
            p.m_nInteriorArea == CGame::currArea) {
            index = i;
            return true;
        }
    }
    const CPed* player = FindPlayerPed();
    // Outdoor points are compared with the player's own position, so without a player only the
    // interior search can succeed.
    if (player == nullptr) return false;
    const CVector playerPos = player->GetPosition();
    for (int i = 0; i < kNumStartPoints; ++i) {
        const StartPoint& p = table[i];
        // An interior area of -1 marks an outdoor point. Interior points are skipped here, so one
        // for another area can never match by zone.
        if (!p.IsUsed() || p.m_nInteriorArea != -1 || !HoursFit(p.m_nStartHour, p.m_nEndHour, h)) continue;
        // Rich houses back onto the carnival grounds: the rich zone counts
        // only when neither place is in the carnival.
        const bool carnival = InZone(kZoneCarnival, playerPos) || InZone(kZoneCarnival, p.m_vecPosition);
        for (const char* zone : kZones) {
            // Index 4 is ZoneRich, so this test depends on the order of kZones and must change
            // with it.
            if (zone == kZones[4] && carnival) continue;
            // Any one shared zone is enough. The point's main position is tested even if it has an
            // alternative place, which TakePoint may then hand out.
            if (InZoneBoth(zone, playerPos, p.m_vecPosition)) {
                index = i;
                return true;
            }
        }
    }
    return false;
}

// Fills the outputs with the player's present place first, then lets the restart reason replace
// it. Whatever a case leaves untouched therefore keeps a usable value. The heading goes out in
// radians, and the camera stays at the no-position marker unless a point supplies one.
void GameLogic::SelectRestartPosition(bool stayInPlace, CVector* position, float* heading, int* area,
                                      CVector* cameraPosition) {
    // Staying in place is handled as a plain mission failure, whatever reason is recorded.
    const int state = stayInPlace ? int(STATE_MISSION_FAILED) : int(CWorld::Player.m_nRestartReason);
    CPed* player = FindPlayerPed();
    const CVector ownPosition = player != nullptr ? player->GetPosition() : CVector(0.0f, 0.0f, 0.0f);
    const float ownHeading = player != nullptr ? player->GetHeading() : 0.0f;
    const int ownArea = CGame::currArea;
    const bool inLiquid = player != nullptr && player->IsInLiquid();
    const bool held = player != nullptr && player->m_pHeldBy != nullptr;

    *position = ownPosition;
    *heading = ownHeading;
    *area = ownArea;
    *cameraPosition = UNINITIALISED_POSITION;
    // Out of water or another's hold: the default knock-out point, when
    // there is one (a free default would put him at the no-position).
    if ((inLiquid || held) && m_DefaultKOPoint.IsUsed()) {
        *position = m_DefaultKOPoint.m_vecPosition;
        *heading = m_DefaultKOPoint.m_fHeading * kDegreesToRadians;
        *area = m_DefaultKOPoint.m_nArea;
        *cameraPosition = m_DefaultKOPoint.m_vecCameraPosition;
    }
    // Remembers the place after the water and hold rule, so it may be the default knock-out
    // point's and not the player's own.
    const float startHeading = *heading;
    const int startArea = *area;

    int index = -1;
    switch (state) {
    case STATE_KNOCKED_OUT:
    case STATE_ARRESTED:
    case STATE_MISSION_BUSTED: {
        const bool ko = state == STATE_KNOCKED_OUT;
        StartPoint* table = ko ? m_KOPoints : m_ArrestPoints;
        const StartPoint& fallback = ko ? m_DefaultKOPoint : m_DefaultArrestPoint;
        // An override beats both the table and the default. Its heading is passed on unconverted,
        // so it must already be in radians, and it supplies no camera position.
        if (ko ? m_bKOOverride : m_bArrestOverride) {
            *position = ko ? m_vecKOOverridePosition : m_vecArrestOverridePosition;
            *heading = ko ? m_fKOOverrideHeading : m_fArrestOverrideHeading;
            *area = ko ? m_nKOOverrideArea : m_nArrestOverrideArea;
        } else if (MatchRestartPosition(table, index)) {
            TakePoint(table[index], position, heading, area, cameraPosition);
        } else if (fallback.IsUsed()) {
            TakePoint(fallback, position, heading, area, cameraPosition);
        }
        break;
    }
    // Falls through four choices: a matching sleep point, the default sleep point, the place kept
    // for a stealth prop, and finally the spot where he lies. The last is refused in liquid or
    // while held, which leaves the place chosen above.
    case STATE_ASLEEP:
        if (MatchRestartPosition(m_SleepPoints, index)) {
            TakePoint(m_SleepPoints[index], position, heading, area, cameraPosition);
        } else if (m_DefaultSleepPoint.IsUsed()) {
            TakePoint(m_DefaultSleepPoint, position, heading, area, cameraPosition);
        } else if (player != nullptr && player->m_bInStealthProp && !held) {
            *position = g_MissionMgr.m_vecStealthPropPosition;
            *heading = startHeading;
            *area = startArea;
        } else if (player != nullptr && !inLiquid && !held) {
            // Tells ResurrectPlayer not to request a move; it is cleared there after use.
            m_bStayInPlace = true;
            bool found = false;
            // The search starts 1.0 above the position so that a player slightly sunk into the
            // floor still finds it. With ground at 10.0 and a base 1.0 below the centre, z becomes
            // 11.0. If no ground is found the height is kept.
            const float ground = CWorld::FindGroundZForPed(position->x, position->y, position->z + 1.0f, &found,
                                                           CWorld::QUERY_BUILDINGS | CWorld::QUERY_OBJECTS);
            if (found) position->z = ground + DistanceFromCentreToBase(player);
        }
        break;
    // Puts his own place back, so the default knock-out point does not apply here even in water or
    // while he is held.
    case STATE_MISSION_FAILED:
        *position = ownPosition;
        *heading = ownHeading;
        *area = ownArea;
        break;
    // Missions lost by knock-out or sleep end up here and keep his own place, or the default
    // knock-out point when he was in liquid or held.
    default:
        break;
    }
}

// The order matters: the place is chosen first, while the reason, the holder and the stealth prop
// flag are still set, then memory is cleared, and only then is the player reset. The user pause
// opened at the top must be closed at the end, so an early return would leave the game paused.
void GameLogic::ResurrectPlayer(bool stayInPlace, CVector& cameraPosition) {
    MARROWFEN_TRACE("GameLogic::ResurrectPlayer", stayInPlace);
    CTimer::StartUserPause();
    CHud::Reset();

    CVector position;
    float heading = 0.0f;
    int area = -1;
    SelectRestartPosition(stayInPlace, &position, &heading, &area, &cameraPosition);
    CGame::m_sbRestartMission = stayInPlace;

    // Tidying the heap can move blocks, so the GPU is held until Release, after the last of the
    // memory work.
    cGu::WaitAndHold();
    CStreaming::FlushRequestList();
    CStreaming::DeleteQvlObjectsAfterDeath(position);
    CStreaming::RemoveUnusedModelsInLoadedList();
    CGame::DrasticTidyUpMemory(true, kRestartBytesNeeded);
    cGu::Release();

    ScriptEffectManager::CreateAreaEffects(CGame::currArea);
    DecalManager::RemoveAllDecals();
    CAmbientVehicles::OnRestart();
    CPopulation::OnRestart();
    CStreaming::RemoveBuildingsNotInArea(CGame::currArea);

    Platform_PadStopVibration(0);
    CChannelFilter::m_bDizzynessEnable = false;
    CChannelFilter::m_rDizzynessStrength = 0.0f;

    CPlayerInfo& record = CWorld::Player;
    // Copied because the record goes back to STATE_PLAYING further down, while later steps still
    // need the old reason.
    const int state = record.m_nRestartReason;
    CPed* ped = FindPlayerPed();
    auto* playerPed = dynamic_cast<CPlayerPed*>(ped);
    const bool arrested = state == STATE_ARRESTED || state == STATE_MISSION_BUSTED;
    // Punishment points survive a mission that was failed, slept through or lost by knock-out, but
    // not one lost by arrest.
    if (playerPed != nullptr && state != STATE_MISSION_FAILED && state != STATE_MISSION_KNOCKED_OUT &&
        state != STATE_MISSION_ASLEEP) {
        playerPed->ResetPunishmentPoints();
    }
    // If Update has already moved the clock to 8, the hour no longer counts as early morning and
    // nothing changes here.
    if ((state == STATE_ASLEEP || state == STATE_MISSION_ASLEEP) && IsEarlyMorning(Clock::ms_nGameClockHours)) {
        Clock::SetGameClock(8, 0);
    }
    if (arrested && playerPed != nullptr) playerPed->ClearPlayerWeaponsOnBusted();

    CVehicle* vehicle = nullptr;
    if (ped != nullptr) {
        // Read before Reset and the refill below, since it may have to be put back.
        const float health = ped->m_fHealth;
        ped->m_bInStealthProp = false;
        if (playerPed != nullptr) playerPed->m_bPassedOut = false;
        // The reset forgets the vehicle; it is destroyed below.
        vehicle = ped->m_pMyVehicle;
        ped->Reset();
        if (state == STATE_MISSION_BUSTED) ped->ShutDownCurrentWeapon();
        // Must be done with or without a ped: a reason left at knocked out, arrested or asleep
        // would make Update revive him again.
        record.m_nRestartReason = STATE_PLAYING;
        ped->SetHealth(ped->m_fMaxHealth);
        // Waking from a knock-out, arrest, sleep or a mission lost that way
        // is at full health; otherwise what he had stays.
        const bool fullHealth = stayInPlace || arrested || state == STATE_KNOCKED_OUT || state == STATE_ASLEEP ||
                                state == STATE_MISSION_KNOCKED_OUT || state == STATE_MISSION_ASLEEP;
        // After some other reason, a player with 40 of 100 goes back to 40. One with no health
        // left keeps the full amount, so he does not come back dead.
        if (health > 0.0f && !fullHealth) ped->SetHealth(health);

        ped->SetVehicle(nullptr);
        record.MakePlayerSafe(false);
        if (playerPed != nullptr) playerPed->SetInitialState();
        if (ActionController* controller = ped->GetActionController()) controller->Stop();
        ped->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
        ped->m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
        ped->m_pHeldBy = nullptr;
    } else {
        record.m_nRestartReason = STATE_PLAYING;
    }

    // The move itself is left to whoever checks ShouldMovePlayer; this only stores the target and
    // raises the request.
    if (!m_bStayInPlace) {
        CGame::m_sPlayerPositioningMechanism = 1;
        CGame::m_sSavedPosition = position;
        CGame::m_sSavedCameraPosition = cameraPosition;
        CGame::m_sSavedHeadingInRadians = heading;
        CGame::m_sSavedAreaCode = area;
        CGame::SetShouldMovePlayer();
    } else {
        CGame::m_sSavedCameraPosition = CVector(0.0f, 0.0f, 0.0f);
    }
    // Holds for one revive only; left set, it would cancel the move of the next one.
    m_bStayInPlace = false;

    if (vehicle != nullptr) {
        // Takes him out of the driver's seat first, so the vehicle no longer refers to him when it
        // is destroyed.
        if (vehicle->m_seatList.GetOccupant(0) == ped) vehicle->m_seatList.SetDriver(nullptr);
        // Taken out of the world before the delete, so that the world is not left with a pointer
        // to freed memory.
        CWorld::Remove(vehicle);
        delete vehicle;
    }

    // Only a sleep outside a mission plays the wake-up action; STATE_MISSION_ASLEEP does not.
    if (state == STATE_ASLEEP && ped != nullptr) ped->SetActionNode(kWakeUpNode, kWakeUpFile);

    CheatInvulnerability::SetupPlayerAccordingly();
    if (gpScreamer != nullptr) gpScreamer->NotePlayerRevived(CTimer::m_snTimeInMilliseconds, position);
    CTimer::EndUserPause();
}

void GameLogic::AddPoint(StartPoint* table, int interiorArea, const CVector& position, float heading, int area,
                         int startHour, int endHour, const CVector& altPosition, float altHeading, int altArea) {
    // Takes the first free slot, including one freed by RemovePoint. When all kNumStartPoints
    // slots are in use the table stays as it is.
    for (int i = 0; i < kNumStartPoints; ++i) {
        if (table[i].IsUsed()) continue;
        SetDefault(table[i], position, heading, area, startHour, endHour, altPosition, altHeading, altArea);
        // Has to follow SetDefault, which resets the whole slot and with it the interior area.
        table[i].m_nInteriorArea = interiorArea;
        return;
    }
}

void GameLogic::RemovePoint(StartPoint* table, const CVector& position) {
    for (int i = 0; i < kNumStartPoints; ++i) {
        // Positions are compared exactly, so the caller must pass the same main position the point
        // was added with. Only the first match is freed.
        if (table[i].IsUsed() && table[i].m_vecPosition == position) {
            table[i] = StartPoint();
            return;
        }
    }
}

void GameLogic::SetDefault(StartPoint& point, const CVector& position, float heading, int area, int startHour,
                           int endHour, const CVector& altPosition, float altHeading, int altArea) {
    // Starting from a fresh point drops the old camera position and interior area, so a camera
    // must be set again after this call.
    point = StartPoint();
    point.m_vecPosition = position;
    point.m_fHeading = heading;
    point.m_nArea = area;
    point.m_nStartHour = startHour;
    point.m_nEndHour = endHour;
    point.m_vecAltPosition = altPosition;
    point.m_fAltHeading = altHeading;
    point.m_nAltArea = altArea;
}

void GameLogic::SetCameraPos(StartPoint* table, const CVector& position, const CVector& camera) {
    for (int i = 0; i < kNumStartPoints; ++i) {
        StartPoint& p = table[i];
        if (!p.IsUsed()) continue;
        // A point is known by the place the player would really be put at. One with an alternative
        // area answers to its alternative position and not to its main one. There is no early
        // exit, so all points sharing that place get the camera.
        if ((p.m_nAltArea == -1 && p.m_vecPosition == position) || p.m_vecAltPosition == position) {
            p.m_vecCameraPosition = camera;
        }
    }
}

StartPoint* GameLogic::TableOf(RestartKind kind) {
    switch (kind) {
        case RestartKind::KnockedOut: return m_KOPoints;
        case RestartKind::Arrested: return m_ArrestPoints;
        case RestartKind::Asleep: break;
    }
    // Asleep leaves the switch to reach this return, which also gives every path through the
    // method a result.
    return m_SleepPoints;
}

StartPoint& GameLogic::DefaultOf(RestartKind kind) {
    switch (kind) {
        case RestartKind::KnockedOut: return m_DefaultKOPoint;
        case RestartKind::Arrested: return m_DefaultArrestPoint;
        case RestartKind::Asleep: break;
    }
    return m_DefaultSleepPoint;
}

// An interior area of -1 adds an outdoor point, matched by zone; another value ties the point to
// that area.
void GameLogic::AddRestartPoint(RestartKind kind, int interiorArea, const RestartPointPlace& p) {
    AddPoint(TableOf(kind), interiorArea, p.position, p.heading, p.area, p.startHour, p.endHour, p.altPosition,
             p.altHeading, p.altArea);
}

void GameLogic::RemoveRestartPoint(RestartKind kind, const CVector& position) { RemovePoint(TableOf(kind), position); }

void GameLogic::SetDefaultRestartPoint(RestartKind kind, const RestartPointPlace& p) {
    SetDefault(DefaultOf(kind), p.position, p.heading, p.area, p.startHour, p.endHour, p.altPosition, p.altHeading,
               p.altArea);
}

void GameLogic::SetRestartCameraPos(RestartKind kind, const CVector& position, const CVector& camera) {
    SetCameraPos(TableOf(kind), position, camera);
}

// Needs no position to search by, but must come after SetDefaultRestartPoint, which wipes the
// camera.
void GameLogic::SetDefaultRestartCameraPos(RestartKind kind, const CVector& camera) {
    DefaultOf(kind).m_vecCameraPosition = camera;
}

void GameLogic::AddKOStartPoint(const CVector& position, float heading, int area, int startHour, int endHour,
                                const CVector& altPosition, float altHeading, int altArea) {
    // The -1 makes this an outdoor point, found through the zone it shares with the player.
    AddPoint(m_KOPoints, -1, position, heading, area, startHour, endHour, altPosition, altHeading, altArea);
}

void GameLogic::AddArrestedStartPoint(const CVector& position, float heading, int area, int startHour, int endHour,
                                      const CVector& altPosition, float altHeading, int altArea) {
    AddPoint(m_ArrestPoints, -1, position, heading, area, startHour, endHour, altPosition, altHeading, altArea);
}

void GameLogic::AddInteriorKOStartPoint(int interiorArea, const CVector& position, float heading, int area,
                                        int startHour, int endHour, const CVector& altPosition, float altHeading,
                                        int altArea) {
    AddPoint(m_KOPoints, interiorArea, position, heading, area, startHour, endHour, altPosition, altHeading, altArea);
}

void GameLogic::AddInteriorArrestStartPoint(int interiorArea, const CVector& position, float heading, int area,
                                            int startHour, int endHour, const CVector& altPosition, float altHeading,
                                            int altArea) {
    AddPoint(m_ArrestPoints, interiorArea, position, heading, area, startHour, endHour, altPosition, altHeading,
             altArea);
}

void GameLogic::AddInteriorAsleepStartPoint(int interiorArea, const CVector& position, float heading, int area,
                                            int startHour, int endHour, const CVector& altPosition, float altHeading,
                                            int altArea) {
    AddPoint(m_SleepPoints, interiorArea, position, heading, area, startHour, endHour, altPosition, altHeading,
             altArea);
}

// Outdoor and interior points share one table, so this can remove either kind.
void GameLogic::RemoveKOStartPoint(const CVector& position) { RemovePoint(m_KOPoints, position); }

void GameLogic::RemoveArrestedStartPoint(const CVector& position) { RemovePoint(m_ArrestPoints, position); }

// SelectRestartPosition never checks a default's hours, so it serves at any time of day. This one
// is also the way out of liquid or another's hold.
void GameLogic::SetDefaultKOStartPoint(const CVector& position, float heading, int area, int startHour, int endHour,
                                       const CVector& altPosition, float altHeading, int altArea) {
    SetDefault(m_DefaultKOPoint, position, heading, area, startHour, endHour, altPosition, altHeading, altArea);
}

void GameLogic::SetDefaultArrestedStartPoint(const CVector& position, float heading, int area, int startHour,
                                             int endHour, const CVector& altPosition, float altHeading, int altArea) {
    SetDefault(m_DefaultArrestPoint, position, heading, area, startHour, endHour, altPosition, altHeading, altArea);
}

void GameLogic::SetDefaultAsleepStartPoint(const CVector& position, float heading, int area, int startHour,
                                           int endHour, const CVector& altPosition, float altHeading, int altArea) {
    SetDefault(m_DefaultSleepPoint, position, heading, area, startHour, endHour, altPosition, altHeading, altArea);
}

// Stays in force for every later knock-out restart until ResetRespawnOverrides, not just the next
// one. The heading is in radians, unlike those of the start points.
void GameLogic::SetOverrideKOPoint(const CVector& position, float heading, int area) {
    m_bKOOverride = true;
    m_vecKOOverridePosition = position;
    m_fKOOverrideHeading = heading;
    m_nKOOverrideArea = area;
}

// Applies both to an ordinary arrest and to a mission lost by arrest.
void GameLogic::SetOverrideArrestPoint(const CVector& position, float heading, int area) {
    m_bArrestOverride = true;
    m_vecArrestOverridePosition = position;
    m_fArrestOverrideHeading = heading;
    m_nArrestOverrideArea = area;
}

// Clearing the flags is enough, because the stored places are read only while their flag is set.
void GameLogic::ResetRespawnOverrides() {
    m_bKOOverride = false;
    m_bArrestOverride = false;
}
