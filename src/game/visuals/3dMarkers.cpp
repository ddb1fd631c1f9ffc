/*
 * Shows markers in the world for as long as they keep being asked for. PlaceMarker finds or claims
 * a slot in a fixed array, updates it and flags it as used. Render draws the flagged markers that
 * are in range and clears their flags, and frees each slot that wasn't placed again since the last
 * Render. Drawing means queueing a beam, and a marker with an icon also owns a HUD blip that has
 * to be removed with it.
 */
#include "game/visuals/3dMarkers.h"

#include <algorithm>
#include <cmath>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/core/CameraService.h"
#include "game/core/CutsceneActivity.h"
#include "game/core/HudService.h"
#include "game/core/ModelIndices.h"
#include "game/visuals/Beams.h"
#include "game/world/ColStore.h"
#include "game/world/Entity.h"
#include "game/world/World.h"

namespace {

CVector MarkerPlayerCentre() {
    const CEntity* player = GetPedAsEntity(FindPlayerPed());
    return player != nullptr ? player->GetPosition() : CVector();
}

constexpr float kMarkerPi = 3.14159265358979f;
// Lift for the bobbing types, added to the caller's position.
constexpr float kMarkerRaise = 0.75f;

struct MarkerLook {
    const char* texture;  // the beam's texture; null for the model types
    CRGBA colour;         // alpha 0: the caller's colour with alpha 228
    bool fixedSize;
};

// Per marker type: the beam's texture and its colour, or the caller's.
MarkerLook MarkerLookOf(int type) {
    switch (type) {
        case 1: return {"C_Common", CRGBA(128, 128, 0, 100), true};
        case 6: return {"C_Clothes", CRGBA(128, 255, 255, 64), true};
        case 7: return {"C_Common", CRGBA(255, 255, 0, 64), true};
        case 8: return {"C_Common", CRGBA(0, 128, 255, 100), true};
        case 9: return {"C_Common", CRGBA(239, 127, 0, 100), true};
        case 10: return {"C_Common", CRGBA(255, 0, 0, 64), true};
        case 11: return {"C_Common", CRGBA(255, 255, 0, 64), true};
        case 12: return {"C_Common", CRGBA(0, 255, 0, 55), true};
        case 13: return {"C_Punish", CRGBA(255, 77, 0, 100), true};
        case 14: return {"C_Snow", CRGBA(255, 77, 0, 100), true};
        case 15: return {"C_Spray", CRGBA(255, 77, 0, 100), true};
        case 16: return {"C_Lawn", CRGBA(255, 77, 0, 100), true};
        case 17: return {"C_Hair", CRGBA(128, 255, 255, 64), true};
        default: return {nullptr, CRGBA(), false};
    }
}

float MarkerDistance2D(const CVector& a, const CVector& b) { return (a - b).Magnitude2D(); }

void ClearMarkerBlip(C3dMarker& m) {
    // An id of -1 means no blip. Setting it afterwards keeps the same blip from being cleared
    // twice.
    if (m.m_nBlip != -1) HudService().ClearMarkerBlip(m.m_nBlip);
    m.m_nBlip = -1;
}

}  // namespace

// Makes the slot free, which type -1 stands for. The blip id is simply forgotten, so
// ClearMarkerBlip has to run first if the marker may own one.
void C3dMarker::Reset() {
    m_mat = CMatrix();
    m_nType = -1;
    m_bIsUsed = m_bNeedsSnap = m_bOnGround = false;
    m_nBlip = -1;
    m_colour = CRGBA(255, 255, 255, 255);
    m_nStartTime = 0;
    m_fSize = 1.0f;
    m_fDistanceToPlayer = 0.0f;
    m_nIcon = -1;
    m_vecPosition = m_vecDirection = CVector();
    m_nMission = -1;
    m_pOwner = nullptr;
}

// Zero up to 1.5 units from the player and full from 2.5 on; at 2.0 it is 0.5.
float C3dMarker::DistanceFade(float distanceToPlayer) {
    return std::clamp(std::min(distanceToPlayer, 2.5f) - 1.5f, 0.0f, 1.0f);
}

