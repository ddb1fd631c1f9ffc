/*
 * Keeps the level's mirror table and runs the reflected pass over it. LoadData fills the table,
 * CheckForMirrors picks one entry by area and camera position, and RenderReflectedScene then turns
 * that choice into a reflected camera and calls the installed hooks, so the check must come first
 * in a frame. Two indices are shared: the current mirror, chosen anew by each check, and the
 * mirror in use, which outlives the pass and is preferred by the next check.
 */
#include "game/visuals/ReflectionManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/FileMgr.h"
#include "base/Trace.h"
#include "formats/MirrorFile.h"
#include "game/core/CameraService.h"
#include "game/core/GameState.h"
#include "game/core/ReflectionActivity.h"
#include "game/core/VisibleArea.h"
#include "game/world/Entity.h"
#include "game/world/World.h"

namespace {

// The shared work buffer's size: a longer file is read only this far.
constexpr int kMirrorFileBytes = 114688;

// A zero vector comes back unchanged instead of dividing by zero, so a mirror with coinciding
// corners gets a zero normal, not NaN.
CVector MirrorUnit(const CVector& v) {
    const float m = v.Magnitude();
    return m > 0.0f ? v * (1.0f / m) : v;
}

// Both copies of the index must change together, so the code here writes them only through this
// function. The narrowing is harmless for -1 to 24, the range a table of 25 needs.
void PublishMirror(int current) {
    ReflectionManager::ms_nCurrentMirrorIndex = current;
    ReflectionActivity::ms_nCurrentMirror = static_cast<int8_t>(current);
}

}  // namespace

// Crosses the edge from corner 0 to corner 1 with the one from corner 3 to corner 1. The corner
// order therefore decides which side the normal points to; swapping corners in the data flips it.
CVector ReflectionInfo::Normal() const {
    const CVector e1 = MirrorUnit(corners[1] - corners[3]);
    const CVector e2 = MirrorUnit(corners[1] - corners[0]);
    return MirrorUnit(CrossProduct(e2, e1));
}

bool ReflectionInfo::ZoneHolds(const CVector& p) const {
    return zoneMin.x < p.x && p.x < zoneMax.x && zoneMin.y < p.y && p.y < zoneMax.y && zoneMin.z < p.z &&
           p.z < zoneMax.z;
}

void ReflectionManager::Create() {
    MARROWFEN_TRACE("ReflectionManager::Create");
    PublishMirror(-1);
    ms_nMirrorInUse = -1;
    ms_bRendering = false;
}

// With a count of zero any index still held fails the range checks, so the entries themselves need
// no clearing.
void ReflectionManager::Destroy() {
    ms_nMirrors = 0;
    PublishMirror(-1);
}

// Replaces the whole table. Faults are only printed: the records that did parse are still taken.
void ReflectionManager::LoadFromText(const char* text, size_t size, const char* file) {
    ms_nMirrors = 0;
    const formats::MirrorTable table = formats::ReadMirrors(text, size, file);
    for (const std::string& fault : table.faults) std::fprintf(stderr, "%s\n", fault.c_str());
    for (const formats::MirrorRecord& r : table.mirrors) {
        ReflectionInfo& m = ms_aMirrors[ms_nMirrors++];
        // Slots are reused between levels, so the entry starts from its defaults.
        m = ReflectionInfo{};
        for (int c = 0; c < 4; ++c) m.corners[c] = CVector(r.corners[c][0], r.corners[c][1], r.corners[c][2]);
        m.area = VisibleAreaEnum::GetType(r.area.c_str());
        if (m.area < 0)
            std::fprintf(stderr, "%s line %d: no area \"%s\"; the mirror is never used\n", file, r.line,
                         r.area.c_str());
        m.zoneMin = CVector(r.zoneMin[0], r.zoneMin[1], r.zoneMin[2]);
        m.zoneMax = CVector(r.zoneMax[0], r.zoneMax[1], r.zoneMax[2]);
        m.farClip = r.farClip;
        m.highest = r.highest;
        m.lowest = r.lowest;
        m.fogDistance = r.fogDistance;
        m.aspect = r.aspect;
    }
}

// The table and both indices are reset before the read, so a level without the file doesn't keep
// the previous level's mirrors.
void ReflectionManager::LoadData() {
    MARROWFEN_TRACE("ReflectionManager::LoadData");
    ms_nMirrors = 0;
    PublishMirror(-1);
    ms_nMirrorInUse = -1;
    std::vector<unsigned char> buffer(kMirrorFileBytes);
    const int size = CFileMgr::LoadFile(formats::kMirrorsFile, buffer.data(), kMirrorFileBytes, "r");
    // No file: a level without mirrors.
    if (size <= 0) return;
    LoadFromText(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(size), formats::kMirrorsFile);
}

// During the pass the mirror in use counts, otherwise the one last chosen. The result points into
// the static table, whose entries the next load overwrites.
const ReflectionInfo* ReflectionManager::CurrentMirrorInfo() {
    const int i = ms_bRendering ? ms_nMirrorInUse : ms_nCurrentMirrorIndex;
    return i >= 0 && i < ms_nMirrors ? &ms_aMirrors[i] : nullptr;
}

