// The interactive music's game-state tests: whether it may play at all, the
// peds attacking the player, the 31 event tests and the debounce each test
// passes its result through.
#include <algorithm>

#include "base/Hash.h"
#include "base/Timer.h"
#include "game/audio/InteractiveMusic.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/EmitterQueue.h"
#include "game/audio/SfxAmbienceManager.h"
#include "game/audio/SndStream.h"
#include "game/audio/SoundRandom.h"
#include "game/core/CutsceneActivity.h"
#include "game/core/GameState.h"
#include "game/core/MissionProgress.h"
#include "game/core/SoundServices.h"

namespace {

// Turns the state of the game into a yes or no and an intensity for each music event. IsActive
// comes first in a frame because it takes the CurrentWorld snapshot; UpdatePedInfo derives the
// attacker counts from it, and TestEvent reads both. Most tests end in CheckActivityTimer, which
// keeps the debounce state in the event itself. The fight, trouble and script tests also read the
// raw flags of fight events, so the order in which events are tested affects the result.
uint32_t EventsNow() { return CTimer::m_snTimeInMilliseconds; }

// Ped types as the fights count them.
enum : int {
    // These values index the attacker counts, so their order has to match the one used by
    // MusicWorld.
    kPrefect = 0, kNerd, kJock, kDropout, kGreaser, kPreppy, kStudent, kCop, kTeacher, kTownPerson, kShopKeep,
    kGrisp
};
// Indexed by event number minus EventFightingFirst: event 10 watches kGrisp, 11 kPreppy, and so on
// to 16 for kDropout.
constexpr int kFightTypes[7] = {kGrisp, kPreppy, kJock, kNerd, kGreaser, kStudent, kDropout};
constexpr uint32_t kFightOverMs = 5000;
// The mission whose end music may stay stored after it stopped.
constexpr int kMissionEndMission = 46;
// By day, sneaking is tense once the player has this many punishment points.
constexpr int kStealthPunishment = 200;

// Counters saturate at 15 rather than wrapping, so a crowd of attackers
// still counts as a fight.
uint8_t Count(int n) { return static_cast<uint8_t>(std::clamp(n, 0, 15)); }

// Used twice: IsActive refuses music in these areas, and the default event is off in them.
bool NoMusicArea(int area) {
    switch (area) {
        case 16: case 26: case 28: case 29: case 30: case 33: case 34: case 39: case 46: case 50: case 55:
        case 56: case 57: case 59: case 60: case 61:
            return true;
        default:
            return false;
    }
}

constexpr const char* kRaceMissions[] = {"2_R11_Rival1", "2_R11_Rival2", "2_R11_Rival3", "2_R11_Rival4",
                                         "2_R11_Random", "3_R09_P3",     "2_B",          "2_09"};

bool RaceMissionRunning() {
    const ISoundServices& s = SoundServices();
    for (const char* m : kRaceMissions)
        if (s.MissionRunning(m)) return true;
    return false;
}

// The radios of the gym and the janitor's room play only while no music of
// ours would: the gym's outside its races, the janitor's outside his mission.
void SwitchRadios(int area, bool raceRunning, bool janitorMission) {
    // Emitters are switched while the player is in their area; elsewhere they keep their last
    // setting.
    if (area == 27) EmitterQueue::EnableEmitter(HashUCstring("ExceriseRadio"), !raceRunning);
    if (area == 8) {
        EmitterQueue::EnableEmitter(HashUCstring("JanitorRadio"), !janitorMission);
        EmitterQueue::EnableEmitter(HashUCstring("JanitorRadioXMAS"), !janitorMission);
    }
}

// Authority and Students share out the twelve ped types above with no overlap, so an attacker of a
// listed type is counted by exactly one of them.
int Authority(const InteractiveMusic::PedInfoType& p) {
    return p.attackersOfType[kTeacher] + p.attackersOfType[kCop] + p.attackersOfType[kPrefect] +
           p.attackersOfType[kTownPerson] + p.attackersOfType[kShopKeep];
}

int Students(const InteractiveMusic::PedInfoType& p) {
    int n = 0;
    for (int t : {kPreppy, kJock, kNerd, kGreaser, kDropout, kGrisp, kStudent}) n += p.attackersOfType[t];
    return n;
}

}  // namespace

