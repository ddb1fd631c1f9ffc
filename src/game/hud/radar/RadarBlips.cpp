// The radar's blips: the 300-slot table behind unique indexes, flashing,
// the frame's draw by layers and filters, and each kind of blip's drawing
// (icons, height arrows, vision cones, 3D markers, sleep markers).
#include "game/hud/radar/HUDRadar.h"

#include <algorithm>
#include <cmath>

#include "base/Maths.h"

#include "base/General.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/RenderStates.h"
#include "game/areas/TriggerManager.h"
#include "game/camera/CameraManager.h"
#include "game/collision/ColModel.h"
#include "game/core/MinigameService.h"
#include "game/core/Collectibles.h"
#include "game/core/GameTime.h"
#include "game/core/MissionProgress.h"
#include "game/core/PickupPlacement.h"
#include "game/core/Pools.h"
#include "game/core/ScriptEvents.h"
#include "game/hud/Hud.h"
#include "game/peds/Ped.h"
#include "game/physics/Object.h"
#include "game/streaming/ModelInfo.h"
#include "game/vehicles/Vehicle.h"
#include "game/visuals/3dMarkers.h"
#include "game/weapons/PropAnim.h"
#include "game/world/World.h"

namespace {

// A new blip blinks for this long. BlipVisible flips every 250 ms, so 2500 gives ten steps,
// starting hidden when a full 2500 ms remain and ending hidden just before steady drawing begins.
constexpr uint32_t kNewBlipFlashMs = 2500;
// While this longer time runs, DrawBlips skips the other slots. The chosen blip's own blinking
// ends after 2500 ms, so it then stands steady and alone for the remaining 10 seconds.
constexpr uint32_t kExclusiveFlashMs = 12500;
constexpr float kSleepLife = 1.5f;

// These three kinds resolve through the ped pool in BlipEntity. The drawing code relies on this
// test before it casts an entity to CPed, so a kind added here must live in that pool too.
bool IsPedType(int type) {
    return type == BlipTypeEnum::PED || type == BlipTypeEnum::AMBIENT_PED || type == BlipTypeEnum::SCRIPT_PED;
}

// Kinds drawn by following a live entity. PLAYER_VEHICLE also resolves to an entity but is left
// out, because DrawBlips gives it a case of its own and GetBlipCoronaPosition tests for it
// separately.
bool IsEntityType(int type) {
    switch (type) {
        case BlipTypeEnum::VEHICLE:
        case BlipTypeEnum::PED:
        case BlipTypeEnum::OBJECT:
        case BlipTypeEnum::AMBIENT_PED:
        case BlipTypeEnum::PROP:
        case BlipTypeEnum::PICKUP:
        case BlipTypeEnum::SCRIPT_PED: return true;
        default: return false;
    }
}

// The numbers are rows of ms_Icons: 0 and 29 share one picture, as do 1 and 30, and 26 and 34,
// while 17 has no picture and shows as a dot. Inserting or moving a row shifts what these tests
// and the bare numbers in the drawing code refer to.
bool IsObjectiveIcon(int icon) {
    return icon == 0 || icon == 1 || icon == 17 || icon == 26 || icon == 29 || icon == 30 || icon == 34;
}

// Icons the maps show of an entity blip, and those drawn even at locked
// places.
bool MapShowsEntityIcon(int icon) {
    // This is the objective list plus rows 3 and 31, which share a picture. The minimap does not
    // consult it; DrawBlips applies it on the larger maps.
    return icon == 0 || icon == 17 || icon == 1 || icon == 3 || icon == 29 || icon == 30 || icon == 31 ||
           icon == 26 || icon == 34;
}

uint32_t Now() { return CTimer::m_snTimeInMilliseconds; }

}  // namespace

// The icon table: texture, legend category, layer, colour, then whether it
// has a texture and shows the height indoors, outdoors, and in another area.
const RadarIcon HUDRadar::ms_Icons[RadarIconEnum::COUNT] = {
    {"MI_mission", -1, 7, 215, 180, 3, true, false, true, false},
    {"MI_missionamb", -1, 7, 3, 157, 215, true, false, true, false},
    {"", -1, 4, 128, 128, 128, true, false, false, false},
    {"MI_Missionact", -1, 5, 237, 199, 3, true, false, true, false},
    {"MI_punish", 2, 3, 57, 181, 74, true, false, false, false},
    {"MI_NextClass", 1, 6, 231, 123, 16, true, false, true, false},
    {"MI_NextClassdone", 1, 1, 123, 123, 123, true, false, true, false},
    {"", -1, 1, 0, 174, 239, true, false, true, false},
    {"MI_save", 9, 2, 168, 132, 96, true, false, true, false},
    {"MI_bikerack", 9, 1, 225, 203, 145, true, false, false, false},
    {"MI_generalstore", 3, 0, 242, 101, 34, false, false, false, false},
    {"MI_bikestore", 3, 0, 206, 223, 224, false, false, false, false},
    {"MI_fireworks", 3, 0, 51, 51, 51, false, false, false, false},
    {"MI_barber", 3, 0, 107, 177, 196, false, false, false, false},
    {"MI_cloth", 3, 0, 109, 207, 246, false, false, false, false},
    {"MI_prank", 3, 0, 197, 175, 110, false, false, false, false},
    {"MI_bike", 3, 0, 206, 223, 224, true, false, false, false},
    {"", -1, 7, 215, 180, 3, true, false, true, false},
    {"MI_sleep", 9, 2, 243, 243, 169, true, false, true, false},
    {"MI_errand", 2, 5, 255, 255, 255, true, false, false, false},
    {"MI_racing", -1, 5, 255, 179, 0, true, false, false, false},
    {"MI_boxing", -1, 5, 237, 28, 36, true, false, false, false},
    {"MI_tattoo", 3, 0, 153, 189, 199, false, false, false, false},
    {"MI_hobo", -1, 5, 245, 208, 0, true, false, true, false},
    {"MI_Vendetta", -1, 5, 173, 15, 6, true, false, true, false},
    {"MI_Missionsec", -1, 5, 208, 176, 10, true, false, true, false},
    {"MI_enemy", -1, 7, 211, 44, 7, true, false, false, false},
    {"", -1, 4, 24, 13, 255, true, false, false, false},
    {"MI_bus", 4, 3, 253, 202, 0, false, false, false, false},
    {"MI_mission", -1, 7, 215, 180, 3, true, true, true, false},
    {"MI_missionamb", -1, 7, 3, 157, 215, true, true, true, false},
    {"MI_Missionact", -1, 5, 237, 199, 3, true, true, true, false},
    {"MI_Missionsec", -1, 5, 208, 176, 10, true, true, true, false},
    {"MI_Vendetta", -1, 5, 173, 15, 6, true, true, true, false},
    {"MI_enemy", -1, 7, 211, 44, 7, true, true, false, false},
    {"radio", 5, 2, 168, 132, 96, true, false, true, false},
    {"rubberband", 6, 2, 168, 132, 96, true, false, true, false},
    {"gngcard", 7, 2, 168, 132, 96, true, false, true, false},
    {"gnome01", 8, 2, 168, 132, 96, true, false, true, false},
};

// ---- The table -----------------------------------------------------------------

