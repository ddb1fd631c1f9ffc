/*
 * Turns the player's movement into one distance at which his steps can be heard. Update reads
 * speed, cover, hiding and surface from the ped and hands them to UpdateAudibleRange, which picks
 * a base range, scales it by the surface factor and stores it in the static g_fAudibleRange, where
 * it stays until the next call. Both tuning records may be absent; the values set by their Reset
 * then stand in.
 */
#include "game/ai/PlayerAwarenessMeter.h"

#include <algorithm>

#include "engine/actiontree/AnimationCycleInfo.h"
#include "game/ai/PedCombatLinks.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/tuning/PedButes.h"

float PlayerAwarenessMeter::g_fAudibleRange = 0.0f;

namespace {

constexpr float kFullRunSpeed = 1.49f;
constexpr float kStandingSpeed = 0.1f;
constexpr float kQuietFastSpeed = 0.5f;
// The first surface factor's place in the stored record.
constexpr uint16_t kFirstSurfaceOffset = 24;

template <class T>
const T& RecordOrDefaults(const T* record) {
    // The pointer is tested on each call, so a record that arrives later replaces the defaults,
    // which are built once on first need.
    if (record != nullptr) return *record;
    static const T defaults = [] {
        T r;
        r.Reset();
        return r;
    }();
    return defaults;
}

}  // namespace

float PlayerAwarenessMeter::GetSurfaceFactor(unsigned surface) {
    if (surface >= kNumSurfaces) surface = 0;
    const SurfaceSoundRangeButes& butes = RecordOrDefaults(SurfaceSoundRangeButes::s_pSurfaceSoundRangeButes);
    // The record stores the 66 factors in surface order.
    const uint16_t offset = static_cast<uint16_t>(kFirstSurfaceOffset + surface * 4);
    const StoredLayout& layout = SurfaceSoundRangeButes::s_StoredLayout;
    auto* object = const_cast<SurfaceSoundRangeButes*>(&butes);
    // Surface 10 looks for the field stored at 24 + 10 * 4 = 64.
    for (uint32_t i = 0; i < layout.m_FieldCount; ++i) {
        if (layout.m_pFields[i].m_Offset == offset) return *static_cast<float*>(layout.m_pFields[i].m_pMember(object));
    }
    return 1.0f;
}

float PlayerAwarenessMeter::UpdateAudibleRange(float speed, bool inCover, bool hidden, unsigned surface) {
    const PlayerAwarenessButes& butes = RecordOrDefaults(PlayerAwarenessButes::s_pPlayerAwarenessButes);
    float range = 0.0f;
    if (speed >= kStandingSpeed) {
        if (inCover) {
            range = speed < kQuietFastSpeed ? butes.m_fQuietRangeSlow : butes.m_fQuietRangeFast;
        } else {
            // Not clamped: with a minimum of 2 and a maximum of 10, speed 0.745 gives 6, and
            // speeds above 1.49 pass the maximum.
            range = butes.m_fWalkRangeMin + speed / kFullRunSpeed * (butes.m_fWalkRangeMax - butes.m_fWalkRangeMin);
        }
    }
    g_fAudibleRange = hidden ? 0.0f : range * GetSurfaceFactor(surface);
    return g_fAudibleRange;
}

void PlayerAwarenessMeter::Update(const CPed* player) {
    // Without a player the last range stays in force.
    if (player == nullptr) return;
    // The locomotion speed his locomotion asks of the cycle (negative: none).
    float speed = 0.0f;
    if (const AnimationCycleInfo* cycle = const_cast<CPed*>(player)->GetAnimationCycleInfo())
        speed = std::max(cycle->m_fCycleValue4, 0.0f);
    // In cover: behind cover from projectiles, or crouched, sneaking.
    const bool inCover =
        CombatLinks().InProjectileCover(*player) || player->m_PedFlags.Get(kPedFlagCrouching);
    UpdateAudibleRange(speed, inCover, player->m_bInStealthProp, player->m_nSurfaceTypeStandingOn);
}
