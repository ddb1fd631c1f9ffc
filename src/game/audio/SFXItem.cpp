/*
 * Runs a single sound effect from its cue's start to its removal from the queue. A constructor
 * settles host, occlusion, volume and pitch, and StartCue hands them to the script manager, which
 * returns the running instance. Update then pushes fresh position, volume, pitch and pan into that
 * instance, either by its own rules or after the item's callback has set them. The instance is
 * only borrowed and may pass to another sound, so it is checked before use. Stopping is a request
 * that later updates carry out.
 */
#include "game/audio/SFXItem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "base/Timer.h"
#include "game/audio/AudioMath.h"
#include "game/audio/ScreamCueScript.h"
#include "game/audio/SFXQueue.h"
#include "game/audio/ScreamScriptInstance.h"
#include "game/audio/ScreamScriptMgr.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SoundRandom.h"
#include "game/audio/VolumeTable.h"
#include "game/core/GameState.h"
#include "game/core/Pools.h"
#include "game/core/SoundServices.h"
#include "game/world/Entity.h"

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float PitchFactor(int cents) { return cents != 0 ? AudioMath::ConvertPitch(cents) : 1.0f; }

}  // namespace

// The handle's two halves: the slot the item lives in and that slot's
// reuse count when it was taken.
void SFXItemPtr::Set(SFXItem* item) {
    // An item outside the pool has slot -1 and gives an empty handle, just as null does.
    if (item == nullptr || item->m_nSlot < 0) {
        m_nSlot = -1;
        m_nReuse = 0;
        return;
    }
    m_nSlot = item->m_nSlot;
    m_nReuse = SFXItemSlots::ms_anReuse[item->m_nSlot];
}

// Stop only raises a flag, so the item lives on after the handle lets go and ends during its own
// updates.
void SFXItemPtr::Release() {
    if (SFXItem* item = Get()) item->Stop();
    Set(nullptr);
}

// Being noexcept, a null return makes the new expression skip the constructor and yield null, so
// whoever creates an item has to check the result.
void* SFXItem::operator new(size_t size) noexcept {
    (void)size;
    if (CPools::ms_pSFXItemPool == nullptr) return nullptr;
    void* p = CPools::ms_pSFXItemPool->New();
    return p;
}

void SFXItem::operator delete(void* p) {
    if (p == nullptr || CPools::ms_pSFXItemPool == nullptr) return;
    CPools::ms_pSFXItemPool->Delete(static_cast<SFXItem*>(p));
}

// Both constructors call it first: it switches occlusion on and resets the fader, which their
// first IsOccluded call relies on.
void SFXItem::InitCommon() {
    m_nAzimuthStep = 64;
    m_nVolumeStep = 32;
    m_nSoundHandle = 1;
    m_bStopRequested = false;
    m_bStopDone = false;
    m_bAutoCull = true;
    Active(false);
    m_bUsingOcclusion = true;
    m_OcclusionFader = FaderType();
    m_bFading = false;
    m_bOccluded = 0;
    m_bDoppler = true;
    m_bNoPositionUpdate = false;
    m_bUseItemPitch = false;
    if (CPools::ms_pSFXItemPool != nullptr) {
        // The slot is worked out from the object's own address. Born enters the item in the slot
        // table, and the destructor's Died is its counterpart.
        m_nSlot = static_cast<int16_t>(CPools::GetSFXItemIndex(this));
        SFXItemSlots::Born(m_nSlot, this);
    }
}