// Has effects beyond its answer: the snapshot, the mission-end flag and the radios are updated
// even when it returns false, so it should not be skipped on frames without music.
bool InteractiveMusic::IsActive() {
    const ISoundServices& services = SoundServices();
    // The frame's one reading of the game; the ped info below reads it too.
    CurrentWorld = services.MusicState();
    const MusicWorld& w = CurrentWorld;
    MusicPlayer& player = MusicPlayer::Player(0);
    if (player.GetCurPriority() == MUSIC_PRIORITY_MISSION_END) {
        // The flag outlives the mission-end priority. Once set, it holds the music back until one
        // of these two branches clears it.
        WaitingForMissionComplete = w.minigameCompletion && !w.lessGarish;
    } else if (services.MissionIndexRunning(kMissionEndMission) && player.GetCurPriority() == MUSIC_PRIORITY_NONE &&
               player.Current().m_ePriority == MUSIC_PRIORITY_MISSION_END) {
        // Its end music is over though the player still holds its priority.
        WaitingForMissionComplete = false;
    }
    const int area = CGameState::currArea;
    // The area is compared first, so the eight missions are looked up only inside area 27.
    const bool race = area == 27 && RaceMissionRunning();
    const bool janitor = area == 8 && services.MissionRunning("1_10");
    // Done before the refusals below, because the radios must also change when the music stays
    // off.
    SwitchRadios(area, race, janitor);
    if ((CutsceneActivity::ms_bProcessing && !w.miniCutsceneSoundReady) || DisabledByScript) return false;
    // Priority equal to interactive passes, otherwise the music would block itself as soon as it
    // played.
    if (player.GetCurPriority() > MUSIC_PRIORITY_INTERACTIVE || WaitingForMissionComplete) return false;
    if (NoMusicArea(area)) return false;
    // Areas 8 and 27 have music only during their own mission or races, the same conditions that
    // silence their radios.
    if (area == 8 && !janitor) return false;
    if (area == 27 && !race) return false;
    if (w.onSecondaryMission)
        for (const char* ride : {"Coaster", "Squid", "FerrisWheel"})
            if (services.MissionRunning(ride)) return false;
    return true;
}

// Rebuilds the counts from zero each time and carries over just the last close time. Without a
// player the counts stay zero.
void InteractiveMusic::UpdatePedInfo() {
    const uint32_t lastClose = CurrentPedInfo.lastCloseTime;
    CurrentPedInfo = PedInfoType{};
    CurrentPedInfo.lastCloseTime = lastClose;
    if (!CurrentWorld.player) return;
    int total = 0;
    for (int t = 0; t < MusicWorld::kPedTypes; ++t) {
        CurrentPedInfo.attackersOfType[t] = Count(CurrentWorld.attackers[t]);
        // The total adds the uncapped numbers and is capped once at the end: 9 and 9 give 18,
        // stored as 15.
        total += CurrentWorld.attackers[t];
    }
    CurrentPedInfo.attackers = Count(total);
    CurrentPedInfo.closingIn = Count(CurrentWorld.closingIn);
    CurrentPedInfo.close = Count(CurrentWorld.close);
    if (CurrentPedInfo.close > 0) CurrentPedInfo.lastCloseTime = EventsNow();
}

// Delays a change of condition by a random time within the event's limits. If it turns on at 1000
// and 800 is drawn, the answer stays false until 1800. If it turns off again at 1500, the wait is
// dropped and the answer stays false throughout.
bool InteractiveMusic::CheckActivityTimer(EventType* event, bool active, float level) {
    // The level is kept when the condition goes off, so the intensity does not drop while the off
    // delay runs.
    if (active) event->level = level;
    // Maps a level to an intensity in thirds: 0.0 gives 0, 0.4 and 0.5 give 1, and 1.0 gives 3,
    // capped to 2. The small addition keeps a level just under a third from rounding down.
    event->wantedIntensity = static_cast<int8_t>(std::min(2, static_cast<int>(3.0f * event->level + 0.0001f)));
    // While locked, the real condition is ignored: the tested event is marked raw and only the
    // locked one answers true.
    if (LockedToEvent != EventNone) {
        event->raw = true;
        return event->data.event == LockedToEvent;
    }
    // In these states changes take effect at once, and clearing the timer keeps an old delay from
    // holding up later answers.
    if (MusicPausedAfterTransition || IgnoreStreamChangesForXFrames != 0) {
        event->raw = active;
        event->timer = 0;
        return active;
    }
    const uint32_t now = EventsNow();
    if (active != event->raw) {
        event->raw = active;
        if (event->timer > now) {
            // A change still waiting is called off.
            event->timer = 0;
            return active;
        }
        const int lo = active ? event->data.onDelayMin : event->data.offDelayMin;
        const int hi = active ? event->data.onDelayMax : event->data.offDelayMax;
        // Equal or reversed limits give the lower one as a fixed delay. Even a delay of 0 returns
        // the old state for this call, and the new one appears on the next.
        event->timer = now + static_cast<uint32_t>(hi > lo ? soundrandom::Random(lo, hi) : lo);
        return !active;
    }
    return now < event->timer ? !active : active;
}

