/*
 * Runs two effect primitives: one plays a sound at the effect, the other keeps a child effect
 * placed in the parent's frame. Both are built from a definition, stepped by Update and ended by
 * Release. The sound primitive chooses between one-shot, repeating and looping play when it is
 * built, and looping ones also enter a shared table so that KeepLoopsPlaying can renew them
 * between effect steps. The spawn primitive uses a step countdown to decide when to create its
 * child, and moves the child for as long as it lives.
 */
#include "game/effects/SoundAndSpawnPrimitives.h"

#include <cmath>

#include "base/Trace.h"
#include "game/audio/LoopSoundMgr.h"
#include "game/audio/SFXItem.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/VolumeTable.h"
#include "game/core/SoundServices.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectDefinitions.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectRandomNumberGenerator.h"
#include "game/effects/FxMaths.h"

namespace {
constexpr int kBankHoldMs = 3000;
constexpr float kBankReachMargin = 5.0f;
constexpr int kSoundCategory = 6;

// Time counted from the primitive's own start: 2.5 elapsed with a start time of 1.0 gives 1.5.
float PrimitiveTime(const EffectPrimitive& p) { return p.m_Timer.GetTimeElapsed() - p.m_pDefinition->m_fStartTime; }

// The looping primitives alive, kept every frame; a loop beyond the most
// is kept only in the frames its effect steps.
PlaySoundPrimitive* s_heldLoops[PlaySoundPrimitive::kMostHeldLoops] = {};
}  // namespace

// The scan goes on past the first free slot, because this primitive may already sit in a later one
// and must not be entered twice. When the table is full the call changes nothing.
void PlaySoundPrimitive::Hold(bool on) {
    PlaySoundPrimitive** free = nullptr;
    for (PlaySoundPrimitive*& held : s_heldLoops) {
        if (held == this) {
            if (!on) held = nullptr;
            return;
        }
        if (held == nullptr && free == nullptr) free = &held;
    }
    if (on && free != nullptr) *free = this;
}

void PlaySoundPrimitive::ForgetHeldLoops() {
    for (PlaySoundPrimitive*& held : s_heldLoops) held = nullptr;
}

void PlaySoundPrimitive::KeepLoopsPlaying() {
    // A held loop with no live item is passed over here; starting it is left to Update.
    for (PlaySoundPrimitive* held : s_heldLoops)
        if (held != nullptr && held->m_Item.Get() != nullptr) held->PlayLoop();
}

void PlaySoundPrimitive::PlayLoop() {
    const PlaySoundPrimitiveDefinition& d = Definition();
    // Sampled before the call, so the trace is written when a loop starts and not each time it is
    // renewed.
    const bool sounding = m_Item.Get() != nullptr;
    LoopSoundMgr::Play(&m_Item, cSfxAudioManager::ConvertFromString(d.m_SoundName), &m_vecPosition, d.m_nDistanceCurve, 0,
                       false, false);
    if (!sounding && m_Item.Get() != nullptr) MARROWFEN_TRACE("PlaySoundPrimitive::Loop", d.m_SoundName);
}

const PlaySoundPrimitiveDefinition& PlaySoundPrimitive::Definition() const {
    return *static_cast<const PlaySoundPrimitiveDefinition*>(m_pDefinition);
}

float PlaySoundPrimitive::GetRelativeTime(float t, float period) {
    // Keeps the fraction of the period: t 7.5 with period 2 is 3.75 periods, which gives 1.5.
    // Truncation goes towards zero, so a negative t gives a result of zero or below. The period
    // must not be zero; Update calls this for positive intervals only.
    return period * (t / period - std::trunc(t / period));
}

