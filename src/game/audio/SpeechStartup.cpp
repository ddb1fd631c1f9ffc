// The speech manager's start-up, its frame and the player's remarks: the
// library's hooks and the database, the channels served once a frame, the
// remark on waking in the office or the infirmary, and those that mission
// success and pickups earn.
#include <cctype>
#include <cstdlib>
#include <vector>

#include "base/FileMgr.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "game/audio/SpeechEventNames.h"
#include "game/audio/SpeechLib.h"
#include "game/audio/SpeechManager.h"
#include "game/audio/SpeechStreamMgr.h"
#include "game/audio/StreamManager.h"
#include "game/core/CutsceneActivity.h"
#include "game/core/ModelIndices.h"
#include "game/core/SpeechServices.h"

namespace {

bool SpeechFileLoader(const char* name, std::vector<uint8_t>& bytes) {
    const int handle = CFileMgr::OpenFile(name, "rb");
    if (handle < 0) return false;
    const int size = CFileMgr::GetFileSize(handle);
    bool ok = size >= 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        ok = size == 0 || CFileMgr::Read(handle, reinterpret_cast<char*>(bytes.data()), size) == size;
    }
    CFileMgr::CloseFile(handle);
    return ok && size > 0;
}

int SpeechRandom(int a, int b) { return base::Random(a, b + 1); }
uint32_t SpeechTimer() { return CTimer::m_snTimeInMilliseconds; }

// The missions after which the player says nothing of his success: the
// chapters' ends and transitions, the rides and the dodgeball classes.
const char* const kNoSuccessRemark[] = {
    "1_01", "1_02", "1_02A", "1_10", "1_B", "Chapt1Trans", "Chapt2Trans", "2_09", "2_B", "3_06",
    "3_08", "3_B", "Chapt3Trans", "Chapt4Trans", "4_S12", "4_02", "4_06", "4_B1", "4_B2", "5_09",
    "5_06", "5_07A", "6_01", "6_02", "6_03", "6_PassAll", "PriOff", "3_08_Launch", "6_01_Launch", "Coaster",
    "Squid", "FerrisWheel", "C_Dodgeball_1", "C_Dodgeball_2", "C_Dodgeball_3", "C_Dodgeball_4", "C_Dodgeball_5",
};
constexpr int kNoSuccessCount = static_cast<int>(sizeof(kNoSuccessRemark) / sizeof(kNoSuccessRemark[0]));
bool sMissionsFound = false;
int sNoSuccess[kNoSuccessCount];
bool sGossipFound = false;
int sGossip401 = -1;
int sGossip4S12 = -1;

// Exclusive bounds.
bool InBox(const CVector& p, float x0, float x1, float y0, float y1) {
    return p.x > x0 && p.x < x1 && p.y > y0 && p.y < y1;
}

void PlayerRemark(int event) {
    SpeechManager::AssembleEvent(SpeechServices().Player(), nullptr, nullptr, event, nullptr, nullptr, false, false,
                                 -1, nullptr);
}

}  // namespace

void SpeechManager::ResetRemarks() {
    sMissionsFound = false;
    sGossipFound = false;
}

int SpeechManager::SetUpSpeechLib() {
    // Each channel on its own stream slot.
    SpeechChannels::Init();
    SpeechLib& lib = GetSpeechLib();
    lib.SetTimer(SpeechTimer);
    lib.SetRandom(SpeechRandom);
    lib.SetPlayer(SpeechPlayer);
    lib.SetFileLoader(SpeechFileLoader);
    lib.SetBusy(SpeechStreamerIsBusy);
    lib.SetStopper(StopSpeechStreamer);
    lib.SetRemoved(QueueItemRemoved);
    lib.SetOpenTest(SpeechChannels::IsSpeechStreamOpen);
    // The channels name a finished line's event. Lip-sync entries keep the
    // channels' own strict reading of their names (a bad name is no event,
    // where ConvertNameToIndex would give event 0).
    SpeechChannels::SetEventNames(SpeechEventName);
    // The models are loaded by now: an outfit of a story character speaks
    // with its character's voice.
    SpeechLib::FillCharacterGroups();
    return LoadAndTestSpeechData();
}

int SpeechManager::LoadAndTestSpeechData() {
    SpeechLib& lib = GetSpeechLib();
    const int loaded = lib.LoadDataFile(kDatabaseName) ? 1 : 0;
    lib.InitPackages();
    return loaded;
}

