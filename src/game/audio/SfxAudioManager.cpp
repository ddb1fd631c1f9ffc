/*
 * Drives the game's sound frame by frame and answers the questions the sound modules share: where
 * the listener is, how far off and at what angle a point lies, how loud a menu category stands.
 * Start-up makes the manager, then the bank table, reverb and ambience, and then Initialise builds
 * the queues and loads banks from that table. Service takes the clock, settles the pause, updates
 * the modules in a fixed order and feeds nearby vehicles and rats to their queues. While the
 * queues and emitters update, the listener's place and axes are frozen in s_Axes, which the
 * distance and azimuth functions read.
 */
#include "game/audio/SfxAudioManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "base/SayOnce.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "base/Vector.h"
#include "game/audio/AudioMath.h"
#include "game/audio/AudioWii.h"
#include "game/audio/BikeAudio.h"
#include "game/audio/CarAudio.h"
#include "game/audio/CrowdModule.h"
#include "game/audio/CutsceneAudio.h"
#include "game/audio/EmitterQueue.h"
#include "game/audio/FightStream.h"
#include "game/audio/SpeechLib.h"
#include "game/audio/InteractiveMusic.h"
#include "game/audio/StreamManager.h"
#include "game/audio/LoopSoundMgr.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/RatLoopQueue.h"
#include "game/audio/ReverbManager.h"
#include "game/audio/SFXQueue.h"
#include "game/audio/ScreamScriptMgr.h"
#include "game/audio/SfxAmbienceManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/SkateboardSound.h"
#include "game/audio/SoundLoopQueue.h"
#include "game/audio/VolumeTable.h"
#include "game/audio/VolumeType.h"
#include "game/core/CameraService.h"
#include "game/core/GameState.h"
#include "game/core/SoundServices.h"
#include "host/OSTime.h"

namespace {

const uint32_t kRejectedSound = zipHashFile::Hash("BRLHIT01");

// Which master volumes an options-screen category sets, and which it reads.
struct VolumeRow {
    int sets[3];
    // How many entries of sets are in use; the zeros after them are padding and must not be
    // written to.
    int count;
    int reads;
};
// Category 4, for example, reads master volume 4 and sets 4, 5 and 3 together. An unknown category
// has a count of 0, so setting it changes nothing, while reading it gives master volume 2.
VolumeRow VolumeRowOf(int category) {
    switch (category) {
        case 0:
        case 2: return {{2, 0, 0}, 2, 2};
        case 1: return {{1, 0, 0}, 1, 1};
        case 3:
        case 4:
        case 5: return {{4, 5, 3}, 3, 4};
        default: return {{0, 0, 0}, 0, 2};
    }
}

}  // namespace

void cSfxAudioManager::InitHardware() { AudioWii::InitHardware(); }

void cSfxAudioManager::InitScreamer() {
    MARROWFEN_TRACE("cSfxAudioManager::InitScreamer");
    // A second call keeps the manager that exists, with its queues and state.
    if (gpScreamer != nullptr) return;
    gpScreamer = new cSfxAudioManager();
}

void cSfxAudioManager::InitialiseBankManager() {
    MARROWFEN_TRACE("cSfxAudioManager::InitialiseBankManager");
    VolumeTable::Init();
    cSfxBankManager::InitBankArray();
    EmitterQueue::Init();
    cSfxBankManager::LoadTriggerBankFile();
    ReverbManager::ClearReverbInfoList();
    ReverbManager::LoadReverbFile();
    // From here on gpAmbience is set; Service and VehicleCheckWanted test it for null because they
    // may run before this.
    gpAmbience = &Ambience();
    gpAmbience->Init();
    InteractiveMusic::Init();
}

ReverbManager& cSfxAudioManager::Reverb() {
    // A function static is built at the first call, so the reverb does not depend on the order in
    // which globals are constructed.
    static ReverbManager reverb;
    return reverb;
}