SFXItem::SFXItem(uint32_t id, const SFXItemPrecalcType& precalc, int pitchA, int pitchB, const CVector* host,
                 const SFXRegisters& registers, SFXUpdateCallback callback, CEntity* hostEntity, int curve,
                 int category, uint8_t speaker)
    : SoundThing(0, 1.0f, 0) {
    InitCommon();
    m_nSoundId = id;
    m_pCallback = callback;
    m_pHostEntity = hostEntity;
    m_nCurve = curve;
    m_bUseZVolCut = true;
    SetVolumeType(category);
    InHead(true);
    if ((precalc.m_nFlags & SFXItemPrecalcType::kPosition) != 0) {
        m_vPosition = precalc.m_vPosition;
        InHead(false);
        // Without a host the item follows its own stored position, so a later InitialPos call
        // moves the sound. A given host takes precedence for following.
        if (host == nullptr) m_pHost = &m_vPosition;
    }
    if (host != nullptr) {
        m_pHost = const_cast<CVector*>(host);
        InHead(false);
    }
    if ((precalc.m_nFlags & SFXItemPrecalcType::kOcclusion) != 0) {
        m_bOccluded = precalc.m_nOccluded;
    } else if (m_pHost != nullptr) {
        // A zero countdown forces a real sight test now. If the line is blocked, the test starts a
        // fade from 1.0; dropping that fade lets the sound begin directly at the occluded 0.5.
        m_nOcclusionCountdown = 0;
        IsOccluded();
        m_OcclusionFader = FaderType();
        m_bFading = false;
    } else {
        m_nOcclusionCountdown = static_cast<uint8_t>(soundrandom::Below(30));
    }

    tagSFXParameter p;
    p.m_nSpeaker = speaker;
    p.m_fPan = (precalc.m_nFlags & SFXItemPrecalcType::kAzimuth) != 0 ? static_cast<float>(precalc.m_nAzimuth) : 0.0f;
    if ((precalc.m_nFlags & SFXItemPrecalcType::kAzimuth) != 0) m_nAzimuth = precalc.m_nAzimuth;
    p.m_fFalloff = VolumeTable::FalloffOf(curve);
    // The registers are signed in the record: 120 stays 120, while a value above 127 turns
    // negative, such as 200 into -56.
    for (int i = 0; i < 4; ++i) p.m_aRegisters[i] = static_cast<int8_t>(registers.r[i]);
    p.m_nRollOff = static_cast<uint8_t>(curve);
    p.m_nVolumeType = static_cast<uint32_t>(m_nCategory);
    m_fPitchA = PitchFactor(pitchA);
    m_fPitchB = PitchFactor(pitchB);
    p.m_fPitchA = m_fPitchA;
    p.m_fPitchB = m_fPitchB;
    p.m_fVolumeScale = 1.0f;
    if ((precalc.m_nFlags & SFXItemPrecalcType::kVolume) != 0) m_nVolume = precalc.m_nVolume;
    // An in-head item skips this block, so kVolume is its only source of a volume here. For the
    // others the stored distance also gives the first Update a true starting point for the
    // approach.
    if (!InHead()) {
        const bool givenDistance = (precalc.m_nFlags & SFXItemPrecalcType::kDistance) != 0;
        const bool givenPosition = (precalc.m_nFlags & SFXItemPrecalcType::kPosition) != 0;
        m_fDistance = givenDistance ? precalc.m_fDistance : GetHostDistance();
        p.m_vPosition = givenPosition ? precalc.m_vPosition : GetPosition();
        if ((precalc.m_nFlags & SFXItemPrecalcType::kVolume) == 0) m_nVolume = GetRequestedVolume(m_fDistance);
    }
    StartCue(p);
}