void SpeechManager::Service() {
    if (ms_pFrameHook != nullptr) ms_pFrameHook();
    if (CutsceneActivity::ms_bProcessing || StreamManager::InTransition()) {
        for (SpeechStreamMgrType* ch : {&SpeechChannels::Current(), &SpeechChannels::GetOtherSpeechInfo()}) {
            if (ch->IsBusy()) ch->SetState(SpeechStreamMgrType::kIdle);
        }
        return;
    }
    SpeechChannels::Update();
    if (ms_bWakeUpPending && CTimer::m_snTimeInMilliseconds - ms_nWakeUpTime > 1000) {
        const CVector& p = ms_vecWakeUp;
        if (InBox(p, -640.0f, -620.0f, -300.0f, -295.0f) && p.z > 6.0f) {
            PlayerRemark(kSpeechPlayerOffice);
        } else if (InfirmaryCheck(p)) {
            PlayerRemark(kSpeechPlayerInfirmary);
        }
        ms_bWakeUpPending = false;
    }
}

void SpeechManager::NoteWakeUp(const CVector& position, uint32_t time) {
    ms_bWakeUpPending = true;
    ms_vecWakeUp = position;
    ms_nWakeUpTime = time;
}

bool SpeechManager::InfirmaryCheck(const CVector& p) {
    return (InBox(p, 210.0f, 220.0f, -100.0f, -95.0f) && p.z > 8.5f) ||
           (InBox(p, -666.666f, -655.0f, -330.0f, -300.0f) && p.z < 3.0f) ||
           (InBox(p, 310.0f, 315.0f, 207.0f, 210.0f) && p.z > 4.0f);
}

bool SpeechManager::MissionCheck(int mission) {
    if (!sMissionsFound) {
        sMissionsFound = true;
        for (int i = 0; i < kNoSuccessCount; ++i) sNoSuccess[i] = SpeechServices().FindMission(kNoSuccessRemark[i]);
    }
    for (const int m : sNoSuccess) {
        if (m >= 0 && m == mission) return false;
    }
    return true;
}

bool SpeechManager::GossipChapter4Check() {
    if (!sGossipFound) {
        sGossipFound = true;
        sGossip401 = SpeechServices().FindMission("4_01");
        sGossip4S12 = SpeechServices().FindMission("4_S12");
    }
    const ISpeechServices& s = SpeechServices();
    return sGossip401 >= 0 && sGossip4S12 >= 0 && s.MissionSuccesses(sGossip401) != 0 &&
           s.MissionSuccesses(sGossip4S12) != 0;
}

bool SpeechManager::CheckWeaponPickupSpeech(int model) {
    if (model < 0) return false;
    const int weapons[] = {MI_WEAPON_BAT,       MI_WEAPON_CRICKET,   MI_WEAPON_SLEDGEHAMMER, MI_WEAPON_YARDSTICK,
                           MI_WEAPON_2X4,       MI_WEAPON_WATERPIPE, MI_WEAPON_LEADPIPE,     MI_WEAPON_SHIELD,
                           MI_WEAPON_LID};
    for (const int w : weapons) {
        if (w >= 0 && w == model) return true;
    }
    return false;
}

void SpeechManager::PlayPickupWeapon(int model) {
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    if (!CheckWeaponPickupSpeech(model)) return;
    if (ms_nLastWeaponRemark != 0 && now - ms_nLastWeaponRemark <= 20000) return;
    PlayerRemark(kSpeechPlayerGetWeapon);
    // Zero reads as "never"; a remark at time 0 still counts.
    ms_nLastWeaponRemark = now == 0 ? 1 : now;
}

void SpeechManager::PlayPickupCollectible() { PlayerRemark(kSpeechPlayerGetCollectible); }

bool SpeechManager::PlayerHoldingCamera() {
    const int model = SpeechServices().PlayerWeaponModel();
    return model >= 0 && (model == MI_WEAPON_CAMERA || model == MI_WEAPON_DIGICAM);
}

int SpeechManager::ConvertNameToIndex(const char* name) {
    if (name == nullptr) return 0;
    for (int i = 0; i < 8; ++i) {
        if (name[i] == '\0') return 0;
    }
    return std::atoi(name + 8);
}
