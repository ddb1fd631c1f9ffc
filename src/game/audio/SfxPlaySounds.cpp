// The façade's play calls: positional and 2D sounds, the fixed front-end
// sounds, prop hits, projectile impacts, broken street lights and the
// scripted 2D loop. Each turns its arguments into a request to the sound-
// effect queue.
#include <algorithm>
#include <cmath>

#include "base/Trace.h"
#include "game/audio/CutsceneAudio.h"
#include "game/audio/SFXQueue.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SurfaceSoundCode.h"
#include "game/audio/VolumeTable.h"

namespace {

// PlaySound refuses this id and 0xFFFFFFFF before it looks at the queue, so a caller gets null for
// them as it does for a sound out of range.
const uint32_t kRejected = zipHashFile::Hash("BRLHIT01");
// PlayLightBreak starts both sounds for one light: this one without a position, the shatter at the
// place of the light.
const uint32_t kLightPop = zipHashFile::Hash("STREETLITE_HACK");
constexpr uint32_t kLightShatter = 0x45525453;

// A front-end sound: its name, the category it plays in (6 the default
// tail), whether its registers are all 0, whether it plays on the remote
// asked for, and whether the pickup speech comes first.
struct FrontEndRow {
    const char* name;
    // Takes effect only together with zeroRegisters. The other rows go through
    // PlayFrontEndSoundWithWiiMote or the short PlaySound call, neither of which reads it.
    int category;
    bool zeroRegisters;
    bool withRemote;
    bool pickupSpeech;
};

// The index is the sound number callers pass, so rows must keep their places and repeated names
// are deliberate entries, not spares. The bound of 35 in PlayFrontEndSound has to change with the
// row count.
constexpr FrontEndRow kFrontEnd[36] = {
    {"ButtonUp", 6, false, true, false},        {"ButtonDown", 6, false, true, false},
    {"EndOfLine", 6, false, true, false},       {"Generic_Pickup", 6, false, true, true},
    {"Health_Pickup", 6, false, true, false},   {"Generic_Pickup", 6, false, true, true},
    {"WeaponUp", 6, false, true, false},        {"Cash_Pickup", 6, false, true, false},
    {"Generic_Pickup", 6, false, true, true},   {"Generic_Pickup", 6, false, true, true},
    {"Gift_Pickup", 6, false, true, false},     {"Health_Pickup", 6, false, true, false},
    {"NavUp", 6, false, true, false},           {"NavDwn", 6, false, true, false},
    {"NavUpXX", 6, false, true, false},         {"NavDwnXX", 6, false, true, false},
    {"NavUpXX", 2, true, true, false},          {"NavDwnXX", 2, true, true, false},
    {"NavUpXX", 1, true, true, false},          {"NavDwnXX", 1, true, true, false},
    {"NavInvalid", 6, false, true, false},      {"WeaponArm", 6, false, true, false},
    {"WeaponUp", 6, false, true, false},        {"WeaponDown", 6, false, true, false},
    {"BuyItem", 6, false, true, false},         {"CantBuyItem", 6, false, true, false},
    {"Razor", 6, false, true, false},           {"Scissor", 6, false, true, false},
    {"Generic_Pickup", 6, false, true, false},  {"Tutorial", 6, false, true, false},
    {"RollOver", 6, false, true, false},        {"Select", 6, false, true, false},
    {"Back", 6, false, true, false},            {"Trophy", 6, false, true, false},
    {"Quit", 6, false, true, false},            {"RightBtn", 6, false, false, false},
};

}  // namespace

