/*
 * Keeps the radar's blips as records in one fixed table that the methods share. A blip's id is its
 * index there: creating one takes the first free entry, changes go through InterimBlipRecord to
 * check the id, and clearing restores the defaults, which also frees the entry. A cleared id can
 * therefore come back later for a different blip, so callers should drop an id once they clear it.
 */
#include "game/hud/HudComponents.h"

#include "base/Trace.h"

void HUDRadar::Initialize() {
    MARROWFEN_TRACE("HUDRadar::Initialize");
}

void HUDRadar::InitBlips() {
    for (InterimBlip& blip : ms_aInterimBlips) blip = InterimBlip{};
}

void HUDRadar::ChangeSeason() {}

const HUDRadar::InterimBlip* HUDRadar::InterimBlipRecord(int blip) {
    // The range is tested before the table is read, so -1 from a full table is refused just like
    // an id already cleared.
    if (blip < 0 || blip >= kInterimBlips || !ms_aInterimBlips[blip].used) return nullptr;
    return &ms_aInterimBlips[blip];
}

int HUDRadar::SetCoordBlipWithSprite(int blipType, const CVector& position, const CRGBA& colour, int style, int icon,
                                     bool flag) {
    MARROWFEN_TRACE("HUDRadar::SetCoordBlipWithSprite", blipType, position.x, position.y, position.z, icon);
    for (int i = 0; i < kInterimBlips; ++i) {
        InterimBlip& blip = ms_aInterimBlips[i];
        // The lowest free entry wins: with 0, 1 and 3 in use, the new blip gets 2.
        if (blip.used) continue;
        blip = InterimBlip{};
        blip.used = true;
        blip.type = blipType;
        blip.position = position;
        blip.colour = colour;
        blip.style = style;
        blip.icon = icon;
        blip.flag = flag;
        return i;
    }
    return -1;
}

void HUDRadar::AssociateMissionWithBlip(int blip, int mission) {
    if (InterimBlipRecord(blip) != nullptr) ms_aInterimBlips[blip].mission = mission;
}

void HUDRadar::SetCanSee(int blip, bool canSee) {
    if (InterimBlipRecord(blip) != nullptr) ms_aInterimBlips[blip].canSee = canSee;
}

void HUDRadar::ChangeBlipScale(int blip, int scale) {
    if (InterimBlipRecord(blip) != nullptr) ms_aInterimBlips[blip].scale = scale;
}

int HUDRadar::SetEntityBlip(int blipType, int poolIndex, const CRGBA& colour, int style, int icon, bool flag) {
    MARROWFEN_TRACE("HUDRadar::SetEntityBlip", blipType, poolIndex, icon);
    const int blip = SetCoordBlipWithSprite(blipType, CVector(0.0f, 0.0f, 0.0f), colour, style, icon, flag);
    // Only a real id may be indexed; the position stays at zero, and entityIndex is what marks the
    // blip as following something.
    if (blip >= 0) ms_aInterimBlips[blip].entityIndex = poolIndex;
    return blip;
}

void HUDRadar::ClearBlipForEntity(int type, int poolIndex) {
    for (InterimBlip& blip : ms_aInterimBlips) {
        // Indices of different pools can coincide, so the type must match too; duplicates for one
        // entity all go.
        if (blip.used && blip.entityIndex == poolIndex && blip.type == type) blip = InterimBlip{};
    }
}

void HUDRadar::SetBlipsFlashing(int icon) {
    for (InterimBlip& blip : ms_aInterimBlips)
        if (blip.used && blip.icon == icon) blip.flashing = true;
}

void HUDRadar::ClearBlip(int handle) {
    if (InterimBlipRecord(handle) != nullptr) ms_aInterimBlips[handle] = InterimBlip{};
}

void HUDRadar::ChangeBlipPosition(int blip, const CVector& position) {
    if (InterimBlipRecord(blip) != nullptr) ms_aInterimBlips[blip].position = position;
}