bool PlaySoundPrimitive::BuildFromDefinition(const DefinitionBase* definition) {
    m_pDefinition = static_cast<const EffectPrimitiveDefinition*>(definition);
    Start();
    const PlaySoundPrimitiveDefinition& d = Definition();
    m_bPlayed = false;
    // The sign of the interval picks the mode: above zero repeats, below zero loops, and zero
    // plays once.
    m_bRepeating = d.m_fInterval > 0.0f;
    m_bLooping = d.m_fInterval < 0.0f;
    // Larger than any ordinary relative time, so the first Update already looks like a wrap and
    // plays at once if the bank is ready.
    m_fLastRelativeTime = 6666666.0f;
    m_nBank = d.m_SoundBank[0] != '\0' ? cSfxBankManager::GetBankIndex(d.m_SoundBank) : -1;
    // Every negative index becomes -1, the one value the other methods test for no bank.
    if (m_nBank < 0) m_nBank = -1;
    m_Item.Set(nullptr);
    // Called for every mode, so an entry left by an earlier build is cleared when this one does
    // not loop.
    Hold(m_bLooping);
    return true;
}

bool PlaySoundPrimitive::BankReady() const { return m_nBank == -1 || cSfxBankManager::IsBankLoaded(m_nBank); }

SFXItem* PlaySoundPrimitive::Play() {
    MARROWFEN_TRACE("PlaySoundPrimitive::Play", Definition().m_SoundName);
    if (gpScreamer == nullptr) return nullptr;
    const uint32_t id = cSfxAudioManager::ConvertFromString(Definition().m_SoundName);
    return gpScreamer->PlaySound(id, &m_vecPosition, Definition().m_nDistanceCurve, &m_vecPosition, 0, 120, 0, 0,
                                 nullptr, nullptr, kSoundCategory, true, 1.0f, 0, 0);
}

void PlaySoundPrimitive::Update(CMatrix* effectMatrix) {
    if (effectMatrix != nullptr) m_vecPosition = effectMatrix->pos;
    const PlaySoundPrimitiveDefinition& d = Definition();
    const float t = PrimitiveTime(*this);
    if (m_nBank != -1 && !SoundServices().PlayerMovingTooFast()) {
        const float r = VolumeTable::Range(d.m_nDistanceCurve) + kBankReachMargin;
        const CVector focus = cSfxAudioManager::GetAudioFocusVector();
        const float dx = m_vecPosition.x - focus.x;
        const float dy = m_vecPosition.y - focus.y;
        // Squared distance on the ground plane, height left out. With a range of 20 the reach is
        // 25, and a focus 15 and 20 away on the two axes gives 625, which is just outside.
        if (dx * dx + dy * dy < r * r) cSfxBankManager::TimedBankLoad(m_nBank, kBankHoldMs, false);
    }
    if (m_bRepeating) {
        const float rel = GetRelativeTime(t, d.m_fInterval);
        // A drop in relative time marks a new interval: with interval 2, times 1.9 and 2.1 give
        // 1.9 and then 0.1, so the sound plays.
        if (rel < m_fLastRelativeTime && BankReady()) {
            if (SFXItem* item = Play()) m_Item.Set(item);
        }
        // Stored even when the bank was not ready, so a missed beat is skipped until the next wrap
        // instead of being played late.
        m_fLastRelativeTime = rel;
    } else if (m_bLooping) {
        PlayLoop();
    } else if (!m_bPlayed && BankReady()) {
        // The one-shot counts as played once its item is seen playing. If the item is gone before
        // that, a later step asks for the sound again.
        if (SFXItem* held = m_Item.Get()) {
            if (held->Playing()) m_bPlayed = true;
        } else if (SFXItem* item = Play()) {
            m_Item.Set(item);
            item->AutoCull(false);
        }
    }
}

void PlaySoundPrimitive::Release() {
    SetDone();
    // Leaves the table so that KeepLoopsPlaying no longer reaches a primitive that has ended.
    Hold(false);
    if (SFXItem* item = m_Item.Get()) item->Stop();
    m_Item.Set(nullptr);
    // Extends the hold of a bank that is already loaded; ending a sound does not start a load.
    if (m_nBank != -1 && !SoundServices().PlayerMovingTooFast() && cSfxBankManager::IsBankLoaded(m_nBank))
        cSfxBankManager::TimedBankLoad(m_nBank, kBankHoldMs, false);
}