int HUDRadar::GetActualBlipArrayIndex(int blip) {
    // A unique index holds the slot in its low 12 bits and the slot's reuse count above them. For
    // example, 8197 is slot 5 with count 2, and it stops resolving once slot 5 has been handed out
    // again with count 3. Clearing a slot leaves the count alone, so an old index still resolves
    // until then; Blip adds the in-use test for callers that need it.
    if (blip < 0) return -1;
    const int slot = blip & 0xFFF;
    if (slot >= kBlips) return -1;
    return Get().m_aBlips[slot].reuse == (blip >> 12) ? slot : -1;
}

int HUDRadar::GetNewUniqueBlipIndex(int slot) {
    if (slot < 0 || slot >= kBlips) return -1;
    RadarBlip& b = Get().m_aBlips[slot];
    // The count runs from 1 to 65534 and then starts again at 1, so it is never 0 here and the
    // shifted value stays positive in a 32-bit int. Call this once for a newly taken slot, since
    // another call makes the index already handed out stale.
    b.reuse = b.reuse < 65534 ? b.reuse + 1 : 1;
    return slot | (b.reuse << 12);
}

// Returns null for a stale index and for a slot that is no longer in use. The pointer leads into
// the table itself, so it must not be kept: the slot may later hold a different blip.
const RadarBlip* HUDRadar::Blip(int blip) {
    const int slot = GetActualBlipArrayIndex(blip);
    if (slot < 0 || (Get().m_aBlips[slot].flags & RadarBlip::kInUse) == 0) return nullptr;
    return &Get().m_aBlips[slot];
}

void HUDRadar::InitBlips() {
    HUDRadar& radar = Get();
    for (int slot = 0; slot < kBlips; ++slot) {
        SetRadarMarkerState(slot, false);
        RadarBlip& b = radar.m_aBlips[slot];
        // The count restarts at 1, and GetNewUniqueBlipIndex raises it before use, so the first
        // index given for slot 0 is 0 | (2 << 12), which is 8192.
        b.reuse = 1;
        b.type = BlipTypeEnum::FREE;
        b.style = BlipStyleEnum::NONE;
        b.icon = RadarIconEnum::NONE;
        b.flags &= RadarBlip::kMade | 0x07;
        b.flashUntil = 0;
        b.mission = -1;
    }
}

namespace {

// The first free slot made into a new blip of the kind; -1 when every
// slot is in use.
int TakeSlot(RadarBlip* blips, int count, int type, int style, int icon, bool shortRange) {
    // Gives back a bare slot number, not a unique index. The caller still has to fill in the
    // handle or position, which keep the previous blip's values, and then pass the slot to
    // GetNewUniqueBlipIndex.
    for (int slot = 0; slot < count; ++slot) {
        RadarBlip& b = blips[slot];
        if ((b.flags & RadarBlip::kInUse) != 0) continue;
        b.type = type;
        b.flags |= RadarBlip::kInUse | RadarBlip::kMade;
        // Short range is written both ways because ClearSlot leaves that bit as the last blip had
        // it.
        b.flags = uint8_t(shortRange ? b.flags | RadarBlip::kShortRange : b.flags & ~RadarBlip::kShortRange);
        b.flags &= uint8_t(~(RadarBlip::kCanSee | RadarBlip::kConeAlwaysOn));
        b.markerScale = 0.5f;
        b.scale = 1;
        b.style = style;
        b.icon = icon;
        b.flashUntil = Now() + kNewBlipFlashMs;
        b.mission = -1;
        return slot;
    }
    return -1;
}

}  // namespace

int HUDRadar::SetEntityBlip(int type, int handle, const CRGBA&, int style, int icon, bool shortRange) {
    MARROWFEN_TRACE("HUDRadar::SetEntityBlip", type, handle, icon);
    // The dot icons stand only for peds.
    if ((icon == 2 || icon == 17 || icon == 27) && !IsPedType(type)) return -1;
    HUDRadar& radar = Get();
    const int slot = TakeSlot(radar.m_aBlips, kBlips, type, style, icon, shortRange);
    if (slot < 0) return -1;
    radar.m_aBlips[slot].handle = handle;
    // The index is made last, after the slot is filled. The caller must keep this value, as the
    // setters and ClearBlip do not accept a reused slot's older index.
    return GetNewUniqueBlipIndex(slot);
}

int HUDRadar::SetCoordBlipWithSprite(int type, const CVector& position, const CRGBA&, int style, int icon,
                                     bool shortRange) {
    MARROWFEN_TRACE("HUDRadar::SetCoordBlipWithSprite", type, position.x, position.y, position.z, icon);
    // The exact origin counts as "no place given" and yields -1. A position with just one or two
    // zero coordinates is accepted.
    if (position.x == 0.0f && position.y == 0.0f && position.z == 0.0f) return -1;
    HUDRadar& radar = Get();
    const int slot = TakeSlot(radar.m_aBlips, kBlips, type, style, icon, shortRange);
    if (slot < 0) return -1;
    RadarBlip& b = radar.m_aBlips[slot];
    b.handle = 0;
    b.x = position.x, b.y = position.y, b.z = position.z;
    b.flags |= RadarBlip::kCanSee;
    return GetNewUniqueBlipIndex(slot);
}

int HUDRadar::SetPickupBlip(int pickup, unsigned int collectibleKey, const CRGBA&, int style, int icon,
                            bool shortRange) {
    // The place comes from the collectible table, not from the pickup, so DrawPickupBlip can show
    // it without an entity being present. If the lookup fails, the blip is still made, with x and
    // y at 0.
    float x = 0.0f, y = 0.0f;
    const bool placed = Collectibles().CollectiblePosition(Collectibles().CollectibleIndex(collectibleKey), x, y);
    HUDRadar& radar = Get();
    const int slot = TakeSlot(radar.m_aBlips, kBlips, BlipTypeEnum::PICKUP, style, icon, shortRange);
    if (slot < 0) return -1;
    RadarBlip& b = radar.m_aBlips[slot];
    b.handle = pickup;
    b.collectibleKey = collectibleKey;
    b.x = placed ? x : 0.0f, b.y = placed ? y : 0.0f, b.z = 0.0f;
    return GetNewUniqueBlipIndex(slot);
}

namespace {

void ClearSlot(RadarBlip& b) {
    // The type and icon are reset as well as the in-use bit, because IsPedBlipped and
    // SetBlipsFlashing scan the table by those fields without testing the flag. Handle, position
    // and reuse count stay as they were.
    b.type = BlipTypeEnum::FREE;
    b.style = BlipStyleEnum::NONE;
    b.icon = RadarIconEnum::NONE;
    b.mission = -1;
    b.flags &= uint8_t(~(RadarBlip::kInUse | RadarBlip::kCanSee | RadarBlip::kConeAlwaysOn));
}

}  // namespace

void HUDRadar::ClearBlip(int blip) {
    const int slot = GetActualBlipArrayIndex(blip);
    if (slot < 0) return;
    MARROWFEN_TRACE("HUDRadar::ClearBlip", slot);
    SetRadarMarkerState(slot, false);
    ClearSlot(Get().m_aBlips[slot]);
    // The listeners are told after the slot is cleared, so Blip already returns null for this
    // index when they run.
    ScriptEvents().BlipRemoved(blip);
}