// Looks at raw flags, not debounced answers, so a fight still waiting out its on delay already
// counts. The calling event's own flag is included.
bool InteractiveMusic::AnotherFight() {
    for (int e = EventFightingFirst; e <= EventFightingLast; ++e) {
        const EventType* f = GetEventInfo(e);
        if (f != nullptr && f->raw) return true;
    }
    return false;
}

// True when attackers remain but none has been close for more than 5000 ms: last close at 10000,
// it is false at 15000 and true at 15001. With no attackers it is false.
bool InteractiveMusic::FightOver() {
    const PedInfoType& p = CurrentPedInfo;
    return p.attackers > 0 && p.close == 0 && EventsNow() - p.lastCloseTime > kFightOverMs;
}

bool InteractiveMusic::TestFighting(EventType* event) {
    if (!CurrentWorld.player) return CheckActivityTimer(event, false, 0.0f);
    const int index = event->data.event - EventFightingFirst;
    const int type = index >= 0 && index < 7 ? kFightTypes[index] : kGrisp;
    const PedInfoType& p = CurrentPedInfo;
    const bool other = AnotherFight();
    bool active = false;
    if (!FightOver()) {
        // A fight that is already raw goes on while any attacker is left, whatever the type. A new
        // one needs an attacker of its own type and no other raw fight, so the first to qualify
        // shuts out those tested later. The first fight event also accepts a group without student
        // types.
        const bool qualifies = (event->raw && p.attackers > 0) ||
                               (Students(p) == 0 && p.attackers > 0 && !other && event->data.event == EventFightingFirst) ||
                               (p.attackersOfType[type] > 0 && !other);
        // At least one attacker must be outside the authority types: two teachers and a student
        // make a fight, three teachers do not.
        active = qualifies && Authority(p) < p.attackers;
    }
    return CheckActivityTimer(event, active, 0.0f);
}

bool InteractiveMusic::TestInTrouble(EventType* event) {
    // Changes the loaded event data itself, so the flag stays off after this test.
    event->data.flags &= static_cast<uint8_t>(~formats::kIMusicScaleVolume);
    const PedInfoType& p = CurrentPedInfo;
    bool active = false;
    float level = 0.0f;
    if ((CurrentWorld.player && p.attackers > 0) || event->raw) {
        const int authority = Authority(p);
        const bool fight = AnotherFight();
        // Any authority attacker starts trouble. Once raw, it also lasts through a fight without
        // authorities, except while music is paused after a transition.
        if (!FightOver()) active = authority > 0 || (event->raw && fight && !MusicPausedAfterTransition);
        // The level is fixed when trouble starts. If a cop begins it at 0.5, a prefect joining
        // later does not raise it to 1.0.
        if (event->raw) {
            level = event->level;
        } else if (p.attackersOfType[kPrefect] > 0) {
            level = 1.0f;
        } else if (p.attackersOfType[kCop] > 0) {
            level = 0.5f;
        }
    }
    return CheckActivityTimer(event, active, level);
}