void SpawnEffectPrimitive::EffectSpawnProxy::SetLocationAttached(const Vector3& position, const Vector3& direction,
                                                                 const CMatrix* parentMatrix) {
    if (GetLiveEffect() == nullptr || parentMatrix == nullptr) return;
    CMatrix local;
    SetPointAtForMatrix(&local, direction, true);
    local.pos = CVector(position.x, position.y, position.z);
    CMatrix world;
    // The axes are directions and are only turned; the origin goes through Point, since it is a
    // place in the parent's frame.
    world.right = fxmaths::Turn(*parentMatrix, local.right);
    world.forward = fxmaths::Turn(*parentMatrix, local.forward);
    world.up = fxmaths::Turn(*parentMatrix, local.up);
    world.pos = fxmaths::Point(*parentMatrix, local.pos);
    SetMatrix(world, false);
}

const SpawnEffectPrimitiveDefinition& SpawnEffectPrimitive::Definition() const {
    return *static_cast<const SpawnEffectPrimitiveDefinition*>(m_pDefinition);
}

bool SpawnEffectPrimitive::BuildFromDefinition(const DefinitionBase* definition) {
    m_pDefinition = static_cast<const EffectPrimitiveDefinition*>(definition);
    // Both values are reset first. If the position fails to build, the direction is not tried and
    // holds no interpolator, so Release passes over it.
    m_Position = ValueOverTime();
    m_Direction = ValueOverTime();
    const SpawnEffectPrimitiveDefinition& d = Definition();
    const bool ok = m_Position.BuildFromDefinition(&d.m_Position) && m_Direction.BuildFromDefinition(&d.m_Direction);
    // One step left, so the first Update tries to create the child.
    m_nCountdown = 1;
    Start();
    return ok;
}

void SpawnEffectPrimitive::UpdateFrame() {
    const float t = PrimitiveTime(*this);
    float p[3] = {}, d[3] = {};
    m_Position.GetValueAtT(p, t);
    m_Direction.GetValueAtT(d, t);
    m_Proxy.SetLocationAttached(Vector3{p[0], p[1], p[2]}, Vector3{d[0], d[1], d[2]},
                                m_pEffect != nullptr ? &m_pEffect->m_Matrix : nullptr);
}

void SpawnEffectPrimitive::DetermineRandomUpdateRestartCount() {
    const float pause = Definition().m_fRestartPause;
    if (pause == 0.0f) return;
    // Turns a random share of the pause into update steps. The count is held to 1 to 255 because
    // it is stored in a byte and 0 stands for no countdown running.
    const float steps = g_EffectRandomNumberGenerator.GenerateFloat() * pause / fxmaths::kStep;
    const int n = steps >= 255.0f ? 255 : static_cast<int>(steps);
    m_nCountdown = static_cast<uint8_t>(n < 1 ? 1 : n);
}

// Three states: a live child is moved; a running countdown is stepped and creates the child when
// it reaches zero; with neither, the child has ended and a new countdown is drawn. With a restart
// pause of zero no countdown is drawn, so creation is tried once per build.
void SpawnEffectPrimitive::Update(CMatrix*) {
    if (m_Proxy.GetLiveEffect() != nullptr) {
        UpdateFrame();
        return;
    }
    if (m_nCountdown != 0) {
        if (--m_nCountdown != 0) return;
        const SpawnEffectPrimitiveDefinition& d = Definition();
        if (d.m_EffectName[0] != '\0') {
            const uint16_t id = EffectDefinitionManager::GetEffectIdentifierFromName(d.m_EffectName);
            EffectManager::CreateEffect(id, &m_Proxy, false);
        }
        if (m_Proxy.GetLiveEffect() != nullptr) {
            UpdateFrame();
        } else if (d.m_fRestartPause != 0.0f) {
            DetermineRandomUpdateRestartCount();
        }
        return;
    }
    DetermineRandomUpdateRestartCount();
}

void SpawnEffectPrimitive::Release() {
    SetDone();
    m_Position.Release();
    m_Direction.Release();
    if (m_Proxy.GetEffectContainerPtr() != nullptr) m_Proxy.KillInTime(0.1f);
}