void HUDRadar::ClearBlipForEntity(int type, int handle) {
    HUDRadar& radar = Get();
    // The scan runs to the end of the table, so several blips on the same entity all go. The
    // handle alone is not enough to match, since each pool numbers its own slots.
    for (int slot = 0; slot < kBlips; ++slot) {
        RadarBlip& b = radar.m_aBlips[slot];
        if (b.type != type || b.handle != handle) continue;
        const bool marked = b.style == BlipStyleEnum::MARKER || b.style == BlipStyleEnum::RADAR_AND_MARKER ||
                            b.style == BlipStyleEnum::RADAR_MARKER_CONE;
        // The marker must be released before ClearSlot, because BlipEntity needs the blip's type
        // to find the ped. For a ped in a vehicle the release is done on the vehicle.
        if (marked && IsPedType(type)) {
            if (CEntity* entity = radar.BlipEntity(b)) {
                const CPed* ped = static_cast<const CPed*>(entity);
                CEntity* owner = ped->m_pMyVehicle != nullptr ? static_cast<CEntity*>(ped->m_pMyVehicle.Get()) : entity;
                C3dMarkers::ReleaseMarkerFromEntity(owner);
            }
        }
        SetRadarMarkerState(slot, false);
        ClearSlot(b);
        // ClearSlot does not touch the reuse count, so the unique index can be rebuilt here
        // exactly as it was handed out.
        ScriptEvents().BlipRemoved(slot | (b.reuse << 12));
    }
}

void HUDRadar::SetBlipIcon(int blip, int icon) {
    if (const int slot = GetActualBlipArrayIndex(blip); slot >= 0) Get().m_aBlips[slot].icon = icon;
}

// Short range matters on the minimap alone: there the blip is dropped, not kept at the edge, once
// it is out of range, in another zone or on another level.
void HUDRadar::SetBlipRange(int blip, bool shortRange) {
    const int slot = GetActualBlipArrayIndex(blip);
    if (slot < 0) return;
    uint8_t& flags = Get().m_aBlips[slot].flags;
    flags = uint8_t(shortRange ? flags | RadarBlip::kShortRange : flags & ~RadarBlip::kShortRange);
}

void HUDRadar::SetBlipScale(int blip, int scale) {
    // The value is narrowed to 8 bits, so 256 would become 0. DrawEntityBlip uses it as the dot
    // size for peds; picture icons take their size from DrawRadarSprite.
    if (const int slot = GetActualBlipArrayIndex(blip); slot >= 0) Get().m_aBlips[slot].scale = uint8_t(scale);
}

void HUDRadar::SetArrowScale(int blip, float scale) {
    // This scales the 3D marker that the drawing code places in the world, not the icon on the
    // radar. New blips start at 0.5.
    if (const int slot = GetActualBlipArrayIndex(blip); slot >= 0) Get().m_aBlips[slot].markerScale = scale;
}

// With this flag or the always-on flag set, a ped blip may show its vision cone. The style must
// also be AMBIENT or RADAR_MARKER_CONE, and ambient peds need the player to have punishment
// points.
void HUDRadar::SetCanSee(int blip, bool canSee) {
    const int slot = GetActualBlipArrayIndex(blip);
    if (slot < 0) return;
    uint8_t& flags = Get().m_aBlips[slot].flags;
    flags = uint8_t(canSee ? flags | RadarBlip::kCanSee : flags & ~RadarBlip::kCanSee);
}

void HUDRadar::SetVisionConeAlwaysOn(int blip, bool on) {
    const int slot = GetActualBlipArrayIndex(blip);
    if (slot < 0) return;
    uint8_t& flags = Get().m_aBlips[slot].flags;
    flags = uint8_t(on ? flags | RadarBlip::kConeAlwaysOn : flags & ~RadarBlip::kConeAlwaysOn);
}

void HUDRadar::ChangeBlipPosition(int blip, const CVector& position) {
    const int slot = GetActualBlipArrayIndex(blip);
    if (slot < 0) return;
    // Only x and y move; z keeps its value from creation and still feeds the zone, level and
    // height tests. For a blip that follows an entity this has no effect on DrawEntityBlip, which
    // reads the entity's position.
    Get().m_aBlips[slot].x = position.x;
    Get().m_aBlips[slot].y = position.y;
}

void HUDRadar::AssociateMissionWithBlip(int blip, int mission) {
    if (const int slot = GetActualBlipArrayIndex(blip); slot >= 0) Get().m_aBlips[slot].mission = int16_t(mission);
}

// Returns the lowest matching slot as a unique index, or -1 when there is none. Since -1 is also
// the "no mission" mark in a blip, asking for mission -1 finds the first in-use blip without a
// mission.
int HUDRadar::GetAssociatedBlipForMission(int mission) {
    const HUDRadar& radar = Get();
    for (int slot = 0; slot < kBlips; ++slot) {
        const RadarBlip& b = radar.m_aBlips[slot];
        if ((b.flags & RadarBlip::kInUse) != 0 && b.mission == mission) return slot | (b.reuse << 12);
    }
    return -1;
}

bool HUDRadar::IsPedBlipped(int handle) {
    // Cleared slots keep their old handle, but their type is FREE, so the type test rules them
    // out.
    for (const RadarBlip& b : Get().m_aBlips)
        if (b.handle == handle && IsPedType(b.type)) return true;
    return false;
}

void HUDRadar::SetBlipFlashing(int blip) {
    if (const int slot = GetActualBlipArrayIndex(blip); slot >= 0) Get().m_aBlips[slot].flashUntil = Now() + 2500;
}

void HUDRadar::SetBlipsFlashing(int icon) {
    for (RadarBlip& b : Get().m_aBlips)
        if (b.icon == icon) b.flashUntil = Now() + 2500;
}

void HUDRadar::SetAllObjectiveBlipsFlashing() {
    for (RadarBlip& b : Get().m_aBlips)
        if ((b.flags & RadarBlip::kInUse) != 0 && IsObjectiveIcon(b.icon)) b.flashUntil = Now() + 2500;
}

void HUDRadar::SetExclusiveBlipFlashing(int blip) {
    HUDRadar& radar = Get();
    // This holds a bare slot number, as DrawBlips compares it with its loop counter. A stale blip
    // index gives -1, which means no exclusivity, and the other blips stay on show.
    radar.m_nExclusiveFlash = GetActualBlipArrayIndex(blip);
    radar.m_uExclusiveUntil = Now() + kExclusiveFlashMs;
    SetBlipFlashing(blip);
}

void HUDRadar::ClearExclusiveBlipFlashing(int blip) {
    HUDRadar& radar = Get();
    // Exclusivity ends whatever blip is passed. Setting flashUntil to 0 also stops that blip's
    // blinking at once, so it does not vanish for half of the time left.
    radar.m_nExclusiveFlash = -1;
    radar.m_uExclusiveUntil = 0;
    if (const int slot = GetActualBlipArrayIndex(blip); slot >= 0) radar.m_aBlips[slot].flashUntil = 0;
}

void HUDRadar::LockRadarIcon(int icon, bool locked) {
    // The mask has 32 bits, so icons 32 and up cannot be locked, and shifting by them would be
    // undefined. DrawRadarSprite is what reads the mask; dots and 3D markers drawn by other routes
    // ignore it.
    if (icon < 0 || icon >= RadarIconEnum::COUNT || icon > 31) return;
    uint32_t& mask = Get().m_uLockedIcons;
    mask = locked ? mask | (1u << icon) : mask & ~(1u << icon);
}