cSfxAmbienceManager& cSfxAudioManager::Ambience() {
    static cSfxAmbienceManager ambience;
    return ambience;
}

void cSfxAudioManager::Initialise() {
    MARROWFEN_TRACE("cSfxAudioManager::Initialise");
    m_bSoundRunning = true;
    // The flag above is set on a repeated call too, but the rest runs once: a second pass would
    // reset the focus and load the static banks with one more reference each.
    if (m_bInitialised) return;
    m_bFocusOnPlayer = true;
    m_bFocusOnCamera = false;
    m_ScriptedLoop2d.Set(nullptr);
    LoopSoundMgr::Init();
    m_nSpeechDisabled = 0;
    m_bMusicDuringCutscenes = false;
    StreamManager::Init();
    MusicPlayer::InitPlayers();
    if (m_pSfxQueue == nullptr) m_pSfxQueue = new SFXQueue(40, 4);
    if (m_pBikeQueue == nullptr) m_pBikeQueue = new CBikeQueue(7, 72);
    if (m_pCarQueue == nullptr) m_pCarQueue = new CarQueue(7, 116);
    Reverb().Init();
    // Walks the bank table, so InitialiseBankManager must have filled it first; with an empty
    // table nothing is loaded.
    cSfxBankManager::LoadStaticBanks();
    cSfxBankManager::LoadAreaBankFile();
    cSfxBankManager::LoadMissionBankFile();
    cSfxBankManager::LoadWeatherBankFile();
    SpeechManager::SetUpSpeechLib();
    FightStream::Init();
    m_bInitialised = true;
}

void cSfxAudioManager::NotePlayerRevived(uint32_t gameTime, const CVector& position) {
    SpeechManager::NoteWakeUp(position, gameTime);
}

// Service compares m_bSoundPaused with the covering screens each frame. A pause made by a direct
// call while nothing covers the game is therefore undone by the next Service.
void cSfxAudioManager::PauseSound() {
    m_bSoundPaused = true;
    ScreamScriptMgrType::getInstance()->SetPaused(true);
    StreamManager::PauseStreams();
}

void cSfxAudioManager::ContinueSound() {
    m_bSoundPaused = false;
    ScreamScriptMgrType::getInstance()->SetPaused(false);
    StreamManager::ResumeStreams();
}

void cSfxAudioManager::PauseSoundForSnaglog() {
    MARROWFEN_TRACE("cSfxAudioManager::PauseSoundForSnaglog");
    // Blocks until the bank loads and unloads under way have ended or the wait limit has passed.
    cSfxBankManager::WaitForCurrentAsync(false, false, false);
}

void cSfxAudioManager::ResumeSoundForSnaglog() { MARROWFEN_TRACE("cSfxAudioManager::ResumeSoundForSnaglog"); }