// Builds the volume, distance, azimuth and occlusion record up front and hands it to the queue
// with the registers. Null means that nothing was started, so callers must test the result before
// using the item.
SFXItem* cSfxAudioManager::PlaySound(uint64_t id64, const CVector* position, int curve, const CVector* follow,
                                     uint8_t reg0, uint8_t reg1, uint8_t reg2, uint8_t reg3,
                                     SFXUpdateCallback callback, CEntity* host, int category, bool occlusion,
                                     float scale, int pitch, uint8_t remote) {
    // Ids may arrive 64 bits wide, but only the low 32 bits name the sound.
    const uint32_t id = static_cast<uint32_t>(id64);
    MARROWFEN_TRACE("cSfxAudioManager::PlaySound", id, curve);
    if (id == kRejected || id == 0xFFFFFFFFu || m_pSfxQueue == nullptr) return nullptr;
    SFXRegisters registers;
    registers.r[0] = reg0;
    registers.r[1] = reg1;
    registers.r[2] = reg2;
    registers.r[3] = reg3;
    // Without a position the sound starts at volume 1024 and azimuth -1. This branch returns
    // before the range test and the register triple are looked at, and scale and occlusion have no
    // effect on it.
    if (position == nullptr) {
        return m_pSfxQueue->StartSFX(id, 1024, -1, pitch, 0, follow, registers, callback, host, curve, category,
                                     remote);
    }
    const CVector focus = GetAudioFocusVector();
    SFXItemPrecalcType record;
    if (reg1 == 125 && reg2 == 126 && reg3 == 127) {
        // The magic triple: the update callback drives the volume, at any
        // distance.
        record.m_nVolume = 0;
        // The three values were only a signal, so they are cleared before the grains can read
        // them; register 0 keeps what the caller gave. The distance flag stays off because no
        // distance was measured.
        registers.r[1] = registers.r[2] = registers.r[3] = 0;
        record.m_nFlags = SFXItemPrecalcType::kVolume;
    } else {
        const float d = (*position - focus).Magnitude();
        // A sound exactly at the limit still plays. One beyond it is dropped here and never
        // reaches the queue.
        if (d > kMaxSoundDistance) return nullptr;
        // The scale is turned into a volume out of 1024, so 0.7 gives 716 and 0 still starts a
        // silent item.
        record.m_nVolume = static_cast<int32_t>(1024.0f * scale);
        record.m_fDistance = d;
        record.m_nFlags = SFXItemPrecalcType::kVolume | SFXItemPrecalcType::kDistance;
    }
    // Occlusion is switched off twice: the record supplies a ready value of 0 for the start, and
    // the item itself is told after it has been made.
    if (!occlusion) {
        record.m_nOccluded = 0;
        record.m_nFlags |= SFXItemPrecalcType::kOcclusion;
    }
    record.m_nAzimuth = GetAzimuth(position, nullptr);
    record.m_vPosition = *position;
    record.m_nFlags |= SFXItemPrecalcType::kPosition | SFXItemPrecalcType::kAzimuth;
    SFXItem* item =
        m_pSfxQueue->StartSFX(id, record, pitch, 0, follow, registers, callback, host, curve, category, remote);
    if (item != nullptr && !occlusion) item->UsingOcclusion(false);
    return item;
}

void cSfxAudioManager::PlaySound(uint32_t sound, const CVector& at, int volumeTable) {
    if (gpScreamer != nullptr) {
        // Passing the address picks the overload that takes a pointer, so this does not call
        // itself again. StartCue is the way out while there is no sound manager.
        gpScreamer->PlaySound(sound, &at, volumeTable);
        return;
    }
    StartCue(sound, &at, volumeTable);
}

// The caller's volume and azimuth are used as they come, with no position and no range test. The
// item is then told not to update from a position, which would otherwise compete with the values
// set by hand.
SFXItem* cSfxAudioManager::PlaySoundManual(uint32_t id, int volume, int azimuth, int pitch, uint8_t remote) {
    if (m_pSfxQueue == nullptr) return nullptr;
    SFXItemPrecalcType record;
    record.m_nVolume = volume;
    record.m_nAzimuth = azimuth;
    record.m_nOccluded = 0;
    record.m_nFlags = SFXItemPrecalcType::kVolume | SFXItemPrecalcType::kOcclusion | SFXItemPrecalcType::kAzimuth;
    SFXRegisters registers;
    registers.r[1] = 0;
    SFXItem* item = m_pSfxQueue->StartSFX(id, record, 0, pitch, nullptr, registers, nullptr, nullptr, 1, 6, remote);
    if (item != nullptr) item->NoPositionUpdate(true);
    return item;
}

// A 2D sound with 120 in register 1 and 0 in the other three; the rows with zeroRegisters differ
// from this in that register and in their category.
SFXItem* cSfxAudioManager::PlayFrontEndSoundWithWiiMote(uint32_t id, uint8_t remote) {
    return PlaySound(id, nullptr, 1, nullptr, 0, 120, 0, 0, nullptr, nullptr, 6, true, 1.0f, 0, remote);
}

