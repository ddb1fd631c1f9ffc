#include "game/ai/PlayerAwarenessMeter.h"

#include <atomic>

#include "base/SayOnce.h"
#include "game/peds/Ped.h"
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
            range = butes.m_fWalkRangeMin + speed / kFullRunSpeed * (butes.m_fWalkRangeMax - butes.m_fWalkRangeMin);
        }
    }
    g_fAudibleRange = hidden ? 0.0f : range * GetSurfaceFactor(surface);
    return g_fAudibleRange;
}

void PlayerAwarenessMeter::Update(const CPed* player) {
    if (player == nullptr) return;
    // interim(game/peds): the action controller's locomotion speed and the
    // player's two cover state words come with the player; until then he
    // counts as standing in the open.
    static std::atomic<bool> said{false};
    SayOnce(said, "PlayerAwarenessMeter: the player's locomotion speed is not known yet; audible range 0");
    UpdateAudibleRange(0.0f, false, player->m_bInStealthProp, player->m_nSurfaceTypeStandingOn);
}