// The volume argument counts only for an in-head sound; with a host, GetRequestedVolume replaces
// it. The fade of a first blocked sight test is kept here.
SFXItem::SFXItem(uint32_t id, int32_t volume, int32_t azimuth, int pitch, int unused, const CVector* host,
                 const SFXRegisters& registers, SFXUpdateCallback callback, CEntity* hostEntity, int curve,
                 int category, uint8_t speaker)
    : SoundThing(volume, 1.0f, azimuth) {
    (void)unused;
    InitCommon();
    m_nSoundId = id;
    m_pCallback = callback;
    m_pHostEntity = hostEntity;
    m_nCurve = curve;
    m_bUseZVolCut = true;
    SetVolumeType(category);
    m_pHost = const_cast<CVector*>(host);
    InHead(m_pHost == nullptr);
    if (m_pHost != nullptr) {
        m_nOcclusionCountdown = 0;
        IsOccluded();
    } else {
        m_nOcclusionCountdown = static_cast<uint8_t>(soundrandom::Below(30));
    }
    tagSFXParameter p;
    p.m_nSpeaker = speaker;
    p.m_fPan = static_cast<float>(azimuth);
    p.m_fFalloff = VolumeTable::FalloffOf(curve);
    for (int i = 0; i < 4; ++i) p.m_aRegisters[i] = static_cast<int8_t>(registers.r[i]);
    p.m_nRollOff = static_cast<uint8_t>(curve);
    p.m_nVolumeType = static_cast<uint32_t>(m_nCategory);
    m_fPitchA = PitchFactor(pitch);
    m_fPitchB = 1.0f;
    p.m_fPitchA = m_fPitchA;
    p.m_fPitchB = m_fPitchB;
    bool entityInHead = true;
    if (!InHead()) {
        m_fDistance = GetHostDistance();
        m_nVolume = GetRequestedVolume(m_fDistance);
        if (CEntity* entity = m_pHostEntity.Get()) {
            p.m_vPosition = entity->GetPosition();
            p.m_vVelocity = entity->GetForwardVector();
            entityInHead = false;
        } else {
            // A host position without a live entity starts the cue at the listener's focus and
            // marks the instance as in-head below, while the item itself still follows its host.
            p.m_vPosition = cSfxAudioManager::GetAudioFocusVector();
        }
    }
    StartCue(p);
    // Has to follow StartCue, which sets the same flag from the item's own state.
    if (m_pInstance != nullptr && !InHead()) m_pInstance->m_bInHead = entityInHead ? 1 : 0;
}

// Needs volume, category and pan settled beforehand. A category total of 512 becomes 0.5, and
// anything above 1024 is held at 1.
void SFXItem::StartCue(tagSFXParameter& p) {
    p.m_fVolume = Clamp01(VolumeType::GetTotalVolume(static_cast<float>(m_nVolume), m_nCategory) / 1024.0f);
    m_fVolumeFactor = p.m_fVolume;
    m_fPan = p.m_fPan;
    m_pInstance = ScreamScriptMgrType::getInstance()->Play(m_nSoundId, &p, false);
    // An item without an instance is still a valid object; its first Update marks it stopped and
    // the second takes it off the queue.
    if (m_pInstance == nullptr) return;
    // Bank slot and cue index are the marks by which CueStillOurs later recognises the instance.
    m_nCueBank = m_pInstance->m_nBankSlot;
    m_nCueIndex = m_pInstance->m_nCueIndex;
    m_pInstance->m_bInHead = InHead() ? 1 : 0;
    m_pInstance->m_nVolumeType = static_cast<uint32_t>(m_nCategory);
    const ScreamCueScript* cue = m_pInstance->GetParentCueScript();
    // "W_" and the cue's name, cut to 15 characters.
    const std::string name = std::string("W_") + (cue != nullptr ? cue->m_szName : "");
    // The array holds 16 bytes, so after the prefix 13 characters of the cue's name fit; memcpy
    // adds no terminator, hence the next line.
    std::memcpy(m_szName, name.data(), std::min(name.size(), sizeof(m_szName) - 1));
    m_szName[std::min(name.size(), sizeof(m_szName) - 1)] = '\0';
}

SFXItem::~SFXItem() {
    m_pHostEntity = nullptr;
    // Only an instance that is still this item's is stopped, since the same object may by now be
    // playing another sound.
    if (m_pInstance != nullptr && CueStillOurs()) {
        m_pInstance->Stop(true);
        m_pInstance = nullptr;
    }
    if (m_nSlot >= 0) SFXItemSlots::Died(m_nSlot);
}

bool SFXItem::CueStillOurs() const {
    return m_pInstance != nullptr && m_pInstance->m_bInUse != 0 && m_pInstance->m_nBankSlot == m_nCueBank &&
           m_pInstance->m_nCueIndex == m_nCueIndex;
}

ScreamScriptInstance* SFXItem::Instance() const { return CueStillOurs() ? m_pInstance : nullptr; }

bool SFXItem::Playing() const { return CueStillOurs() && !m_pInstance->IsDone(); }

