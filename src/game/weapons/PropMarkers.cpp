/*
 * Draws markers for lockers, save points and usable beds near the player, and supplies the beam
 * and distance test for the door glow. A marker starts as a frame, either a socket's flattened by
 * DecalOnGround or the prop's own transform in AddSquare, and ends in AddBeam, which hands a Beam
 * to the beam list.
 */
#include "game/weapons/PropMarkers.h"

#include <algorithm>

#include "game/core/ModelIndices.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/visuals/Beams.h"
#include "game/weapons/DoorLinks.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/PropDoor.h"

namespace PropMarkers {

namespace {

constexpr float kLockerHeight = 0.002f;

// A result of -1 stands for no player; callers must rule it out before comparing, or it would pass
// for very near.
float DistanceSqrToPlayer(const CPropAnim& prop) {
    const CEntity* player = DoorLinks().Player();
    return player != nullptr ? (player->GetPosition() - prop.GetPosition()).MagnitudeSqr() : -1.0f;
}

bool SocketMatrix(const CPropAnim& prop, int sync, CMatrix* out) {
    const uint32_t hash = CPAnimModelInfo::GetSyncHashName(sync);
    return hash != 0 && G_GetSocketMat(&prop, hash, out, false);
}

}  // namespace

void AddBeam(const CMatrix& frame, const CRGBA& colour, float size, const char* texture) {
    Beam beam;
    beam.frame = frame;
    beam.frame.forward.x = -frame.forward.x;
    beam.frame.forward.y = -frame.forward.y;
    beam.frame.forward.z = -frame.forward.z;
    beam.colour = colour;
    beam.size = size;
    beam.range = kRange;
    beam.texture = texture;
    Beams::Add(beam);
}

// Keeps the socket's heading and drops its tilt: a forward of (0.6, 0, 0.8) becomes (1, 0, 0),
// with right (0, -1, 0). A vertical forward has no heading, so +y is used rather than normalizing
// a zero vector. The position stays the socket's, moved just by the height.
CMatrix DecalOnGround(const CMatrix& socket, float height) {
    CVector forward(socket.forward.x, socket.forward.y, 0.0f);
    if (forward.MagnitudeSqr() == 0.0f) forward = CVector(0.0f, 1.0f, 0.0f);
    forward.Normalize();
    CMatrix out = socket;
    out.right = CVector(forward.y, -forward.x, 0.0f);
    out.forward = forward;
    out.up = CVector(0.0f, 0.0f, 1.0f);
    out.pos.z += height;
    return out;
}

bool AddSocketBeam(const CPropAnim& prop, const CRGBA& colour, float size, float height, const char* texture,
                   bool sides) {
    CMatrix socket;
    if (!SocketMatrix(prop, 0, &socket)) {
        CMatrix left;
        CMatrix right;
        const CEntity* player = DoorLinks().Player();
        // The side sockets serve as a pair: if either is missing, no beam is drawn. At equal
        // distances the right one is taken.
        if (!sides || player == nullptr || !SocketMatrix(prop, 3, &left) || !SocketMatrix(prop, 4, &right)) {
            return false;
        }
        const CVector at = player->GetPosition();
        const CVector l(left.pos.x, left.pos.y, left.pos.z);
        const CVector r(right.pos.x, right.pos.y, right.pos.z);
        socket = (l - at).MagnitudeSqr() < (r - at).MagnitudeSqr() ? left : right;
    }
    AddBeam(DecalOnGround(socket, height), colour, size, texture);
    return true;
}

bool MarkerShows(const CPropAnim& prop) {
    if (prop.GetPropFlag(PropFlag::kNoMarker) || DoorLinks().WideScreen()) return false;
    const float d2 = DistanceSqrToPlayer(prop);
    return d2 >= 0.0f && d2 < kRange * kRange;
}

void HandleLockerEffects(const CPropAnim& locker) {
    if (!MarkerShows(locker) || locker.GetUser() != nullptr) return;
    const bool locked = locker.GetPropFlag(PropFlag::kLocked);
    AddSocketBeam(locker, locked ? kLockerLockedColour : kLockerUnlockedColour, kLockerSize, kLockerHeight,
                  locked ? kLockerLockedTexture : kLockerUnlockedTexture, false);
}

namespace {

// The save point's and the bed's square: grey by the light's intensity.
void AddSquare(const CPropAnim& prop, float widen, float drop, float lightIntensity) {
    CMatrix frame;
    prop.GetTransform(&frame);
    frame.right = frame.right * widen;
    frame.pos = frame.pos - frame.up * drop;
    // Clamped before it is narrowed to a byte: intensity 0.5 gives 98, while 1.4 gives 274, which
    // becomes 255 here and would wrap to 18 without the clamp.
    const auto k = static_cast<uint8_t>(std::clamp(static_cast<int>(196.0f * lightIntensity), 0, 255));
    AddBeam(frame, CRGBA(k, k, k, 100), kSaveSize, kSaveTexture);
}

}  // namespace

void UpdateMarkers(CPropAnim& prop) {
    if (MI_SAVE >= 0 && prop.m_nModelIndex == MI_SAVE) {
        if (!prop.GetFlag(EF_NOT_DRAWN) && MarkerShows(prop)) AddSquare(prop, 1.2f, 0.05f, prop.m_fLightIntensity);
    } else if (MI_PILLOW >= 0 && prop.m_nModelIndex == MI_PILLOW) {
        prop.PreActionTreeUsage();
        // The pulse follows use, not distance: a usable bed that no ped is using pulses however
        // far away the player is, and the distance decides just whether the square is drawn.
        if (prop.m_ActionController.IsPlaying("Useable", true, false) && !prop.m_UsageLock.IsInUseByPed()) {
            prop.SetLightPulsate(true);
            const float d2 = DistanceSqrToPlayer(prop);
            if (d2 >= 0.0f && d2 < kRange * kRange) AddSquare(prop, 1.5f, 0.0f, prop.m_fLightIntensity);
        } else {
            prop.SetLightPulsate(false);
        }
    }
}

}  // namespace PropMarkers