void cSfxAudioManager::Service() {
    MARROWFEN_TRACE("cSfxAudioManager::Service");
    // 1. The clock: the OS layer's milliseconds (the fixed clock headless).
    m_nClock = static_cast<uint32_t>(OSTicksToMilliseconds(OSGetTime()));
    // 2. The menu pause follows the covering screens, changing only when
    // the cover does.
    const ISoundServices& services = SoundServices();
    const bool covered = services.FrontEndPause() || m_bScriptPaused || services.CoveringMessage();
    if (covered != m_bSoundPaused) {
        if (covered) {
            PauseSound();
        } else {
            ContinueSound();
        }
    }
    // 3..4.
    m_fFrameFactor = CTimer::ms_fTimeStep / 50.0f;
    AudioMath::UpdateListener();
    // 5..8.
    SkateboardSoundMgr::Update();
    cSfxBankManager::Service();
    Reverb().Service();
    m_FireAlarm.ServiceFireAlarm();
    m_SpecialSounds.Service();
    // The ambience rests while a cutscene has the sound, and before InitialiseBankManager has set
    // the pointer.
    if (ms_nCutsceneAudioActive == 0 && gpAmbience != nullptr) gpAmbience->Service();
    // 9..11.
    StreamManager::Service();
    // The listener is held through the items' update and the queues' and
    // emitters' service: nothing moves meanwhile, and each of them asks
    // for its distance and bearing.
    HoldListenerAxes(true);
    if (m_pSfxQueue != nullptr) m_pSfxQueue->UpdateQueue();
    // 12. Only while nothing covers the game.
    if (!m_bSoundPaused) {
        // Comes before the two queues are serviced, so a vehicle added or removed in this frame
        // already counts in their update.
        if (VehicleCheckWanted()) DoVehicleCheck();
        if (m_pBikeQueue != nullptr) m_pBikeQueue->ServiceBikeQueue();
        if (m_pCarQueue != nullptr) m_pCarQueue->ServiceCarQueue();
        MusicPlayer::Player(0).Service();
        EmitterQueue::ServiceEmitterQueue();
        StreamedEmitterMgr.Update();
        MARROWFEN_TRACE("cSfxAudioManager::ServiceUncovered");
    }
    // Stands outside the pause test so that a covered frame lets go as well. Were the hold left
    // on, later calls would go on measuring from an old position.
    HoldListenerAxes(false);
    // 13. Always.
    MusicPlayer::Player(1).Service();
    SoundLoopQueue::ServiceSoundLoopQueue();
    // Fills and thins the rat queue just before that queue is serviced. The hold has ended by now,
    // so distances asked for from here on use the live focus.
    DoRatCheck();
    RatLoopQueue::ServiceRatQueue();
    GetSpeechLib().Service();
    SpeechManager::Service();
    FightStream::Service(m_bSoundPaused);
    CrowdModule::UpdateCrowd();
    InteractiveMusic::Update();
    AudioWii::UpdateAudioDevice();
    ScreamScriptMgrType::getInstance()->Process();
    LoopSoundMgr::Update();
}

void cSfxAudioManager::PrepareForAreaTransition() {
    // Equal areas mean that there is nothing to prepare. The call has to come after currArea has
    // changed and before the bank manager's AreaTransition catches up with it; otherwise the old
    // area's sounds are not cleared here.
    if (cSfxBankManager::CurrentArea() == CGameState::currArea) return;
    MARROWFEN_TRACE("cSfxAudioManager::PrepareForAreaTransition");
    SpeechManager::ClearAllSpeech();
    StreamManager::PrepareForAreaTransition(false);
    if (m_pBikeQueue != nullptr) m_pBikeQueue->Clear();
    if (m_pCarQueue != nullptr) m_pCarQueue->Clear();
    SoundLoopQueue::Clear();
    EmitterQueue::Clear();
    RatLoopQueue::Clear();
    if (m_pSfxQueue != nullptr) m_pSfxQueue->StopAll();
}

// Goes further than PrepareForAreaTransition: it has no early return, silences the fire alarm,
// stops all streams and also undoes what a mission's scripts have set.
void cSfxAudioManager::PrepareForRestart() {
    MARROWFEN_TRACE("cSfxAudioManager::PrepareForRestart");
    m_FireAlarm.StopFireAlarm();
    SpeechManager::ClearAllSpeech();
    StreamManager::StopAllStreams();
    if (m_pBikeQueue != nullptr) m_pBikeQueue->Clear();
    if (m_pCarQueue != nullptr) m_pCarQueue->Clear();
    SoundLoopQueue::Clear();
    EmitterQueue::Clear();
    RatLoopQueue::Clear();
    if (m_pSfxQueue != nullptr) m_pSfxQueue->StopAll();
    CleanupAfterMission();
    InteractiveMusic::NoChangesUntilTime = 0;
}

// Puts back the settings a mission may have left changed: music control, speech, shortened
// distances and focus. PrepareForRestart relies on it too, so a setting added here is also reset
// by a restart.
void cSfxAudioManager::CleanupAfterMission() {
    InteractiveMusic::DisabledByScript = false;
    if (InteractiveMusic::ScriptControlEnabled) InteractiveMusic::StopScriptedMusic(0);
    m_nSpeechDisabled = 0;
    VolumeTable::ShortenAllDistances = false;
    m_bFocusOnPlayer = true;
    m_bFocusOnCamera = false;
}