// Starts from "none", so every early exit leaves no mirror published.
bool ReflectionManager::CheckForMirrors() {
    PublishMirror(-1);
    if (ms_pClothingVisible != nullptr && ms_pClothingVisible()) return false;
    const CVector& camera = CameraService().Position();
    const int area = CGameState::currArea;
    // The mirror last rendered is tried first. Where two camera zones overlap, the choice then
    // stays put instead of jumping to the lower index.
    if (ms_nMirrorInUse >= 0 && ms_nMirrorInUse < ms_nMirrors) {
        const ReflectionInfo& m = ms_aMirrors[ms_nMirrorInUse];
        if (m.area == area && m.ZoneHolds(camera)) {
            PublishMirror(ms_nMirrorInUse);
            return true;
        }
    }
    for (int i = 0; i < ms_nMirrors; ++i) {
        if (ms_aMirrors[i].area == area && ms_aMirrors[i].ZoneHolds(camera)) {
            PublishMirror(i);
            return true;
        }
    }
    return false;
}

// Maps p to p - 2(n·p + d)n. For the plane y = 5 with n = (0, -1, 0), d is 5, forward becomes (0,
// -1, 0) and pos (0, 10, 0), so y = 3 lands on 7. The normal enters twice in each term, so its
// sign doesn't matter here.
CMatrix ReflectionManager::ReflectionMatrix(const ReflectionInfo& mirror) {
    const CVector n = mirror.Normal();
    const float d = -DotProduct(n, mirror.corners[0]);
    CMatrix r;
    // Columns of the reflection (it is symmetric): the images of x, y, z.
    r.right = CVector(1.0f - 2.0f * n.x * n.x, -2.0f * n.y * n.x, -2.0f * n.z * n.x);
    r.forward = CVector(-2.0f * n.x * n.y, 1.0f - 2.0f * n.y * n.y, -2.0f * n.z * n.y);
    r.up = CVector(-2.0f * n.x * n.z, -2.0f * n.y * n.z, 1.0f - 2.0f * n.z * n.z);
    r.pos = n * (-2.0f * d);
    return r;
}

float ReflectionManager::AspectAt(const ReflectionInfo& mirror, float distance, float cameraAspect) {
    if (mirror.aspect == 0.0f) return cameraAspect;
    // The blend ends at half the far clip. With a far clip of 40, a mirror aspect of 1.0 and a
    // camera aspect of 1.5, distance 10 gives t = 0.5 and 1.25; from 20 on it is the camera's own.
    const float t = mirror.farClip > 0.0f ? std::clamp(distance / (0.5f * mirror.farClip), 0.0f, 1.0f) : 1.0f;
    return mirror.aspect * (1.0f - t) + cameraAspect * t;
}

void ReflectionManager::ComputeFacing(const ReflectionInfo& mirror, const CVector& playerForward) {
    const CVector e1 = MirrorUnit(mirror.corners[1] - mirror.corners[3]);
    const CVector e2 = MirrorUnit(mirror.corners[1] - mirror.corners[0]);
    const CVector n = MirrorUnit(CrossProduct(e2, e1));
    // a and b are opposite corners of the rectangle, drawn inwards by 0.1 along e1 and 0.2 along
    // e2. Pushed 1.25 along the normal they span the space in front of the glass.
    const CVector a = mirror.corners[0] - e1 * 0.1f + e2 * 0.2f;
    const CVector b = mirror.corners[3] + e1 * 0.1f - e2 * 0.2f;
    const CVector pts[4] = {a, b, a + n * 1.25f, b + n * 1.25f};
    CVector lo = pts[0], hi = pts[0];
    for (const CVector& p : pts) {
        lo = CVector(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = CVector(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    ms_vecCurrentMirrorMin = lo;
    ms_vecCurrentMirrorMax = hi;
    // For a unit forward vector this is -1 when it runs straight against the normal and 1 when it
    // runs along it.
    ms_fCurrentMirrorFacing = DotProduct(n, playerForward);
}

bool ReflectionManager::RenderReflectedScene() {
    const ReflectionInfo* mirror = CurrentMirrorInfo();
    if (mirror == nullptr || ms_nCurrentMirrorIndex < 0) return false;
    // The index must be set before the flag: once ms_bRendering is true, CurrentMirrorInfo reads
    // ms_nMirrorInUse.
    ms_nMirrorInUse = ms_nCurrentMirrorIndex;
    ms_bRendering = true;
    ReflectionActivity::ms_bRenderingReflection = true;
    CVector forward(0.0f, 1.0f, 0.0f);
    if (const CEntity* player = GetPedAsEntity(FindPlayerPed()); player != nullptr && player->GetMatrix() != nullptr)
        forward = player->GetMatrix()->forward;
    ComputeFacing(*mirror, forward);
    const CMatrix& camera = CameraService().Matrix();
    // The reflection is applied on the left, in world space, to the finished camera matrix. The
    // result is a separate matrix; the main camera isn't touched.
    const CMatrix reflected = ReflectionMatrix(*mirror) * camera;
    const float distance = (CameraService().Position() - mirror->Centre()).Magnitude();
    if (ms_hooks.drawReflectedScene != nullptr)
        ms_hooks.drawReflectedScene(reflected, *mirror, distance);
    // Both flags drop before the depth hook, which belongs to the main camera again;
    // GetCurrentMirror is null by then, so the hook gets the mirror as an argument.
    ms_bRendering = false;
    ReflectionActivity::ms_bRenderingReflection = false;
    if (ms_hooks.prepareDepth != nullptr) ms_hooks.prepareDepth(*mirror);
    return true;
}