// The entities keep no radar flag of their own in this build; the state
// lives in the blip table.
void HUDRadar::SetRadarMarkerState(int, bool) {}

// Null means that the entity or its pool is absent, or that the blip's kind has no entity.
// DrawEntityBlip takes null as "gone" and removes the blip, so a new entity kind needs its case
// here or its blips vanish on first draw.
CEntity* HUDRadar::BlipEntity(const RadarBlip& b) const {
    switch (b.type) {
        case BlipTypeEnum::VEHICLE:
        case BlipTypeEnum::PLAYER_VEHICLE:
            return CPools::ms_pVehiclePool != nullptr ? CPools::ms_pVehiclePool->GetSlot(b.handle) : nullptr;
        case BlipTypeEnum::PED:
        case BlipTypeEnum::AMBIENT_PED:
        case BlipTypeEnum::SCRIPT_PED:
            return CPools::ms_pPedPool != nullptr ? CPools::ms_pPedPool->GetSlot(b.handle) : nullptr;
        case BlipTypeEnum::OBJECT:
            return CPools::ms_pObjectPool != nullptr ? CPools::ms_pObjectPool->GetSlot(b.handle) : nullptr;
        case BlipTypeEnum::PROP:
            return CPools::ms_pPropAnimPool != nullptr ? CPools::ms_pPropAnimPool->GetSlot(b.handle) : nullptr;
        case BlipTypeEnum::PICKUP: return PickupPlacement().PresentPickupEntity(b.handle);
        default: return nullptr;
    }
}

bool HUDRadar::GetBlipCoronaPosition(int blip, CVector* position) {
    const int slot = GetActualBlipArrayIndex(blip);
    if (slot < 0 || position == nullptr) return false;
    const HUDRadar& radar = Get();
    const RadarBlip& b = radar.m_aBlips[slot];
    // The upper bound relies on SCRIPT_PED being the last kind that has a place, so the order of
    // the enum values matters here.
    if (b.type == BlipTypeEnum::FREE || b.type == BlipTypeEnum::SAVE_POINT || b.type > BlipTypeEnum::SCRIPT_PED)
        return false;
    // Coordinate kinds answer from the stored position. Entity kinds go through BlipEntity, since
    // their stored x, y and z are not kept up to date.
    if (!IsEntityType(b.type) && b.type != BlipTypeEnum::PLAYER_VEHICLE) {
        *position = CVector(b.x, b.y, b.z);
        return true;
    }
    if (const CEntity* entity = radar.BlipEntity(b)) {
        *position = entity->GetPosition();
        return true;
    }
    // A pickup that is gone has no place; another entity keeps the last one.
    return b.type != BlipTypeEnum::PICKUP;
}

CSprite2d* HUDRadar::GetRadarSprite(int icon) {
    return icon >= 0 && icon < RadarIconEnum::COUNT ? &Get().m_aIconSprites[icon] : nullptr;
}

// ---- Drawing -------------------------------------------------------------------

void HUDRadar::Draw3D() {
    HUDRadar& radar = Get();
    // With this set, DrawRadarSprite and ShowRadarTraceWithHeight return early and the north sign
    // and player arrow are skipped, while the PlaceMarker calls still run. It must be put back to
    // false, or the next ordinary DrawBlips would show no icons.
    radar.m_b3DOnly = true;
    radar.DrawBlips();
    radar.m_b3DOnly = false;
}

bool HUDRadar::BlipVisible(const RadarBlip& b) const {
    if (m_eMapState != MINIMAP) return true;
    const uint32_t now = Now();
    // The expiry test has to come first, because the subtraction below is unsigned and would wrap
    // to a huge value once the time has passed. Ambient peds never blink.
    if (b.flashUntil <= now || b.type == BlipTypeEnum::AMBIENT_PED) return true;
    // With 900 ms left, 900 / 250 is 3, which is odd, so the blip shows. With 1100 ms left the
    // result is 4 and it is hidden.
    return ((b.flashUntil - now) / 250u) % 2u != 0;
}

// The result is 0 when the blip is above the player, 1 when it is below, and 2 when it is level or
// the icon does not show height. ShowRadarTraceWithHeight turns 0 and 1 into triangles pointing up
// and down.
int HUDRadar::HeightOf(const RadarBlip& b, const CVector& at) const {
    const RadarIcon* icon = b.icon >= 0 && b.icon < RadarIconEnum::COUNT ? &ms_Icons[b.icon] : nullptr;
    const bool indoors = m_eMapState == MINIMAP && m_nCurrentZone != 0;
    if (icon == nullptr) return 2;
    if (!indoors && icon->heightOutdoors) {
        const CPed* player = FindPlayerPed();
        const float playerZ = player != nullptr ? player->GetPosition().z : m_RadarCentre.z;
        // Outdoors, a gap of up to 4.5 units counts as level. A player at 10 and a blip at 16 give
        // 10 < 11.5, so the blip is above; a blip at 14 is level.
        if (playerZ < at.z - 4.5f) return 0;
        if (playerZ > at.z + 4.5f) return 1;
        return 2;
    }
    if (indoors && icon->heightIndoors) {
        // Indoors whole levels are compared instead of heights, so two places on one floor count
        // as level however much their z differs.
        const int level = GetRadarLevel(at);
        if (level < m_nRadarLevel) return 1;
        if (level > m_nRadarLevel) return 0;
    }
    return 2;
}