SFXItem* cSfxAudioManager::PlayFrontEndSound(int sound, uint8_t remote) {
    MARROWFEN_TRACE("cSfxAudioManager::PlayFrontEndSound", sound, remote);
    // Rejecting the number first keeps the table lookup in bounds and also keeps the pickup speech
    // from starting.
    if (sound < 0 || sound > 35) return nullptr;
    const FrontEndRow& row = kFrontEnd[sound];
    const uint32_t id = ConvertFromString(row.name);
    // The speech is requested before the sound, and goes ahead even if PlaySound then returns
    // null.
    if (row.pickupSpeech) SpeechManager::PlayPickupCollectible();
    if (!row.withRemote) return PlaySound(id, nullptr, 1);
    if (row.zeroRegisters) {
        return PlaySound(id, nullptr, 1, nullptr, 0, 0, 0, 0, nullptr, nullptr, row.category, true, 1.0f, 0, remote);
    }
    return PlayFrontEndSoundWithWiiMote(id, remote);
}

SFXItem* cSfxAudioManager::PlayPropHitSound(uint32_t id, void* prop, const CVector* position, int curve) {
    (void)prop;
    // The prop has no influence on the sound; the id, position and curve alone decide it.
    return PlaySound(id, position, curve);
}

// Registers 0 and 1 both carry the surface code, while 2 and 3 carry a near and a far level that
// cross over as the impact moves away. The position is required, since both levels come from its
// distance.
SFXItem* cSfxAudioManager::PlayProjectileImpactSound(uint32_t id, const CVector* position, int surface, int curve,
                                                     int count) {
    if (position == nullptr) return nullptr;
    const uint8_t code = SurfaceSoundCode(surface, SurfaceCodeUse::kImpact);
    // Distance is measured against 70 units and capped there, so t runs from 0 to 1. At 35 units t
    // is 0.5, which gives far 79 and near 64; from 56 units on, near stays 0 and far 127.
    const float t = std::min((*position - GetAudioFocusVector()).Magnitude(), 70.0f) / 70.0f;
    unsigned near = 0;
    unsigned far = 127;
    if (t <= 0.2f) {
        near = 127;
        far = static_cast<unsigned>(127.0f * t / 0.8f);
    } else if (t < 0.8f) {
        far = static_cast<unsigned>(127.0f * t / 0.8f);
        near = 127 - static_cast<unsigned>(127.0f * (t - 0.2f) / 0.6f);
    }
    float scale = 1.0f;
    // Several impacts reported together are made quieter: a count of 2 scales by 0.70, 3 by 0.35
    // and 4 by 0.17. From 5 up the scale is 0, though the request is still sent.
    if (count >= 5) {
        scale = 0.0f;
    } else if (count >= 2) {
        scale = static_cast<float>(140 >> (count - 1)) / 100.0f;
    }
    SFXItem* item = PlaySound(id, position, curve, nullptr, code, code, static_cast<uint8_t>(near),
                              static_cast<uint8_t>(far), nullptr, nullptr, 6, false, scale, 0, 0);
    if (item != nullptr) item->NoPositionUpdate(true);
    return item;
}

void cSfxAudioManager::PlayLightBreak(const CVector& at) {
    MARROWFEN_TRACE("cSfxAudioManager::PlayLightBreak", at.x, at.y, at.z);
    // The count and the place are recorded before any sound is tried, so they hold even when
    // nothing can be heard.
    ++ms_nInterimLightBreaks;
    ms_vecInterimLastLightBreak = at;
    if (gpScreamer == nullptr) {
        StartCue(kLightPop, nullptr, vt_emittersmall);
        StartCue(kLightShatter, &at, vt_generic);
        return;
    }
    gpScreamer->PlaySound(kLightPop, nullptr, vt_emittersmall);
    gpScreamer->PlaySound(kLightShatter, &at, vt_generic);
}

void cSfxAudioManager::PlayScriptedLoop2d(uint32_t id) {
    // A loop already held is let go, not stopped.
    m_ScriptedLoop2d.Set(PlaySound(id, nullptr, 1));
}

void cSfxAudioManager::StopScriptedLoop2d() {
    if (SFXItem* item = m_ScriptedLoop2d.Get()) {
        // An item that is not yet playing but still has its callback pending is stopped too, or it
        // could start after the script ended the loop. The handle is cleared in either case.
        if (item->Playing() || item->CallbackPending()) item->Stop();
    }
    m_ScriptedLoop2d.Set(nullptr);
}