void SFXItem::UpdateCue(const CVector& position, float volume, float pitchA, float pitchB, float pan) {
    if (!CueStillOurs()) return;
    // Starting from the instance's own record keeps the values not set here, such as falloff,
    // registers and speaker.
    tagSFXParameter p = m_pInstance->m_Parameters;
    p.m_vPosition = position;
    p.m_vVelocity = CVector();
    p.m_fVolume = volume;
    p.m_fPitchA = pitchA;
    p.m_fPitchB = pitchB;
    p.m_fPan = pan;
    m_pInstance->UpdateCues(p, false);
}

void SFXItem::Update() {
    if (m_nOcclusionCountdown > 0) --m_nOcclusionCountdown;
    // Removal comes one update after the cue was stopped. The queue owns the item and may delete
    // it in this call, so no member may be touched afterwards.
    if (m_bStopDone) {
        if (m_pQueue != nullptr) m_pQueue->RemoveSFX(this);
        return;
    }
    // Has to come before IsDone, which would otherwise answer for another sound's cue.
    if (m_pInstance != nullptr && !CueStillOurs()) m_pInstance = nullptr;
    if (m_pInstance == nullptr || m_pInstance->IsDone()) m_bStopRequested = true;
    if (m_bStopRequested) {
        m_bStopDone = true;
        if (m_pInstance != nullptr) m_pInstance->Stop(true);
        m_pInstance = nullptr;
        return;
    }
    CVector player;
    // Without a player the cue keeps its last parameters; stops are handled above and so still
    // work.
    if (!SoundServices().PlayerPosition(&player)) return;
    if (InHead()) {
        if (m_bNoPositionUpdate) return;
        const float v = Clamp01(VolumeType::GetTotalVolume(static_cast<float>(m_nVolume), m_nCategory) / 1024.0f);
        UpdateCue(CVector(), v, 1.0f, 1.0f, m_fPan);
        return;
    }
    const float d = GetHostDistance();
    // Positive while the sound comes nearer: from 12 to 10 gives 2.
    const float approach = m_fDistance - d;
    m_fDistance = d;
    // The callback decides the loudness through m_fVolumeFactor; m_nVolume is not read on this
    // path. The position sent is m_vPosition, so a callback whose host lies elsewhere has to store
    // it through InitialPos.
    if (m_pCallback != nullptr) {
        m_pCallback(d, approach, m_pHostEntity.Get(), this);
        m_fPan = static_cast<float>(GetHostAzimuth());
        UpdateCue(m_vPosition, m_fVolumeFactor, m_fPitchA, m_fPitchB, m_fPan);
        return;
    }
    if (m_bNoPositionUpdate) return;
    const float v = VolumeType::GetTotalVolume(static_cast<float>(m_nVolume), m_nCategory);
    if (v <= 0.0f) {
        // With auto-cull on, a silent item ends at its next update; with it off, it goes on
        // running and waits for volume.
        if (m_bAutoCull) m_bStopRequested = true;
        return;
    }
    m_fPan = static_cast<float>(GetHostAzimuth());
    m_fVolumeFactor = Clamp01(v / 1024.0f);
    m_fPitchA = m_bUseItemPitch ? AudioMath::ConvertPitch(static_cast<int>(m_fPitch)) : 1.0f;
    UpdateCue(GetPosition(), m_fVolumeFactor, m_fPitchA, m_fPitchB, m_fPan);
}

int32_t SFXItem::GetRequestedVolume(float distance) {
    (void)distance;
    float f = 1.0f;
    CVector player;
    if (SoundServices().PlayerPosition(&player) && m_pHost != nullptr && !CGameState::IsOutSide(CGameState::currArea)) {
        float dz = std::fabs(m_pHost->z - player.z);
        if (dz > 1.0f && m_bUseZVolCut) {
            dz = std::min(dz, 4.0f);
            f = 1.0f - 0.8f * (dz - 1.0f) / 3.0f;
        }
    }
    // Read before IsOccluded, which may run a new test, so a change found there reaches this
    // factor only on the next call.
    const float occlusion = GetOcclusionValue();
    if (!IsOccluded()) f = 0.5f * (1.0f + f);
    f *= occlusion;
    return static_cast<int32_t>(1024.0f * f);
}