void HUDRadar::DrawBlips() {
    // The expiry is handled before the early return, so an exclusive flash also ends while the
    // wide-screen borders are up.
    if (m_nExclusiveFlash >= 0 && m_uExclusiveUntil <= Now()) m_nExclusiveFlash = -1;
    if (WideScreenBorders()) return;
    // The borders' return must stay above the pushes. From here to the pops at the end there is no
    // other way out, which keeps the render-state stacks balanced; the pops run in reverse order.
    NrRenderer::PushRenderStateZBuffer();
    NrRenderer::PushRenderStateBlend();
    // Depth is neither tested nor written, so blips cover each other purely in the order they are
    // drawn. The layer loop below depends on that.
    QvlRenderStateSetValue(QVLRS_ZTEST, 0);
    QvlRenderStateSetValue(QVLRS_ZWRITE, 0);
    QvlRenderStateSetValue(QVLRS_SRCBLEND, QVLBLEND_SRCALPHA);
    QvlRenderStateSetValue(QVLRS_DESTBLEND, QVLBLEND_INVSRCALPHA);

    if (m_eMapState == MINIMAP && !m_b3DOnly) {
        // North: the map's turn of world north, and the area's own offset.
        const float off = Area(m_nCurrentZone).compass;
        // A point one radar range away in the area's north direction goes through the same
        // transform as the blips, so the sign turns with the map. With an offset of 0 this is
        // straight along positive y.
        const CVector2D north = TransformRealWorldPointToRadarSpace(
            CVector2D(m_RadarCentre2D.x - std::sin(off) * m_fRadarRange, m_RadarCentre2D.y + std::cos(off) * m_fRadarRange));
        // Only the direction is wanted: it is scaled to a fixed 40 units from the centre. The
        // small floor prevents a division by zero, and y is subtracted because screen y grows
        // downwards.
        const float len = std::max(north.Magnitude(), 0.0001f);
        const float x = m_MiniCentre.x + north.x / len * 40.0f * CSprite2d::s_gPAR_x;
        const float y = m_MiniCentre.y - north.y / len * 40.0f * CSprite2d::s_gPAR_y;
        const float hw = 0.5f * m_fBlipIconSize * CSprite2d::s_gPAR_x, hh = 0.5f * m_fBlipIconSize * CSprite2d::s_gPAR_y;
        if (CTexture* t = CHud::m_HUDTexturePtrs[119])
            CSprite2d::DrawRect(x - hw, y + hh, x + hw, y - hh, t, CRGBA(235, 235, 235, 255), CVector2D(0.0f, 1.0f),
                                CVector2D(1.0f, 0.0f));
    }

    // The centre goes through the same zone mapping as the blips, so distances to them are
    // measured in one common space.
    const CVector viewerShown = GetBlipCoordBasedOnZone(m_RadarCentre);
    const int viewerZone = GetBlipZone(m_RadarCentre);
    // This decides nothing but whether a bus stop may be chosen below. It stays false on the
    // larger maps, and a missing trigger counts as not being inside it.
    bool atSchool = false;
    if (m_eMapState == MINIMAP) {
        atSchool = viewerZone == 2;
        if (viewerZone == 0) {
            const Trigger* school = g_TriggerManager.GetTrigger("AMB_SCHOOL_AREA");
            const Trigger* forest = g_TriggerManager.GetTrigger("Forest");
            const CVector2D c(m_RadarCentre.x, m_RadarCentre.y);
            atSchool = (school != nullptr && school->IsPointWithin2D(c)) || (forest != nullptr && forest->IsPointWithin2D(c));
        }
    }
    const bool indoors = m_eMapState == MINIMAP && viewerZone != 0;
    const bool onMission = MissionProgress().OnMission();

    int nearestSave = -1, nearestBus = -1;
    float bestSave = 1e30f, bestBus = 1e30f;
    for (int slot = 0; slot < kBlips; ++slot) {
        const RadarBlip& b = m_aBlips[slot];
        if ((b.flags & RadarBlip::kInUse) == 0) continue;
        const float dx = b.x - viewerShown.x, dy = b.y - viewerShown.y;
        if (b.type == BlipTypeEnum::SAVE_POINT && !onMission) {
            const CVector at(b.x, b.y, b.z);
            // A save point in the viewer's own zone scores -1 and so beats any squared distance,
            // even 0. Among several in that zone the lowest slot wins, because the comparison is
            // strict. On a mission none is chosen, so the minimap shows no save point.
            const float d = GetBlipZone(at) == viewerZone ? -1.0f : dx * dx + dy * dy;
            if (d < bestSave) bestSave = d, nearestSave = slot;
        }
        // At school, indoors or with bus stops switched off, nearestBus stays -1 and the minimap
        // shows no stop. The larger maps do not use nearestBus.
        if (b.icon == RadarIconEnum::BUS && m_bShowBusStops && !atSchool && !indoors && dx * dx + dy * dy < bestBus)
            bestBus = dx * dx + dy * dy, nearestBus = slot;
    }

    // One pass over the table for each layer puts layer 7 on top of layer 0. The icon table uses 0
    // to 7, so a higher layer number there would never be drawn unless this bound grew too.
    for (int layer = 0; layer < 8; ++layer) {
        for (int slot = 0; slot < kBlips; ++slot) {
            // An exclusive flash hides the other slots on all layers, but the player's arrow is
            // drawn after this loop and stays.
            if (m_nExclusiveFlash >= 0 && slot != m_nExclusiveFlash) continue;
            const RadarBlip& b = m_aBlips[slot];
            if ((b.flags & RadarBlip::kInUse) == 0 || b.icon == RadarIconEnum::HIDDEN) continue;
            // An icon number outside the table is treated as layer 0 rather than dropped, since
            // such a blip may still have a 3D marker or a dot.
            const int iconLayer = b.icon >= 0 && b.icon < RadarIconEnum::COUNT ? ms_Icons[b.icon].layer : 0;
            if (iconLayer != layer) continue;
            if (b.icon == 4 && indoors) continue;
            switch (b.type) {
                case BlipTypeEnum::FREE: break;
                case BlipTypeEnum::SAVE_POINT:
                case BlipTypeEnum::COORD_MISSION:
                case BlipTypeEnum::COORD:
                    if (b.type == BlipTypeEnum::SAVE_POINT && m_eMapState == MINIMAP && slot != nearestSave) break;
                    // During a mission, save points and COORD_MISSION blips step aside unless they
                    // use icon 5 or 6, while plain COORD blips remain. A class mission then hides
                    // all three kinds. COORD_8 and COORD_9 have their own case and skip these
                    // filters.
                    if (b.type != BlipTypeEnum::COORD && onMission && b.icon != 5 && b.icon != 6) break;
                    if (MissionProgress().OnClassMission()) break;
                    if (b.icon == RadarIconEnum::BUS && m_eMapState == MINIMAP && slot != nearestBus) break;
                    DrawCoordBlip(slot);
                    break;
                case BlipTypeEnum::COORD_8:
                case BlipTypeEnum::COORD_9: DrawCoordBlip(slot); break;
                case BlipTypeEnum::PLAYER_VEHICLE:
                    if (m_eMapState != MINIMAP) DrawEntityBlip(slot);
                    break;
                default:
                    if (!IsEntityType(b.type)) break;
                    // Rows 35 to 38 are the collectible pictures. They show on the big map alone
                    // and from their stored place, so they never reach DrawEntityBlip, which would
                    // clear the blip whenever the pickup is not present.
                    if (b.icon >= 35 && b.icon <= 38) {
                        if (m_eMapState == BIGMAP) DrawPickupBlip(slot);
                    } else if (m_eMapState == MINIMAP || MapShowsEntityIcon(b.icon)) {
                        DrawEntityBlip(slot);
                    }
                    break;
            }
        }
    }

    // The player's arrow is drawn last so that no blip covers it.
    const CPed* player = FindPlayerPed();
    if (!m_b3DOnly && !m_bHidePlayerBlip && player != nullptr) {
        CVector shown = viewerShown, over;
        // A race script may place the player elsewhere on the maps.
        if (m_eMapState != MINIMAP && MinigameService().RacePlayerPosOverride(over)) shown = GetBlipCoordBasedOnZone(over);
        const CVector2D at = TransformRadarPointToScreenSpace(TransformRealWorldPointToRadarSpace(shown));
        const float heading = player->GetHeading();
        // On the larger maps the arrow's angle is the heading less a quarter turn and the area's
        // compass offset. A heading of PI / 2 with no offset gives 0.
        const float angle = m_eMapState == MINIMAP ? heading : heading - CMaths::PI / 2.0f - Area(viewerZone).compass;
        DrawRotatingRadarSprite(&m_aPieces[0], at.x, at.y, angle, 255);
    }
    NrRenderer::PopRenderStateBlend();
    NrRenderer::PopRenderStateZBuffer();
}