int cSfxAudioManager::FrontEnd_GetVolume(int category) const {
    const VolumeRow row = VolumeRowOf(category);
    // The 0.05 is half a menu step and guards against truncation. A stored 0.7 may come out of the
    // multiplication as 6.9999, which would show as 6; with the addition it is about 7.5 and shows
    // as 7. Full volume gives 10.5 and shows as 10.
    return static_cast<int>(10.0f * (0.05f + VolumeType::GetMasterVolume(row.reads)));
}

void cSfxAudioManager::FrontEnd_SetVolume(int category, int value) {
    const VolumeRow row = VolumeRowOf(category);
    // The value is stored as given, so callers keep it within 0 to 10; the two stepping methods
    // below test the limits before they call.
    for (int i = 0; i < row.count; ++i) VolumeType::SetMasterVolume(row.sets[i], static_cast<float>(value) / 10.0f);
}

void cSfxAudioManager::FrontEnd_IncVolume(int category) {
    // The step starts from the one volume that is read, yet is written to the whole row. After a
    // step in category 3, 4 or 5 the three effects volumes are equal, even if they differed
    // before.
    const int v = FrontEnd_GetVolume(category);
    if (v <= 9) FrontEnd_SetVolume(category, v + 1);
}

void cSfxAudioManager::FrontEnd_DecVolume(int category) {
    const int v = FrontEnd_GetVolume(category);
    if (v > 0) FrontEnd_SetVolume(category, v - 1);
}

namespace {

// Drops the height and scales to length 1, so that the dot products taken later are cosines. A
// vector without horizontal length stays zero and is not divided by.
CVector Flat(CVector v) {
    v.z = 0.0f;
    const float m = std::sqrt(v.x * v.x + v.y * v.y);
    if (m > 0.0f) {
        v.x /= m;
        v.y /= m;
    }
    return v;
}

// Degrees of the flat direction d from the flat forward axis f, growing
// towards the flat side axis s.
int AzimuthOnFlatAxes(const CVector& d, const CVector& f, const CVector& s) {
    const float c = f.x * d.x + f.y * d.y;
    float angle = 0.0f;
    // Rounding can push the dot product of two unit vectors slightly past 1 or -1, where acos
    // yields NaN; both ends are therefore decided without calling it.
    if (c <= -1.0f) {
        angle = 180.0f;
    } else if (c < 1.0f) {
        angle = 180.0f * std::acos(c) / 3.14159265358979f;
    }
    // The cosine cannot tell left from right, so the side axis decides. A target along s has a
    // cosine of 0 and stays at 90 degrees; one opposite to s becomes 360 - 90 = 270.
    if (s.x * d.x + s.y * d.y < 0.0f) angle = 360.0f - angle;
    // A target straight ahead with a tiny negative side part comes out as 360 - 0. Folding it back
    // keeps the result within 0 to 359.
    if (angle >= 360.0f) angle = 0.0f;
    return static_cast<int>(angle);
}

// The audio's focus, the camera's place and its flattened axes, taken once
// while the frame's items are updated (none of them moves meanwhile).
struct ListenerAxes {
    // While false, the other fields are left over from an earlier frame and must not be read.
    bool held = false;
    CVector focus;
    CVector at;
    CVector forward;
    CVector side;
};
ListenerAxes s_Axes;

}  // namespace

CVector cSfxAudioManager::GetAudioFocusVector() {
    if (s_Axes.held) return s_Axes.focus;
    CVector at;
    // Without a manager the focus is taken to be on the player. If there is no player position to
    // be had, the camera's is used below.
    if ((gpScreamer == nullptr || gpScreamer->m_bFocusOnPlayer) && SoundServices().PlayerPosition(&at)) return at;
    return CameraService().Position();
}

