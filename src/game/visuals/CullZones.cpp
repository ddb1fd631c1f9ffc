/*
 * Finds which attribute zones hold the camera and the player, and keeps the combined flags and
 * wanted-level drop in static fields. Init allocates the zone table once and must come before
 * zones are written into it. Update refreshes the camera's answer on one frame in eight and the
 * player's four frames later, so a stored answer can lag a move by up to eight frames.
 */
#include "game/visuals/CullZones.h"

#include <algorithm>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/core/CameraService.h"
#include "game/world/Entity.h"
#include "game/world/World.h"

CAttributeZone* CCullZones::aAttributeZones = nullptr;
int CCullZones::NumAttributeZones = 0;
int32_t CCullZones::CurrentFlags_Camera = 0;
int32_t CCullZones::CurrentFlags_Player = 0;
int32_t CCullZones::CurrentWantedLevelDrop_Player = 0;
bool CCullZones::bCurrentSubwayIsInvisible = false;

void CCullZones::Init() {
    MARROWFEN_TRACE("CCullZones::Init");
    // A later Init keeps the memory and only sets the count back to zero.
    if (aAttributeZones == nullptr) aAttributeZones = new CAttributeZone[kMaxAttributeZones];
    NumAttributeZones = 0;
    CurrentFlags_Camera = CurrentFlags_Player = CurrentWantedLevelDrop_Player = 0;
    bCurrentSubwayIsInvisible = false;
}

int CCullZones::FindAttributesForCoors(const CVector& p, int* wantedLevelDrop) {
    int flags = 0;
    if (wantedLevelDrop != nullptr) *wantedLevelDrop = 0;
    for (int i = 0; i < NumAttributeZones && aAttributeZones != nullptr; ++i) {
        const CAttributeZone& z = aAttributeZones[i];
        if (p.x > z.minX && p.x < z.maxX && p.y > z.minY && p.y < z.maxY && p.z > z.minZ && p.z < z.maxZ) {
            flags |= z.flags;
            // Overlapping zones do not add up their drops: 10 and 25 give 25. A negative drop
            // counts as 0, because the result starts there.
            if (wantedLevelDrop != nullptr) *wantedLevelDrop = std::max(*wantedLevelDrop, int(z.wantedLevelDrop));
        }
    }
    return flags;
}

void CCullZones::MarkSubwayAsInvisible(bool visible) {
    // No building or treadable of the game carries the subway mark, so
    // there is nothing to show or hide.
    (void)visible;
}

void CCullZones::Update() {
    MARROWFEN_TRACE("CCullZones::Update");
    switch (CTimer::m_FrameCounter % 8) {
        case 2: {
            CurrentFlags_Camera = FindAttributesForCoors(CameraService().Position(), nullptr);
            const bool hidden = (CurrentFlags_Camera & kSubwayVisible) == 0;
            // MarkSubwayAsInvisible takes the visibility, so the hidden state goes in inverted,
            // and only when it changes.
            if (hidden != bCurrentSubwayIsInvisible) {
                MarkSubwayAsInvisible(!hidden);
                bCurrentSubwayIsInvisible = hidden;
            }
            break;
        }
        case 6: {
            int drop = 0;
            CurrentFlags_Player = FindAttributesForCoors(FindPlayerCoors(), &drop);
            CurrentWantedLevelDrop_Player = drop;
            break;
        }
        default:
            break;
    }
}