void HUDRadar::DrawCoordBlip(int slot) {
    const RadarBlip& b = m_aBlips[slot];
    const CVector position(b.x, b.y, b.z);
    // Icons 0 and 29 share the mission picture and are shown even at places still locked; other
    // coordinate blips wait until the place is unlocked. The minimap has no such test.
    if (m_eMapState != MINIMAP && b.icon != 0 && b.icon != 29 && !PointUnlocked(CVector2D(b.x, b.y))) return;
    const CVector shown = GetBlipCoordBasedOnZone(position);
    const bool iconed = b.icon >= 0 && b.icon < RadarIconEnum::COUNT;
    const CRGBA colour = iconed ? CRGBA(ms_Icons[b.icon].r, ms_Icons[b.icon].g, ms_Icons[b.icon].b, 255)
                                : m_aBlipColours[2];
    const int zone = GetBlipZone(position);
    // The marker uses the real world position, not the zone-mapped one, and comes before the radar
    // tests. A blip beyond the radar's range therefore still has its marker, provided it is in the
    // viewer's zone.
    if ((b.style == BlipStyleEnum::MARKER || b.style == BlipStyleEnum::RADAR_AND_MARKER ||
         b.style == BlipStyleEnum::RADAR_MARKER_CONE) &&
        zone == GetBlipZone(m_RadarCentre)) {
        CVector at = position;
        C3dMarkers::PlaceMarker(1, 0, true, at, b.markerScale, CVector(0.0f, 0.0f, 0.0f), b.mission, colour.red,
                                colour.green, colour.blue, nullptr, false, b.type);
    }
    if (b.style != BlipStyleEnum::RADAR && b.style != BlipStyleEnum::AMBIENT &&
        b.style != BlipStyleEnum::RADAR_AND_MARKER && b.style != BlipStyleEnum::RADAR_MARKER_CONE)
        return;
    CVector2D radar = TransformRealWorldPointToRadarSpace(CVector2D(shown.x, shown.y));
    // LimitRadarPoint stands first so that it runs on the larger maps as well; swapping the two
    // conditions would skip the call there. The same radar point is used for drawing below.
    const bool offEdge = LimitRadarPoint(radar) > 1.0f && m_eMapState == MINIMAP;
    if ((b.flags & RadarBlip::kShortRange) != 0 && m_eMapState == MINIMAP &&
        (offEdge || zone != GetBlipZone(m_RadarCentre) || GetRadarLevel(position) != m_nRadarLevel))
        return;
    const int height = HeightOf(b, position);
    if (!BlipVisible(b)) return;
    const CVector2D screen = TransformRadarPointToScreenSpace(radar);
    // The sleep icon is not drawn here. The blip just supplies the point, and DrawSleep draws the
    // rising markers from it.
    if (b.icon == RadarIconEnum::SLEEP) {
        AddSleep(screen);
        return;
    }
    DrawRadarSprite(b.icon, screen.x, screen.y, 255, height, 1.0f);
    // A save point shows its own picture and sleep markers too, except in zone 2. AddSleep itself
    // turns away daytime hours and the larger maps.
    if (b.icon == RadarIconEnum::SAVE && zone != 2) AddSleep(screen);
}

void HUDRadar::DrawEntityBlip(int slot) {
    RadarBlip& b = m_aBlips[slot];
    CEntity* entity = BlipEntity(b);
    if (entity == nullptr) {
        // The entity is gone: so is its blip.
        ClearBlipForEntity(b.type, b.handle);
        return;
    }
    const CPed* ped = IsPedType(b.type) ? static_cast<const CPed*>(entity) : nullptr;
    CVector position = entity->GetPosition();
    // For a ped in a vehicle, the vehicle's position serves the unlocked test just below. Further
    // down, position is replaced by the ped's head.
    if (ped != nullptr && ped->m_pMyVehicle != nullptr) position = ped->m_pMyVehicle->GetPosition();
    // This list is shorter than the one in MapShowsEntityIcon: icons 1, 3, 30 and 31 are allowed
    // on the maps but appear only once their place is unlocked.
    if (m_eMapState != MINIMAP && !(b.icon == 0 || b.icon == 29 || b.icon == 17 || b.icon == 26 || b.icon == 34) &&
        !PointUnlocked(CVector2D(position.x, position.y)))
        return;

    const bool iconed = b.icon >= 0 && b.icon < RadarIconEnum::COUNT;
    CRGBA colour = iconed ? CRGBA(ms_Icons[b.icon].r, ms_Icons[b.icon].g, ms_Icons[b.icon].b, 255) : m_aBlipColours[0];
    int icon = b.icon;
    const bool dot = iconed && ms_Icons[b.icon].texture[0] == '\0';
    if (ped != nullptr && dot) {
        const CPed* player = FindPlayerPed();
        // Without a player the attitude is taken as 2, which selects neither the low nor the high
        // branch below.
        const int attitude = player != nullptr ? ped->GetAttitudeTo(player) : 2;
        // The order of these tests decides the colour. An ordinary ped with attitude 1 gets colour
        // 1 even if it would accept a gift, while one with attitude 3 that would accept a gift
        // gets colour 0, not 4.
        if (b.type == BlipTypeEnum::AMBIENT_PED) {
            colour = m_aBlipColours[1];
        } else if (ped->m_PedAlly.IsAllyOfPlayer() || b.icon == RadarIconEnum::ENEMY_DOT) {
            colour = m_aBlipColours[4];
        } else if (b.type == BlipTypeEnum::SCRIPT_PED || b.icon == 17) {
            colour = m_aBlipColours[2];
            // Only the local copy changes. The slot keeps its own icon, so its layer, height flags
            // and range rules still follow the dot, while the final draw uses the mission icon.
            icon = RadarIconEnum::MISSION;
        } else if (attitude <= 1) {
            colour = m_aBlipColours[1];
        } else if (ped->WillAcceptGift()) {
            colour = m_aBlipColours[0];
        } else if (attitude >= 3) {
            colour = m_aBlipColours[4];
        } else {
            colour = m_aBlipColours[0];
        }
    }
    if (ped != nullptr) {
        position = ped->m_PedSense.GetHeadPosition();
    } else if (const CBaseModelInfo* info = CModelInfo::GetModelInfo(entity->m_nModelIndex)) {
        // The top of the model's collision box lifts the point above the entity, so a marker does
        // not sit inside it. The raised z also goes into the level and height tests below.
        if (const CColModel* col = info->GetColModel()) position.z += col->m_boundingBox.m_max.z;
    }
    // The marker is placed ahead of the zone and range tests, so it is present even when the radar
    // leaves the blip out.
    if (b.style == BlipStyleEnum::MARKER || b.style == BlipStyleEnum::RADAR_AND_MARKER ||
        b.style == BlipStyleEnum::RADAR_MARKER_CONE) {
        CVector at = position;
        C3dMarkers::PlaceMarker(1, 0, true, at, b.markerScale, CVector(0.0f, 0.0f, 0.0f), b.mission, colour.red,
                                colour.green, colour.blue, entity, false, b.type);
    }
    if (b.style == BlipStyleEnum::NONE || b.style == BlipStyleEnum::MARKER) return;
    const int zone = GetBlipZone(position);
    // A blip in another zone is dropped unless its icon's otherArea flag is set. An icon number
    // outside the table has no such flag and is dropped.
    if (zone != GetBlipZone(m_RadarCentre) && !(iconed && ms_Icons[b.icon].otherArea)) return;

    const CVector shown = GetBlipCoordBasedOnZone(position);
    CVector2D radar = TransformRealWorldPointToRadarSpace(CVector2D(shown.x, shown.y));
    const bool offEdge = LimitRadarPoint(radar) > 1.0f && m_eMapState == MINIMAP;
    // A ped riding in a vehicle ignores the short-range rule and so stays on the minimap past the
    // edge.
    const bool always = ped != nullptr && ped->m_pMyVehicle != nullptr;
    if (!always && (b.flags & RadarBlip::kShortRange) != 0 && m_eMapState == MINIMAP &&
        (offEdge || zone != GetBlipZone(m_RadarCentre) || GetRadarLevel(position) != m_nRadarLevel))
        return;
    const int height = HeightOf(b, position);
    if (!BlipVisible(b)) return;
    const CVector2D screen = TransformRadarPointToScreenSpace(radar);
    // The cone is drawn before the ped's dot so that the dot lies on top of it.
    if (ped != nullptr && (b.flags & (RadarBlip::kCanSee | RadarBlip::kConeAlwaysOn)) != 0 &&
        (b.style == BlipStyleEnum::AMBIENT || b.style == BlipStyleEnum::RADAR_MARKER_CONE)) {
        const CPed* player = FindPlayerPed();
        const bool trouble = player != nullptr && player->m_nPunishmentPoints > 0;
        if (b.type != BlipTypeEnum::AMBIENT_PED || trouble) {
            CPed* seer = const_cast<CPed*>(ped);
            // Having seen the player outranks being in combat, so a ped to which both apply gets
            // kind 2.
            const int kind = player != nullptr && seer->m_PedMemory.HasSeenClosePed(const_cast<CPed*>(player))
                                 ? 2
                                 : ped->IsInCombat() ? 1 : 0;
            DrawVisionCone(*ped, screen, kind);
        }
    }
    // This tests the local icon, which may have been swapped above. Peds without a picture use the
    // chosen colour and the blip's scale; DrawRadarSprite would use the table's colour and a fixed
    // size.
    if (ped != nullptr && icon >= 0 && icon < RadarIconEnum::COUNT && ms_Icons[icon].texture[0] == '\0') {
        const float size = float(b.scale);
        ShowRadarTraceWithHeight(screen.x, screen.y, size, colour.red, colour.green, colour.blue, 255, height);
    } else {
        DrawRadarSprite(icon, screen.x, screen.y, 255, height, 1.0f);
    }
}