float cSfxAudioManager::GetDistanceSquared(const CVector& p) {
    const CVector d = p - GetAudioFocusVector();
    // The height is scaled before squaring: a point 10 above the focus adds 2 * 2 = 4, as much as
    // a point 2 away on the ground. Callers compare the result with a squared range.
    const float z = 0.2f * d.z;
    return d.x * d.x + d.y * d.y + z * z;
}

int cSfxAudioManager::GetAzimuth(const CVector* target, const CVector* from) {
    if (target == nullptr) return 0;
    // The held place is the camera's, so the shortcut applies only when the caller gave no place
    // of his own.
    if (from == nullptr && s_Axes.held) return AzimuthOnFlatAxes(Flat(*target - s_Axes.at), s_Axes.forward, s_Axes.side);
    const CVector listener = from != nullptr ? *from : CameraService().Position();
    const CMatrix& m = CameraService().Matrix();
    const CVector forward = m.GetForward();
    // The negated right axis points left, which makes angles grow to the left: 90 is left and 270
    // is right.
    const CVector side = CVector(-m.GetRight().x, -m.GetRight().y, -m.GetRight().z);
    return GetAzimuth(target, &listener, &forward, &side);
}

// Nothing is tested for null here; the form above sorts out a null target and a null place before
// it calls.
int cSfxAudioManager::GetAzimuth(const CVector* target, const CVector* from, const CVector* forward,
                                 const CVector* side) {
    return AzimuthOnFlatAxes(Flat(*target - *from), Flat(*forward), Flat(*side));
}

void cSfxAudioManager::HoldListenerAxes(bool hold) {
    // Let go first, because GetAudioFocusVector below would otherwise hand back the focus of the
    // hold before.
    s_Axes.held = false;
    if (!hold) return;
    const CMatrix& m = CameraService().Matrix();
    s_Axes.focus = GetAudioFocusVector();
    s_Axes.at = CameraService().Position();
    s_Axes.forward = Flat(m.GetForward());
    s_Axes.side = Flat(CVector(-m.GetRight().x, -m.GetRight().y, -m.GetRight().z));
    // Set last, once all four fields belong to the same moment.
    s_Axes.held = true;
}

// Ids are added at the end and not moved, so an index handed out keeps naming the same id. Once
// the table is full, known ids are still found and new ones get -1.
int cSfxAudioManager::GetEmitterID(uint32_t id) {
    for (int i = 0; i < ms_nEmitters; ++i) {
        if (ms_aEmitters[i] == id) return i;
    }
    if (ms_nEmitters >= kMaxEmitters) return -1;
    ms_aEmitters[ms_nEmitters] = id;
    return ms_nEmitters++;
}

uint32_t cSfxAudioManager::GetEmitterSFXFromID(int index) {
    return index >= 0 && index < ms_nEmitters ? ms_aEmitters[index] : 0;
}

int cSfxAudioManager::AddTriggerHash(uint32_t hash) {
    const int at = GetTriggerListIndex(hash);
    if (at >= 0) return at;
    // The table is bounded: a hash beyond it is named once and not kept.
    if (m_nTriggerHashes >= kMaxTriggerHashes) {
        if (!m_bTriggerTableFullSaid) {
            m_bTriggerTableFullSaid = true;
            static std::atomic<bool> said{false};
            SayOnce(said, "sound: the trigger-name table is full (250); further trigger names are ignored");
        }
        return -1;
    }
    // Keeps the table sorted, which the binary search in GetTriggerListIndex needs. With 10 and 30
    // stored, 20 goes to place 1 and 30 moves to place 2. Places found earlier may shift this way,
    // so the methods below search by hash each time instead of keeping a place.
    int pos = 0;
    while (pos < m_nTriggerHashes && m_aTriggerHashes[pos].hash < hash) ++pos;
    // Runs from the end downwards so that each entry is copied before it is overwritten.
    for (int i = m_nTriggerHashes; i > pos; --i) m_aTriggerHashes[i] = m_aTriggerHashes[i - 1];
    m_aTriggerHashes[pos] = TriggerHash{hash, -1};
    return m_nTriggerHashes++;
}