void C3dMarker::Render() {
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    if (IsBeam()) {
        Beam beam;
        beam.frame = m_mat;
        beam.colour = m_colour;
        // Fades a new beam in over half a second: after 250 ms, an alpha of 100 is drawn as 50.
        // The unsigned subtraction stays right when the timer wraps.
        const float in = std::min(1.0f, float(now - m_nStartTime) / 500.0f);
        beam.colour.alpha = uint8_t(float(m_colour.alpha) * in);
        beam.size = 1.0f;
        beam.range = 40.0f;
        beam.texture = MarkerLookOf(m_nType).texture;
        Beams::Add(beam);
        return;
    }
    if (m_nType < 2 || m_nType == 0) return;
    // The arrows and the halo: a small pillar of their colour, faded near
    // the player, facing the camera.
    const float f = DistanceFade(MarkerDistance2D(m_mat.pos, MarkerPlayerCentre()));
    uint8_t alpha = uint8_t(f * float(m_colour.alpha));
    float size = m_fSize;
    // Arrows with no ground found beneath them are drawn at a fixed 0.4, with an alpha of at most
    // 127 in place of their own.
    if ((m_nType == 2 || m_nType == 3) && !m_bOnGround) {
        size = 0.4f;
        alpha = uint8_t(f * 127.0f);
    }
    if (alpha == 0) return;
    Beam beam;
    // Turns the pillar about z alone, so it faces the camera yet stays upright when seen from
    // above.
    const CVector toMarker = m_mat.pos - CameraService().Position();
    beam.frame.SetRotateZOnly(std::atan2(toMarker.y, toMarker.x));
    beam.frame.pos = m_mat.pos;
    beam.colour = CRGBA(m_colour.red, m_colour.green, m_colour.blue, alpha);
    beam.size = size;
    beam.range = C3dMarkers::kDrawRange;
    beam.texture = m_nType == 4 ? "glow" : "C_Common";
    Beams::Add(beam);
}

void C3dMarkers::Init() {
    MARROWFEN_TRACE("C3dMarkers::Init");
    for (C3dMarker& m : m_aMarkerArray) m.Reset();
}

void C3dMarkers::Shutdown() {
    for (C3dMarker& m : m_aMarkerArray) {
        // Has to precede Reset, which would lose the id and leave the blip on the HUD.
        ClearMarkerBlip(m);
        m.Reset();
    }
}

// Creates or refreshes a marker; callers repeat the call between renders to keep it alive. Type,
// look and start time are set when the slot is claimed, while distance, icon and blip are updated
// on each call. Returns null when every slot is in use.
C3dMarker* C3dMarkers::PlaceMarker(signed char type, signed char icon, bool shortRange, CVector& position, float size,
                                   const CVector& direction, int mission, unsigned char red, unsigned char green,
                                   unsigned char blue, void* owner, bool followOwner, int blipType) {
    MARROWFEN_TRACE("C3dMarkers::PlaceMarker", int(type), position.x, position.y, position.z, size, blipType);
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    const bool bobs = type == 2 || type == 3 || type == 4 || type == 5 || type == 18;
    // Changes the caller's own vector, so passing the same variable again without resetting it
    // raises the marker by another 0.75. The stored position is the raised one, which is what
    // later calls are compared with.
    if (bobs) position.z += kMarkerRaise;
    C3dMarker* marker = nullptr;
    for (C3dMarker& m : m_aMarkerArray) {
        if (m.m_nType == -1) continue;
        // An owned marker is found by owner and type, so it may move. One without an owner is
        // found by exact position and direction, so moving it claims a new slot.
        const bool match = owner != nullptr ? m.m_pOwner == owner && m.m_nType == type
                                            : m.m_pOwner == nullptr && m.m_vecPosition == position &&
                                                  m.m_vecDirection == direction;
        if (match) {
            marker = &m;
            break;
        }
    }
    if (marker == nullptr) {
        for (C3dMarker& m : m_aMarkerArray)
            if (m.m_nType == -1 && !m.m_bIsUsed) {
                marker = &m;
                break;
            }
        // With no free slot, takes over the last marker in the array that hasn't been placed since
        // the last Render.
        if (marker == nullptr)
            for (int i = kNumMarkers - 1; i >= 0 && marker == nullptr; --i)
                if (!m_aMarkerArray[i].m_bIsUsed) marker = &m_aMarkerArray[i];
        if (marker == nullptr) return nullptr;
        C3dMarker& m = *marker;
        // The slot may still belong to an old marker, so its blip goes before Reset drops the id.
        ClearMarkerBlip(m);
        m.Reset();
        m.m_nType = type;
        m.m_nIcon = icon;
        m.m_pOwner = owner;
        m.m_nMission = int16_t(mission);
        m.m_nStartTime = now;
        const MarkerLook look = MarkerLookOf(type);
        // Types with a fixed look ignore the caller's size and colour here.
        m.m_fSize = look.fixedSize ? 1.0f : size;
        m.m_colour = look.fixedSize ? look.colour : CRGBA(red, green, blue, 228);
        m.m_bOnGround = true;
        if (m.IsBeam()) {
            m.m_bNeedsSnap = true;
            m.m_mat.SetRotateZOnly(direction.z);
        } else if (type == 2) {
            // For this type direction.x is in degrees: 90 becomes pi / 2.
            m.m_mat.SetRotate(Vector3(kMarkerPi / 2.0f, kMarkerPi * direction.x / 180.0f, 0.0f));
        }
        m.m_mat.pos = position;
        m.m_vecPosition = position;
        m.m_vecDirection = direction;
        // A marker that follows its owner counts as grounded without a probe. Others look 2 units
        // down from the position, which for a bobbing type is 1.25 below the height the caller
        // gave.
        if (owner != nullptr && followOwner) {
            m.m_bOnGround = true;
        } else if (CWorld::ms_aSectors != nullptr) {
            CColPoint ground;
            CEntity* hit = nullptr;
            m.m_bOnGround = CWorld::ProcessVerticalLine(position, position.z - 2.0f, ground, hit,
                                                        CWorld::QUERY_BUILDINGS | CWorld::QUERY_OBJECTS, nullptr);
        }
    }
    C3dMarker& m = *marker;
    m.m_fDistanceToPlayer = MarkerDistance2D(position, MarkerPlayerCentre());
    m.m_nIcon = icon;
    if (bobs) {
        m.m_fSize = size;
        m.m_mat.pos = position;
        // Two full bobs every 1024 ms. The first peak comes at 128 ms, and the swing is 0.195
        // times the size, so 0.39 for size 2. It starts from the position each time, so it doesn't
        // drift.
        const float phase = float((now - m.m_nStartTime) % 1024u) / 1024.0f;
        m.m_mat.pos.z += 0.195f * size * std::sin(4.0f * kMarkerPi * phase);
    }
    // A beam is dropped to the ground once, but only when the player is within 100 units and the
    // collision there is loaded. A height of exactly 0 leaves it where it was.
    if (m.m_bNeedsSnap && m.m_fDistanceToPlayer < 100.0f && CWorld::ms_aSectors != nullptr &&
        CColStore::HasCollisionLoaded(CVector2D(position.x, position.y))) {
        bool found = false;
        const float z = CWorld::FindGroundZFor3DCoord(position.x, position.y, position.z + 1.0f, &found, 0);
        if (z != 0.0f) m.m_mat.pos.z = z;
        m.m_bNeedsSnap = false;
    }
    // An icon of -1 takes the blip away. Otherwise the first call adds one and later calls update
    // it, without passing the position again.
    if (icon == -1) {
        ClearMarkerBlip(m);
    } else if (m.m_nBlip == -1) {
        // Packs the colour as red, green, blue and full alpha from the top byte down: 255, 128, 0
        // becomes 0xFF8000FF.
        const unsigned colour = unsigned(red) << 24 | unsigned(green) << 16 | unsigned(blue) << 8 | 255u;
        m.m_nBlip = HudService().AddMarkerBlip(blipType, position, colour, icon, shortRange, mission);
    } else {
        HudService().UpdateMarkerBlip(m.m_nBlip, shortRange, icon);
    }
    // Keeps the marker through the next Render, which clears the flag again.
    m.m_bIsUsed = true;
    return marker;
}