void HUDRadar::DrawPickupBlip(int slot) {
    const RadarBlip& b = m_aBlips[slot];
    // A collected item is just skipped; its blip stays in the table until someone clears it.
    if (Collectibles().CollectibleCollected(Collectibles().CollectibleIndex(b.collectibleKey))) return;
    CVector2D radar = TransformRealWorldPointToRadarSpace(CVector2D(b.x, b.y));
    const CVector2D screen = TransformRadarPointToScreenSpace(radar);
    DrawRadarSprite(b.icon, screen.x, screen.y, 255, 2, 1.0f);
}

void HUDRadar::DrawRadarSprite(int icon, float x, float y, uint8_t alpha, int height, float scale) {
    MARROWFEN_TRACE("HUDRadar::DrawRadarSprite", icon);
    if (m_b3DOnly || icon < 0 || icon >= RadarIconEnum::COUNT) return;
    // The lock is checked before the class icon changes below, so locking NEXT_CLASS hides both of
    // its pictures. The range check before the shift keeps it defined for icons 32 and up.
    if (icon < 32 && (m_uLockedIcons & (1u << icon)) != 0) return;
    // The next class's icon takes turns with the done one every 8 seconds,
    // outside class time.
    if (icon == RadarIconEnum::NEXT_CLASS && GameTime().TimePeriodType() != 1 &&
        (CTimer::m_snTimeInMilliseconds / 8000u) % 2u == 1u)
        icon = RadarIconEnum::NEXT_CLASS_DONE;
    const RadarIcon& info = ms_Icons[icon];
    float factor = 0.5f * scale;
    if (m_eMapState == BIGMAP) {
        // A category of -1 marks icons that the legend cannot switch off. The test also guards the
        // array index.
        if (info.category >= 0 && !m_abToggles[info.category]) return;
        const float h = m_fBigSectionHeight;
        const float span = h / m_fZoomUpper - h / m_fZoomLower;
        // Icons shrink as the map is enlarged. With h 400, a lower zoom of 8 and an upper of 2,
        // the section size runs from 50 to 200; at 125, t is 0.5 and the factor 1.35. The ends are
        // 2.0 at 50 and 0.7 at 200. A zero span avoids the division and gives 2.0.
        const float t = span != 0.0f ? (m_fBigPixelsPerSectionX - h / m_fZoomLower) / span : 0.0f;
        factor = 0.7f + 1.3f * (1.0f - t);
    } else if (m_eMapState == THUMBNAIL) {
        factor = 0.35f;
    }
    const CRGBA colour(info.r, info.g, info.b, height == 1 ? 127 : 255);
    // Off the player's level, the picture gives way to a triangle in the icon's colour, at half
    // alpha when the blip is below.
    if (height != 2) {
        ShowRadarTraceWithHeight(x, y, 5.0f, colour.red, colour.green, colour.blue, colour.alpha, height);
        return;
    }
    const float hw = m_fBlipIconSize * factor * CSprite2d::s_gPAR_x, hh = m_fBlipIconSize * factor * CSprite2d::s_gPAR_y;
    if (x + hw < 0.0f || x - hw > float(SCREEN_WIDTH) || y + hh < 0.0f || y - hh > float(SCREEN_HEIGHT)) return;
    CRGBA tint(235, 235, 235, alpha);
    if (icon == RadarIconEnum::SLEEP) {
        const int hour = GameTime().ClockHours();
        // The sleep icon turns from near white to dark red as the night goes on: untinted until
        // 1:00, fading through that hour, and full from 2:00 to 6:59. At 1:30 night is about 0.51
        // and red about 174.
        const float night = hour >= 2 && hour <= 6 ? 1.0f : hour == 1 ? float(GameTime().ClockMinutes()) / 59.0f : 0.0f;
        tint.red = uint8_t(float(tint.red) + (115.0f - float(tint.red)) * night);
        tint.green = uint8_t(float(tint.green) + (32.0f - float(tint.green)) * night);
        tint.blue = uint8_t(float(tint.blue) + (32.0f - float(tint.blue)) * night);
    }
    CTexture* texture = m_aIconSprites[icon].GetTexture();
    if (texture == nullptr) {
        // An icon without its picture shows as its coloured dot.
        ShowRadarTraceWithHeight(x, y, 3.0f, colour.red, colour.green, colour.blue, alpha, 2);
        return;
    }
    CSprite2d::DrawRect(x - hw, y + hh, x + hw, y - hh, texture, tint, CVector2D(0.0f, 1.0f), CVector2D(1.0f, 0.0f));
}

