#include "game/audio/SfxAudioManager.h"

#include <algorithm>

#include "base/Trace.h"
#include "base/Vector.h"
#include "game/audio/AudioMath.h"
#include "game/audio/AudioWii.h"
#include "game/audio/ScreamScriptMgr.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/VolumeTable.h"
#include "game/audio/VolumeType.h"
#include "game/core/CameraService.h"
#include "game/core/SoundServices.h"

namespace {

// The glass of a broken street light: a pop in the head and the shatter
// where it broke.
const uint32_t kLightPop = zipHashFile::Hash("STREETLITE_HACK");
constexpr uint32_t kLightShatter = 0x45525453;

}  // namespace

void cSfxAudioManager::InitHardware() { AudioWii::InitHardware(); }

void cSfxAudioManager::PauseSound() {
    m_bSoundPaused = true;
    if (!m_bMenuPaused) ScreamScriptMgrType::getInstance()->SetPaused(true);
    m_bMenuPaused = true;
}

void cSfxAudioManager::ContinueSound() {
    m_bSoundPaused = false;
    if (m_bMenuPaused) ScreamScriptMgrType::getInstance()->SetPaused(false);
    m_bMenuPaused = false;
}

void cSfxAudioManager::InitScreamer() {
    MARROWFEN_TRACE("cSfxAudioManager::InitScreamer");
    static cSfxAudioManager manager;
    gpScreamer = &manager;
}

void cSfxAudioManager::InitialiseBankManager() {
    MARROWFEN_TRACE("cSfxAudioManager::InitialiseBankManager");
    VolumeTable::Init();
    cSfxBankManager::InitBankArray();
}

void cSfxAudioManager::Initialise() {
    MARROWFEN_TRACE("cSfxAudioManager::Initialise");
    m_bSoundRunning = true;
    if (m_bInitialised) return;
    m_bFocusOnPlayer = true;
    cSfxBankManager::LoadStaticBanks();
    m_bInitialised = true;
}

CVector cSfxAudioManager::GetAudioFocusVector() {
    CVector at;
    if ((gpScreamer == nullptr || gpScreamer->m_bFocusOnPlayer) && SoundServices().PlayerPosition(&at)) return at;
    return CameraService().Position();
}

ScreamScriptInstance* cSfxAudioManager::StartCue(uint32_t sound, const CVector* at, int volumeTable) {
    if (sound == 0 || sound == 0xFFFFFFFFu) return nullptr;
    tagSFXParameter p;
    if (at != nullptr) {
        // Beyond 90 m, or beyond the reach of its curve (where it would be
        // silent from start to end), a positional sound is not started.
        const float reach = std::min(kMaxSoundDistance, VolumeTable::Range(volumeTable));
        const CVector d = *at - GetAudioFocusVector();
        if (d.MagnitudeSqr() > reach * reach) return nullptr;
        p.m_vPosition = *at;
    }
    p.m_fVolume = VolumeType::GetTotalVolume(1.0f, VolumeType::VOLUME_EFFECTS);
    p.m_nVolumeType = VolumeType::VOLUME_EFFECTS;
    p.m_nRollOff = static_cast<uint8_t>(volumeTable >= 0 && volumeTable < VolumeTable::kCurves ? volumeTable : 0);
    p.m_fFalloff = VolumeTable::FalloffOf(p.m_nRollOff);
    ScreamScriptInstance* cue = ScreamScriptMgrType::getInstance()->Play(sound, &p, true);
    if (cue != nullptr) {
        cue->m_bInHead = at != nullptr ? 0 : 1;
        cue->m_nVolumeType = VolumeType::VOLUME_EFFECTS;
    }
    return cue;
}

SFXItem* cSfxAudioManager::PlaySound(uint64_t sound, const CVector* position, int volumeTable, bool byPlayer) {
    MARROWFEN_TRACE("cSfxAudioManager::PlaySound", sound, volumeTable, byPlayer);
    StartCue(static_cast<uint32_t>(sound), position, volumeTable);
    return nullptr;
}

void cSfxAudioManager::PlayFrontEndSound(int sound, int flag) {
    MARROWFEN_TRACE("cSfxAudioManager::PlayFrontEndSound", sound, flag);
}

void cSfxAudioManager::Service() {
    MARROWFEN_TRACE("cSfxAudioManager::Service");
    AudioMath::UpdateListener();
    cSfxBankManager::Service();
    AudioWii::UpdateAudioDevice();
    ScreamScriptMgrType::getInstance()->Process();
}

void cSfxAudioManager::PrepareForRestart() {}

void cSfxAudioManager::PlaySound(uint32_t sound, const CVector& at, int volumeTable) {
    MARROWFEN_TRACE("cSfxAudioManager::PlaySound", sound, at.x, at.y, at.z);
    StartCue(sound, &at, volumeTable);
}

void cSfxAudioManager::PlayLightBreak(const CVector& at) {
    MARROWFEN_TRACE("cSfxAudioManager::PlayLightBreak", at.x, at.y, at.z);
    ++ms_nInterimLightBreaks;
    ms_vecInterimLastLightBreak = at;
    StartCue(kLightPop, nullptr, vt_emittersmall);
    StartCue(kLightShatter, &at, vt_generic);
}