// Expects the world snapshot and ped counts of the same frame. Each case sets a condition and
// level for the shared debounce at the end, apart from those that return directly.
bool InteractiveMusic::TestEvent(EventType* event) {
    if (event == nullptr) return false;
    const MusicWorld& w = CurrentWorld;
    const ISoundServices& services = SoundServices();
    const int area = CGameState::currArea;
    const int e = event->data.event;
    if (e >= EventFightingFirst && e <= EventFightingLast) return TestFighting(event);
    bool on = false;
    float level = 0.0f;
    switch (e) {
        case EventOnBikeDay:
            on = w.onBike && w.dayTime;
            break;
        case EventOnBikeNight:
            on = w.onBike && !w.dayTime;
            break;
        case EventOnBikeInBikePark:
            on = w.onBike && area == 62;
            break;
        case EventInCarnivalArea: {
            const EventType* scripted = GetEventInfo(EventScriptControl);
            // Scripted music holds the carnival piece off during this mission, so the two do not
            // compete.
            const bool held = scripted != nullptr && scripted->raw && services.MissionRunning("2_G2");
            on = area == 0 && services.PlayerInTrigger("AMB_CARNIVAL_AREA") && !held;
            break;
        }
        case EventPlayingCarnivalMinigame:
            on = w.minigameRunning && w.minigameType == 2;
            break;
        case EventInFunhouse:
            on = area == 37;
            break;
        case EventOnGirlMissionNight:
            on = !w.dayTime && w.onGirlMission;
            break;
        case EventOnGirlMissionDay:
            on = w.dayTime && w.onGirlMission;
            break;
        case EventGoKartRaceTrack:
            // Races 0 to 4 belong to this event and 5 to 7 to the next; the idle value -1 matches
            // neither.
            on = CurrentGoKartRace >= 0 && CurrentGoKartRace <= 4;
            break;
        case EventGoKartRaceStreet:
            on = CurrentGoKartRace >= 5 && CurrentGoKartRace <= 7;
            break;
        case EventBeingChasedOnBike: {
            const PedInfoType& p = CurrentPedInfo;
            // The attacker check also guards the division. The share must exceed three quarters: 3
            // of 4 is not enough, 4 of 5 is.
            on = w.onBike && p.attackers > 0 && float(p.closingIn) / float(p.attackers) > 0.75f;
            level = p.closingIn >= 3 ? 1.0f : p.closingIn == 2 ? 0.4f : 0.0f;
            break;
        }
        case EventStealthPedNearby:
            on = w.stealthPedNearby;
            break;
        case EventInStealthObject:
            on = w.inStealthProp;
            break;
        case EventMisbehaving:
            on = w.minigameRunning && w.minigameNumber == 11;
            break;
        case EventStealthMode:
            on = w.crouching;
            // Night alone gives the highest intensity; by day 200 points give the middle one and
            // fewer give the lowest.
            level = !w.dayTime ? 1.0f : w.punishmentPoints >= kStealthPunishment ? 0.4f : 0.0f;
            break;
        case EventInTrouble:
            // Returned directly because that test already passes through the debounce, and a
            // second pass would disturb its timer.
            return TestInTrouble(event);
        case EventRunning:
            on = w.movement > 0.1f;
            level = cSfxAmbienceManager::IsClassTime() ? 1.0f : w.weaponEquipped ? 0.4f : 0.0f;
            break;
        case EventScriptControl: {
            on = ScriptControlEnabled;
            bool fight = false;
            for (int f = EventFightingFirst; f <= EventFightingLast; ++f) {
                const EventType* t = GetEventInfo(f);
                fight = fight || (t != nullptr && t->raw);
            }
            // An intensity is asked for only if the event has a piece for it. In a fight with a
            // middle piece but no high one, the level is 0.5.
            if (Piece(event, INTENSITY_HIGH, 0) != 0 && fight) {
                level = 1.0f;
            } else if (Piece(event, INTENSITY_MID, 0) != 0 && (fight || w.onBike)) {
                level = 0.5f;
            }
            break;
        }
        case EventTired:
            on = !MissionProgress().OnMission() && w.physicalState == 2;
            break;
        case EventDefault:
            // Areas 8 and 27 are left out even when IsActive allows music there, so the default
            // piece does not play during their missions.
            on = !w.minigameRunning && !NoMusicArea(area) && area != 8 && area != 27;
            level = w.onBike ? 1.0f : w.postAnimCollision ? 0.5f : 0.0f;
            break;
        case EventTerminate: {
            // Skips the debounce. With no current event there is nothing to end; otherwise it is
            // true until it becomes the current event itself, then for as long as the stream's
            // stored volume is at least 0.0001.
            if (CurEvent.event == nullptr) return false;
            if (CurEvent.event != event) return true;
            const sndStream* s = MusicPlayer::Player(0).GetStream();
            return s != nullptr && s->StoredVolume() >= 0.0001f;
        }
        default:  // chased, action and fear: never
            break;
    }
    return CheckActivityTimer(event, on, level);
}