// Answers from the last test while the countdown runs, because a sight test for every item on
// every call would be costly.
bool SFXItem::IsOccluded() {
    if (!m_bUsingOcclusion) return false;
    if (m_nOcclusionCountdown > 0) return m_bOccluded != 0;
    // Update counts this down by one each time, so at least nine updates pass between tests; the
    // random part keeps items started together from all testing in the same frame.
    m_nOcclusionCountdown = static_cast<uint8_t>(9 + soundrandom::Below(4));
    CVector player;
    if (m_pHost == nullptr || !SoundServices().PlayerPosition(&player)) return m_bOccluded != 0;
    CVector from = player;
    from.z += 0.9f;
    CVector to = *m_pHost;
    if (std::fabs(to.z - player.z) < 0.02f) to.z += 0.1f;
    const bool occluded = SoundServices().SightBlocked(from, to);
    // Only a change starts a fade, so a steady state does not restart it. The 1000 milliseconds
    // between 1.0 and 0.5 spare the ear a jump in volume.
    if (occluded != (m_bOccluded != 0)) {
        const int32_t now = static_cast<int32_t>(CTimer::m_snTimeInMillisecondsPauseMode);
        if (occluded) {
            m_OcclusionFader.SetFade(1.0f, 0.5f, now, 1000);
        } else {
            m_OcclusionFader.SetFade(0.5f, 1.0f, now, 1000);
        }
        m_bFading = true;
    }
    m_bOccluded = occluded ? 1 : 0;
    return occluded;
}

float SFXItem::GetOcclusionValue() {
    if (m_bFading) {
        float value = 1.0f;
        // A true result ends the fade; from then on the fixed values below apply, and they equal
        // the fade's two end points.
        if (m_OcclusionFader.GetCurValue(value)) m_bFading = false;
        return value;
    }
    return m_bOccluded != 0 ? 0.5f : 1.0f;
}

// Moves one step without passing the target: from 100 towards 150 by 32 gives 132, then 150. False
// means that nothing was left to do. The step has to be positive.
bool SFXItem::ComputeSlew(int32_t& value, int32_t target, int32_t step) {
    if (value == target) return false;
    value = value < target ? std::min(value + step, target) : std::max(value - step, target);
    return true;
}

// The exact comparison works for floats because the last step assigns the target itself.
bool SFXItem::ComputeSlew(float& value, float target, float step) {
    if (value == target) return false;
    value = value < target ? std::min(value + step, target) : std::max(value - step, target);
    return true;
}

// Measured from the audio focus, not from the player's position; an item without a host counts as
// at distance 0.
float SFXItem::GetHostDistance() {
    if (m_pHost == nullptr) return 0.0f;
    return (*m_pHost - cSfxAudioManager::GetAudioFocusVector()).Magnitude();
}

// Each call moves the volume by at most m_nVolumeStep, so with the initial step of 32 a drop from
// 1024 to 512 takes 16 calls.
int32_t SFXItem::DistanceToVolume(long distance) {
    int32_t v = m_nVolume;
    if (ComputeSlew(v, GetRequestedVolume(static_cast<float>(distance)), m_nVolumeStep)) m_nVolume = v;
    return m_nVolume;
}

int32_t SFXItem::GetHostAzimuth() {
    int32_t target = cSfxAudioManager::GetAzimuth(m_pHost, nullptr);
    int32_t current = m_nAzimuth;
    // Shifts the target by a full turn so the slew takes the shorter way round. From 350 to 10 the
    // target becomes 370 and the pan moves 20 degrees, not 340.
    if (target - current > 180) {
        target -= 360;
    } else if (current - target > 180) {
        target += 360;
    }
    // The double remainder brings the result back to 0 to 359 even when it is negative: -10
    // becomes 350.
    if (ComputeSlew(current, target, m_nAzimuthStep)) m_nAzimuth = ((current % 360) + 360) % 360;
    return m_nAzimuth;
}