int cSfxAudioManager::GetTriggerListIndex(uint32_t hash) const {
    int lo = 0;
    int hi = m_nTriggerHashes - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (m_aTriggerHashes[mid].hash == hash) return mid;
        if (m_aTriggerHashes[mid].hash < hash) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return -1;
}

void cSfxAudioManager::SetTriggerIndex(uint32_t hash, int index) {
    if (gpScreamer == nullptr) return;
    // A hash that was not added beforehand is ignored: the configuration files decide which
    // triggers are kept track of.
    const int at = gpScreamer->GetTriggerListIndex(hash);
    if (at >= 0) gpScreamer->m_aTriggerHashes[at].index = index;
}

// A result of -1 covers two cases, a hash not in the table and a known one whose trigger is not
// loaded.
int cSfxAudioManager::GetTriggerIndex(uint32_t hash) const {
    const int at = GetTriggerListIndex(hash);
    return at >= 0 ? m_aTriggerHashes[at].index : -1;
}

bool cSfxAudioManager::VehicleCheckWanted() const {
    // With the ambiences stopped by a script only the arcade races hear
    // their vehicles: the queues keep what they hold and take nothing new.
    if (gpAmbience == nullptr || !gpAmbience->m_bStoppedByScript) return true;
    return SoundServices().MissionRunning("ArcadeRace") || SoundServices().MissionRunning("ArcadeRace3D");
}

// Does two jobs in one pass over the vehicles: it puts them into the car and bike queues or takes
// them out, and it notes which sound banks they need. The banks are then requested once after the
// loop, however many vehicles asked.
void cSfxAudioManager::DoVehicleCheck() {
    // Kept between frames: a fresh table of 64 records each frame costs
    // more than the check itself.
    static SoundVehicleNear vehicles[64];
    const int n = SoundServices().Vehicles(vehicles, 64);
    bool carBanks = false;
    bool bikeBank = false;
    bool raceBikeBanks = false;
    const float reach = VolumeTable::Range(vt_emitterlarge);
    // The missions asked about once a check, at the first bike that needs
    // them: the names are looked up, and the answers hold for the frame.
    int racing = -1, bikesBarred = -1;
    auto raceMission = [&racing] {
        if (racing < 0) racing = SoundServices().MissionRunning("3_04") || SoundServices().MissionRunning("3_B");
        return racing != 0;
    };
    auto barringMission = [&bikesBarred] {
        if (bikesBarred < 0) bikesBarred = SoundServices().MissionRunning("6_B") ? 1 : 0;
        return bikesBarred != 0;
    };
    for (int i = 0; i < n; ++i) {
        const SoundVehicleNear& v = vehicles[i];
        // The fraction is cut off, so the limits below work in whole units: 99.9 becomes 99 and
        // still passes the test for less than 100.
        const int d = static_cast<int>(v.distance);
        const int c = v.vehicleClass;
        const bool bike = c == 2 || c == 9 || (c >= 11 && c <= 14);
        if ((c == 1 || c == 3 || c == 4 || c == 5) && d < 100) carBanks = true;
        if (bike) {
            bikeBank = true;
            if (v.playerRides || raceMission()) {
                raceBikeBanks = true;
            } else if (d > 50) {
                bikeBank = false;
            }
            if (barringMission()) bikeBank = false;
        }
        // Class 10 is taken at any distance, but like the others only with its engine on. The add
        // calls are repeated each frame for as long as this holds.
        if ((static_cast<float>(d) < reach || c == 10) && v.engineOn) {
            if (c == 1 || (c >= 3 && c <= 7) || c == 10 || (c == 8 && v.ownerSet)) {
                if (m_pCarQueue != nullptr) m_pCarQueue->AddCarItem(v.entity);
            } else if (bike) {
                if (m_pBikeQueue != nullptr) m_pBikeQueue->AddBikeItem(v.entity);
            }
        } else if (c == 1 || (c >= 3 && c <= 8)) {
            if (m_pCarQueue != nullptr) m_pCarQueue->RemoveCarItem(v.entity);
        } else if (bike) {
            // Every bicycle class leaves the bike queue, the racing bike's
            // among them.
            if (m_pBikeQueue != nullptr) m_pBikeQueue->RemoveBikeItem(v.entity);
        }
    }
    // Static, so that the search by name happens again only when the bank table has been read
    // anew. A name that is not in the table gives -1, which TimedBankLoad ignores.
    static CachedBankIndex damage{"VEHICLES\\CarDamge.bnk"}, engine{"Engine.bnk"}, bmx{"VEHICLES\\BikeBMX.bnk"},
        bikeA{"VEHICLES\\BikeBnkA.bnk"}, bikeB{"VEHICLES\\BikeBnkB.bnk"}, bike2{"BikeBank2.bnk"};
    // The load is queued, not waited for. Asking again each frame pushes the end time on, so a
    // bank stays while it is wanted and for the given time after.
    auto load = [](CachedBankIndex& bank, int ms) { cSfxBankManager::TimedBankLoad(bank.Get(), ms, false); };
    if (carBanks) {
        load(damage, 5000);
        load(engine, 5000);
    }
    if (bikeBank && raceBikeBanks) {
        if (CGameState::currArea == 62) {
            load(bmx, 5000);
        } else {
            load(bikeA, 5000);
            load(bikeB, 5000);
        }
    } else if (bikeBank) {
        load(bike2, 2000);
    }
}

