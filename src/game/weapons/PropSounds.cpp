/*
 * Runs a prop's looping sound and the sound bank it needs, by the squared distance passed to
 * Update. A streamed loop is offered to the audio as an emitter on each call until the prop
 * breaks; another kind of loop plays through the caller's handle once its bank is in. The
 * kSoundBank flag records that this prop loaded the bank, which pairs one load with one unload.
 */
#include "game/weapons/PropSounds.h"

#include "game/core/GameAudio.h"
#include "game/core/SFXItem.h"
#include "game/physics/ObjectData.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/weapons/PropAnim.h"

namespace PropSounds {

namespace {

// Streamed emitters: kept from 200 ms after they fall silent, faded over 2 s.
constexpr uint16_t kStreamHold = 200;
constexpr uint16_t kStreamFade = 2000;
constexpr float kLoopSocketRaise = 0.2f;

int SignedNibble(unsigned nibble) { return nibble >= 8 ? static_cast<int>(nibble) - 16 : static_cast<int>(nibble); }

CVector LoopPosition(const CPropAnim& prop) {
    CMatrix socket;
    const uint32_t hash = CPAnimModelInfo::GetSyncHashName(0);
    if (hash != 0 && G_GetSocketMat(&prop, hash, &socket, false)) {
        return CVector(socket.pos.x, socket.pos.y, socket.pos.z + kLoopSocketRaise);
    }
    return prop.GetPosition();
}

}  // namespace

// Two signed 4-bit values share the byte: 0xF3 gives -1 for the loop here and 3 for the hit.
int LoopVolumeTable(const CObjectData& data) { return SignedNibble(data.m_volumeTables >> 4); }
int HitVolumeTable(const CObjectData& data) { return SignedNibble(data.m_volumeTables & 0x0F); }

void Update(CPropAnim& prop, const CObjectData& data, float d2, SFXItemPtr& loop) {
    IGameAudio& audio = GameAudio();
    const bool destroyed = prop.GetPropFlag(PropFlag::kBroken);
    const bool streamed = (data.m_streamFlags & 0x80) != 0;
    if (streamed && !destroyed) {
        audio.SetClosestStreamedEmitter(data.m_loopSound, d2, prop.GetPosition(), data.GetStreamShare() / 100.0f,
                                        LoopVolumeTable(data), false, kStreamHold, kStreamFade, true);
    }
    if (data.m_soundBank == -1) return;
    const float radius = static_cast<float>(data.m_bankRadiusSquared);
    // The gap between loading and unloading keeps a prop at the edge from reloading its bank again
    // and again. With 225 the bank loads within 15 m and unloads past 2 x 225 + 25 = 475, about
    // 21.8 m.
    const float margin = radius <= 225.0f ? 25.0f : 100.0f;
    if (prop.GetPropFlag(PropFlag::kSoundBank) && d2 > 2.0f * radius + margin) {
        // The loop is let go first, as it plays from the bank about to be unloaded.
        loop.Release();
        audio.UnLoadManualBank(data.m_soundBank, true, true);
        prop.SetPropFlag(PropFlag::kSoundBank, false);
    } else if (!prop.GetPropFlag(PropFlag::kSoundBank) && d2 < radius && !destroyed) {
        audio.LoadManualBank(data.m_soundBank, true, true);
        prop.SetPropFlag(PropFlag::kSoundBank, true);
    }
    if (streamed || data.m_loopSound == 0) return;
    const float reach = audio.VolumeTableReach(LoopVolumeTable(data));
    const bool inRange = d2 < reach * reach;
    if (!loop) {
        if (prop.GetPropFlag(PropFlag::kSoundBank) && audio.IsBankLoaded(data.m_soundBank) && inRange && !destroyed) {
            const CVector at = LoopPosition(prop);
            loop.Set(audio.PlaySound(data.m_loopSound, &at, LoopVolumeTable(data), false));
        }
    } else if (!inRange || destroyed) {
        loop.Release();
    }
}

// The flag is cleared even without data, though nothing is unloaded then. The loop handle stays
// with the caller.
void UnloadBank(CPropAnim& prop, const CObjectData* data) {
    if (!prop.GetPropFlag(PropFlag::kSoundBank)) return;
    if (data != nullptr && data->m_soundBank != -1) GameAudio().UnLoadManualBank(data->m_soundBank, true, true);
    prop.SetPropFlag(PropFlag::kSoundBank, false);
}

}  // namespace PropSounds
