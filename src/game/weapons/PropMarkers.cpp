#include "game/weapons/PropMarkers.h"

#include <algorithm>

#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/visuals/Beams.h"
#include "game/weapons/DoorLinks.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/PropDoor.h"

namespace PropMarkers {

namespace {

constexpr float kLockerHeight = 0.002f;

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

void SavePointMarker(const CPropAnim& prop, float lightIntensity) {
    if (prop.GetFlag(EF_NOT_DRAWN) || !MarkerShows(prop)) return;
    CMatrix frame;
    prop.GetTransform(&frame);
    frame.right = frame.right * 1.2f;
    frame.pos = frame.pos - frame.up * 0.05f;
    const int k = std::clamp(static_cast<int>(196.0f * lightIntensity), 0, 255);
    const auto grey = static_cast<uint8_t>(k);
    AddBeam(frame, CRGBA(grey, grey, grey, 100), kSaveSize, kSaveTexture);
}

}  // namespace PropMarkers