// Places a small arrow that follows its owner, coloured by the model. PlaceMarker raises the
// position passed in, so the caller's vector comes back 0.75 higher.
void C3dMarkers::AddMarkerHack(CVector& position, int model, void* owner) {
    MARROWFEN_TRACE("C3dMarkers::AddMarkerHack", model, position.x, position.y, position.z);
    const bool bag = model == MI_WEAPON_POOBAG;
    const CRGBA colour = bag ? CRGBA(255, 255, 0, 255) : CRGBA(0, 114, 188, 255);
    PlaceMarker(2, bag ? 0 : 1, false, position, 0.5f, CVector(), -1, colour.red, colour.green, colour.blue, owner,
                true, 4);
}

void C3dMarkers::ReleaseMarkerFromEntity(void* owner) {
    MARROWFEN_TRACE("C3dMarkers::ReleaseMarkerFromEntity");
    if (owner == nullptr) return;
    for (C3dMarker& m : m_aMarkerArray) {
        if (m.m_pOwner != owner) continue;
        // The owner is only compared, never followed. Forgetting it keeps a later object at the
        // same address from matching this marker, and the cleared flag lets the next Render free
        // the slot.
        m.m_pOwner = nullptr;
        m.m_bIsUsed = false;
    }
}

bool C3dMarkers::InRangeOfMarker(const CVector& position) {
    const CVector player = MarkerPlayerCentre();
    // Tests a square around the player and ignores height, so a point near a corner passes
    // although its distance is above kDrawRange.
    return std::fabs(position.x - player.x) < kDrawRange && std::fabs(position.y - player.y) < kDrawRange;
}

void C3dMarkers::Render() {
    for (C3dMarker& m : m_aMarkerArray) {
        if (m.m_nType == -1) continue;
        if (m.m_bIsUsed) {
            // During a cutscene nothing is drawn, but the flag is still cleared, so markers that
            // keep being placed survive it and the others are freed.
            if (!CutsceneActivity::ms_bProcessing && m.m_fDistanceToPlayer < kDrawRange) m.Render();
            m.m_bIsUsed = false;
        } else {
            ClearMarkerBlip(m);
            m.Reset();
        }
    }
}