void HUDRadar::ShowRadarTraceWithHeight(float x, float y, float size, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                                        int height) const {
    MARROWFEN_TRACE("HUDRadar::ShowRadarTraceWithHeight", height);
    if (m_b3DOnly || WideScreenBorders()) return;
    if (m_eMapState == BIGMAP) size *= 2.0f;
    if (m_eMapState == THUMBNAIL) size *= 0.5f;
    const float px = CSprite2d::s_gPAR_x, py = CSprite2d::s_gPAR_y;
    const CRGBA black(0, 0, 0, height == 2 ? a : height == 1 ? 127 : a);
    const CRGBA colour(r, g, b, height == 1 ? 127 : a);
    if (height == 2) {
        // The black circle goes first and the coloured one is 1 smaller, which leaves a thin rim.
        // A size of 3 on the big map becomes 6, so the radii are 6 and 5.
        CSprite2d::DrawCircle(CVector2D(x, y), size, black, 8);
        CSprite2d::DrawCircle(CVector2D(x, y), size - 1.0f, colour, 8);
        return;
    }
    // A triangle pointing up (above) or down (below); the black one first.
    const float dir = height == 0 ? 1.0f : -1.0f;
    auto triangle = [&](float half, float base, float apex, const CRGBA& c) {
        // With size 5 and height 0, the black triangle has half-width 8, its base 7 below y and
        // its tip 8 above; the coloured one is 6 in all three, which leaves the black as an
        // outline. A negative dir swaps base and tip.
        const float by = y + dir * base * py, ay = y - dir * apex * py;
        // The polygon takes four corners, so the tip is given twice to make a triangle.
        CSprite2d::Draw2DPolygon(x - half * px, by, x + half * px, by, x, ay, x, ay, c);
    };
    triangle(3.0f + size, 2.0f + size, 3.0f + size, black);
    triangle(1.0f + size, 1.0f + size, 1.0f + size, colour);
}

void HUDRadar::DrawVisionCone(const CPed& ped, const CVector2D& at, int kind) {
    CRGBA colour(34, 93, 66, 192);
    if (kind == 2) colour = CRGBA(115, 32, 32, 192);
    if (kind == 1) {
        const CPed* player = FindPlayerPed();
        // In combat the colour moves with the punishment points and reaches the kind 2 colour at
        // 300. With 150, t is 0.5 and the colour is (157, 116, 41). The clamp keeps the byte
        // conversions in range.
        const float t = std::clamp(player != nullptr ? float(player->m_nPunishmentPoints) / 300.0f : 0.0f, 0.0f, 1.0f);
        colour = CRGBA(uint8_t(200.0f + (115.0f - 200.0f) * t), uint8_t(200.0f + (32.0f - 200.0f) * t),
                       uint8_t(50.0f + (32.0f - 50.0f) * t), 192);
    }
    const CVector facing = ped.m_PedSense.GetHeadFacingDirection();
    const float sight = ped.m_PedSense.m_fVisionRange;
    // The cone in world units round the facing, turned into screen space.
    const CVector head = ped.m_PedSense.GetHeadPosition();
    const float heading = std::atan2(facing.y, facing.x);
    // A vision angle that is not positive falls back to 45 degrees on each side.
    const float half = ped.m_PedSense.m_fVisionConeAngle > 0.0f ? 0.5f * ped.m_PedSense.m_fVisionConeAngle : CMaths::PI / 4.0f;
    CVector2D prev;
    // Thirteen points along the arc give twelve thin triangles from the blip's screen point. With
    // the fallback angle each spans 7.5 degrees. Point 0 draws nothing, since prev is not set yet.
    for (int i = 0; i <= 12; ++i) {
        const float a = heading - half + 2.0f * half * float(i) / 12.0f;
        const CVector2D world(head.x + std::cos(a) * sight, head.y + std::sin(a) * sight);
        CVector2D radar = TransformRealWorldPointToRadarSpace(world);
        CVector2D p = TransformRadarPointToScreenSpace(radar);
        // The points are clipped one by one in screen space, so the cone's far edge follows the
        // map's border when the sight range reaches beyond it.
        ClipToMapEdge(p.x, p.y);
        if (i > 0) CSprite2d::Draw2DPolygon(at.x, at.y, prev.x, prev.y, p.x, p.y, p.x, p.y, colour);
        prev = p;
    }
}

// ---- Sleep markers -------------------------------------------------------------

void HUDRadar::ResetSleep() {
    HUDRadar& radar = Get();
    radar.m_fSleepTimer = 0.0f;
    // A life of 0 marks a marker as free, which is what AddSleep looks for.
    for (SleepMarker& m : radar.m_aSleep) m.life = 0.0f;
}

void HUDRadar::AddSleep(const CVector2D& point) {
    HUDRadar& radar = Get();
    const int hour = GameTime().ClockHours();
    // Sleep markers start on the minimap from 19:00 up to 6:59.
    if (radar.m_eMapState != MINIMAP || (hour < 19 && hour >= 7)) return;
    // The origin is refreshed even while the timer is running, so markers already in the air
    // follow their blip as the radar moves. It is shared: if several blips call this in a frame,
    // the last one sets the place for all.
    radar.m_SleepOrigin = point;
    // The exact comparison works because DrawSleep stops the timer at 0 with max. If DrawSleep did
    // not run, no further marker would start after the first.
    if (radar.m_fSleepTimer != 0.0f) return;
    radar.m_fSleepTimer = 0.8f;
    for (SleepMarker& m : radar.m_aSleep) {
        if (m.life > 0.0f) continue;
        m.offset = CVector2D(0.0f, 0.0f);
        // The markers drift upwards, as screen y grows downwards. At 0.4 per time-step unit, a
        // life of 1.5 with 50 units to the second carries one about 30 units.
        m.velocity = CVector2D(0.0f, -0.4f);
        m.life = kSleepLife;
        m.phase = CGeneral::GetRandomNumberInRange(-CMaths::PI, CMaths::PI);
        break;
    }
}

void HUDRadar::DrawSleep() {
    HUDRadar& radar = Get();
    if (radar.m_eMapState != MINIMAP) return;
    // Fifty time-step units make one second, so the timer and the lives are counted in seconds.
    const float dt = CTimer::ms_fTimeStep / 50.0f;
    radar.m_fSleepTimer = std::max(0.0f, radar.m_fSleepTimer - dt);
    for (SleepMarker& m : radar.m_aSleep) {
        if (m.life <= 0.0f) continue;
        const float t = m.life / kSleepLife;
        // t falls from 1 at birth to 0, so the size grows from 0.5 to 1.3 over the marker's life.
        const float size = 0.5f + 0.8f * (1.0f - t);
        float alpha = 255.0f;
        // Alpha rises over the first fifth of the life, 0.3 seconds, and falls over the last two
        // fifths, 0.6 seconds. At t 0.2, for example, it is 255 * 0.2 / 0.4, or 127. The two
        // ranges do not overlap.
        if (1.0f - t < 0.2f) alpha = 255.0f * (1.0f - t) / 0.2f;
        if (t < 0.4f) alpha = 255.0f * t / 0.4f;
        // The marker is drawn before it moves, so it first appears exactly at its starting offset.
        // The sideways sway widens with size, and height 2 makes DrawRadarSprite show the picture,
        // not a triangle.
        radar.DrawRadarSprite(RadarIconEnum::SLEEP, radar.m_SleepOrigin.x + m.offset.x + 3.0f * size * std::sin(m.phase),
                              radar.m_SleepOrigin.y + m.offset.y, uint8_t(alpha), 2, size);
        m.offset += CVector2D(m.velocity.x * CTimer::ms_fTimeStep, m.velocity.y * CTimer::ms_fTimeStep);
        m.phase += CMaths::PI / 16.0f * CGeneral::GetRandomNumberInRange(0.8f, 1.0f);
        // A step is at most PI / 16, so one subtraction is enough to bring the phase back into
        // range.
        if (m.phase > CMaths::PI) m.phase -= 2.0f * CMaths::PI;
        m.life = std::max(0.0f, m.life - dt);
    }
}