void cSfxAudioManager::DoRatCheck() {
    CEntity* rats[24];
    float distances[24];
    const int n = SoundServices().Rats(rats, distances, 24);
    for (int i = 0; i < n; ++i) {
        // A rat out of reach is removed in each check, whether or not it was in the queue.
        if (static_cast<int>(distances[i]) < RatLoopQueue::kReach) {
            RatLoopQueue::AddRatLoopItem(rats[i]);
        } else {
            RatLoopQueue::RemoveRatLoopItem(rats[i]);
        }
    }
}

ScreamScriptInstance* cSfxAudioManager::StartCue(uint32_t sound, const CVector* at, int volumeTable) {
    if (sound == 0 || sound == 0xFFFFFFFFu) return nullptr;
    tagSFXParameter p;
    if (at != nullptr) {
        // The shorter of the two limits counts. A curve reaching 100 is cut to 90, so a sound 95
        // away is refused: 9025 is more than 8100. Heights count in full here, unlike in
        // GetDistanceSquared.
        const float reach = std::min(kMaxSoundDistance, VolumeTable::Range(volumeTable));
        const CVector d = *at - GetAudioFocusVector();
        if (d.MagnitudeSqr() > reach * reach) return nullptr;
        p.m_vPosition = *at;
    }
    p.m_fVolume = VolumeType::GetTotalVolume(1.0f, VolumeType::VOLUME_EFFECTS);
    p.m_nVolumeType = VolumeType::VOLUME_EFFECTS;
    // An index outside the curves falls back to curve 0, and the falloff below is read with the
    // corrected number.
    p.m_nRollOff = static_cast<uint8_t>(volumeTable >= 0 && volumeTable < VolumeTable::kCurves ? volumeTable : 0);
    p.m_fFalloff = VolumeTable::FalloffOf(p.m_nRollOff);
    ScreamScriptInstance* cue = ScreamScriptMgrType::getInstance()->Play(sound, &p, true);
    // Play may return null, so the cue is filled in only when there is one, and callers must test
    // for null as well.
    if (cue != nullptr) {
        cue->m_bInHead = at != nullptr ? 0 : 1;
        cue->m_nVolumeType = VolumeType::VOLUME_EFFECTS;
    }
    return cue;
}
