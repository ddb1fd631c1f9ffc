/*
 * Turns the world-data records of a placement file into live game objects as the reader walks
 * through it. Begin creates or resets the object, the setters fill it or hold its values, and End
 * completes it; the slot is stamped on or passed along with what is created. Triggers are tied to
 * perimeters through g_pPerimeter: a trigger takes whichever perimeter was created last, so the
 * order of records in the file matters. The loaders are reused from record to record, so values
 * held between callbacks must be cleared or overwritten. Rails differ in that they gather their
 * points first and build everything in End.
 */
#include "game/placement/detail/IplWorldDataLoaders.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <cstdio>
#include <cstring>

#include "base/Hash.h"
#include "game/core/AiPaths.h"
#include "game/core/GameState.h"
#include "game/core/GameTime.h"
#include "game/placement/PropFromTrigger.h"
#include "game/areas/DATManager.h"
#include "game/areas/Perimeter.h"
#include "game/areas/Trigger.h"
#include "game/core/GameAudio.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/core/Pools.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/RailPointList.h"
#include "game/collision/ColModel.h"
#include "game/world/ColStore.h"
#include "game/placement/IplStore.h"
#include "game/areas/PointList.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"

namespace {
// Stamped on the perimeters, triggers and paths made here. PointLoaderImpl declares a constant of
// the same name, and its methods see that one instead, so a change to one must be made to both.
constexpr int8_t kPlacementKind = 5;
}  // namespace

// At most 255 characters are taken, so with the added underscore and the terminator no more than
// 257 of the 260 bytes are used. "shop_a" and "_Shop_A" both become "_SHOP_A" and therefore hash
// alike; a null or empty name becomes "_". Only the letters a to z are changed.
void PlacementName(const char* name, int length, char (&out)[260]) {
    int n = 0;
    if (name == nullptr) name = "";
    length = std::clamp(length, 0, 255);
    if (name[0] != '_') out[n++] = '_';
    for (int i = 0; i < length && name[i] != '\0'; ++i) {
        char c = name[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        out[n++] = c;
    }
    out[n] = '\0';
}

void PerimeterLoaderImpl::Begin(const char* name, int length, uint32_t, float height, float depth, uint32_t n) {
    // The zeroed buffer is longer than the 255 characters copied at most, so the name is
    // terminated even when the input is not.
    char placement[260] = {};
    if (name != nullptr) std::strncpy(placement, name, std::min<size_t>(static_cast<size_t>(std::max(length, 0)), 255));
    // Only whole pairs fit, and never more than the loader has room for.
    m_nValues = n;
    // An odd or oversized count is cut down to whole x, y pairs: 7 values become 6, and 21 or more
    // become 20. The surplus is dropped later, in SetPointsElement.
    if (n > kMaxPairValues || n % 2 != 0) {
        m_nValues = std::min(n, kMaxPairValues) & ~1u;
        std::fprintf(stderr, "placement perimeter \"%s\": %u values, only %u are taken\n", placement, n, m_nValues);
    }
    // The array outlives each record, so without this a value the reader never delivers would keep
    // a coordinate of the previous perimeter.
    std::fill(std::begin(m_aValues), std::end(m_aValues), 0.0f);
    m_pPerimeter = new Perimeter(-2);
    // Published at once so that triggers read after this perimeter pick it up. If the creation
    // yields null, they get null and not an older perimeter.
    g_pPerimeter = m_pPerimeter;
    if (m_pPerimeter == nullptr) return;
    m_pPerimeter->SetPlacementName(placement[0] != '\0' ? placement : nullptr);
    m_pPerimeter->m_fHeight = height;
    m_pPerimeter->m_fDepth = depth;
    m_pPerimeter->m_nPlacementSlot = m_nSlot;
    m_pPerimeter->m_nKind = kPlacementKind;
}

// An index outside the accepted count is ignored, which keeps the values trimmed in Begin out of
// the array.
void PerimeterLoaderImpl::SetPointsElement(int i, float value) {
    if (i >= 0 && static_cast<uint32_t>(i) < m_nValues) m_aValues[i] = value;
}

// Feeds the stored pairs to the perimeter as corners and measures their box on the way. The box
// starts from the first pair, not from zero, so a perimeter far from the origin is not stretched
// to reach it: corners (10, 5) and (30, 2) give 10, 2, 30, 5. With no values the perimeter stays
// without corners or box.
void PerimeterLoaderImpl::End() {
    if (m_pPerimeter == nullptr || m_nValues == 0) return;
    float minX = m_aValues[0], maxX = m_aValues[0], minY = m_aValues[1], maxY = m_aValues[1];
    for (uint32_t i = 0; i + 1 < m_nValues; i += 2) {
        const float x = m_aValues[i], y = m_aValues[i + 1];
        m_pPerimeter->AddPoint(CVector2D(x, y));
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    m_pPerimeter->SetBoundingBox(minX, minY, maxX, maxY);
}

// The door test needs the name, which is not kept, so its answer is held until End makes the prop.
// The test and the hash both use the normalised name.
void TriggerLoaderImpl::Begin(const char* name, int length, uint32_t area) {
    char upper[260];
    PlacementName(name, length, upper);
    m_pTrigger = new Trigger(-2);
    m_bDoorTransition = Trigger::IsDoorTransition(upper);
    if (m_pTrigger == nullptr) return;
    m_pTrigger->m_nPlacementSlot = m_nSlot;
    m_pTrigger->m_nNameHash = HashUCstring(upper);
    m_pTrigger->m_nAreaCode = static_cast<int8_t>(area);
    // May be null when no perimeter has been created since the file began; End then places no
    // prop.
    m_pTrigger->m_pPerimeter = g_pPerimeter;
    m_pTrigger->m_nKind = kPlacementKind;
}

void TriggerLoaderImpl::SetPosn(float x, float y, float z) {
    if (m_pTrigger != nullptr) m_pTrigger->m_vecPosition = CVector(x, y, z);
}

void TriggerLoaderImpl::SetYawpitchroll(float yaw, float pitch, float roll) {
    if (m_pTrigger != nullptr) m_pTrigger->m_vecYawPitchRoll = CVector(yaw, pitch, roll);
}

// The file gives degrees and the trigger keeps radians, so 90 is stored as about 1.5708.
// SetYawpitchroll stores its angles unconverted.
void TriggerLoaderImpl::SetYaw(float degrees) {
    if (m_pTrigger != nullptr) m_pTrigger->m_fYaw = degrees * 3.1415927f / 180.0f;
}

void TriggerLoaderImpl::SetZheight(float height) {
    if (m_pTrigger != nullptr) m_pTrigger->m_fHeightScale = height;
}

// Any value but zero sets the flag and zero leaves it as it is; the flag is never cleared here.
void TriggerLoaderImpl::SetIsMissionSpecific(float value) {
    if (m_pTrigger != nullptr && value != 0.0f) m_pTrigger->m_nFlags |= Trigger::kFlagMissionSpecific;
}

void TriggerLoaderImpl::SetIsLocked(float value) {
    if (m_pTrigger != nullptr && value != 0.0f) m_pTrigger->m_nFlags |= Trigger::kFlagLocked;
}

// Decides whether the finished trigger also gets a prop. The trigger itself stays in every case;
// the early returns only skip the prop. This must run after the setters, because the mission flag
// and the position have to be in place first.
void TriggerLoaderImpl::End(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
    Trigger* t = m_pTrigger;
    if (t == nullptr || (t->m_nFlags & Trigger::kFlagMissionSpecific) != 0) return;
    if (t->m_pPerimeter == nullptr || t->m_pPerimeter->m_nPlacementModel == -1) return;
    // Props are made only for the area that is current while the file is read; a trigger of
    // another area is kept without one.
    if (t->m_nAreaCode != CGameState::currArea) return;
    // A prop out of season for the story's chapter is not placed.
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(t->m_pPerimeter->m_nPlacementModel);
    if (info != nullptr && info->m_type == MODELINFO_PANIM &&
        !static_cast<const CPAnimModelInfo*>(info)->AppearsInSeason(GameTime().CurrentSeason()))
        return;
    CreatePropFromTrigger(t, m_bDoorTransition, -1, true);
}

// Starts a list that receives one point when End is called. Position and yaw are cleared before
// the null check, so a record that omits them does not inherit those of the last.
void PointLoaderImpl::Begin(const char* name, int length, uint32_t area) {
    char upper[260];
    PlacementName(name, length, upper);
    m_pList = new PointList(-2);
    m_pos = CVector();
    m_fYaw = 0.0f;
    if (m_pList == nullptr) return;
    m_pList->m_nPlacementSlot = m_nSlot;
    m_pList->m_nNameHash = HashUCstring(upper);
    // The prefixes are read from the name as the file writes it.
    const std::string written(name != nullptr ? name : "", static_cast<size_t>(std::clamp(length, 0, 255)));
    // The match is case-sensitive, unlike the hashed name: "SV_Barn" and "_SV_Barn" mark a
    // walk-in, "sv_barn" does not.
    auto startsWith = [&](const char* prefix) { return written.rfind(prefix, 0) == 0; };
    m_pList->m_bWalkIn = startsWith("SV_") || startsWith("_SV_");
    m_pList->m_bDoor = startsWith("DT_") || startsWith("_DT_");
    m_pList->m_nAreaCode = static_cast<int8_t>(area);
    m_pList->m_nKind = kPlacementKind;
}

void PointLoaderImpl::SetPosn(float x, float y, float z) { m_pos = CVector(x, y, z); }

void PointLoaderImpl::SetYawpitchroll(float yaw, float, float) { m_fYaw = yaw; }

// Builds the point from the held position and yaw together with the values passed here, then gives
// it to the list. It is added last, once it is completely filled.
void PointLoaderImpl::End(float, const char*, int, const char* pickup, int pickupLength, const char* emitter,
                          int emitterLength, uint32_t first, uint32_t second, uint32_t third, uint32_t, uint32_t,
                          uint32_t, const char*, int, const char* attributes, int attributesLength) {
    if (m_pList == nullptr) return;
    auto* point = new WorldPoint();
    if (point == nullptr) return;
    point->m_vecPosition = m_pos;
    point->m_fYaw = m_fYaw;
    const std::string pickupName(pickup != nullptr ? pickup : "", static_cast<size_t>(std::max(pickupLength, 0)));
    if (!pickupName.empty()) point->SetPickupName(pickupName.c_str());
    const std::string emitterName(emitter != nullptr ? emitter : "",
                                  static_cast<size_t>(std::max(emitterLength, 0)));
    if (!emitterName.empty()) {
        const int id = GameAudio().EmitterId(emitterName.c_str());
        // A negative id means the emitter name is not known; the point then keeps its default
        // instead of a wrapped 16-bit number.
        if (id >= 0) point->m_nEmitterId = static_cast<uint16_t>(id);
    }
    // The three byte values: the hours the point is live and its sound
    // class.
    point->m_nStartHour = static_cast<uint8_t>(first);
    point->m_nEndHour = static_cast<uint8_t>(second);
    point->m_nSoundLevelClass = static_cast<uint8_t>(third);
    const std::string butes(attributes != nullptr ? attributes : "",
                            static_cast<size_t>(std::max(attributesLength, 0)));
    point->SetPickupButes(butes.c_str());
    m_pList->AddPoint(point);
}

// The path is made before its points arrive. The reader fills the single shared m_points object
// for each of them.
void PathLoaderImpl::Begin(const char* name, int length, uint32_t, uint32_t, uint32_t) {
    char upper[260];
    PlacementName(name, length, upper);
    m_pPath = AiPaths().NewPlacedPath(m_nSlot, HashUCstring(upper), kPlacementKind);
}

void PathLoaderImpl::EndPointsElement(int, IplFileFormat::PathPointsLoader*) {
    // Handed over as each point ends, because the next one is written into the same object.
    // Without a path the points are read and dropped.
    if (m_pPath != nullptr) AiPaths().AddPathPoint(m_pPath, m_points.m_point);
}

void RailLoaderImpl::Begin(const char* name, int length, uint32_t area, uint32_t) {
    // Cleared first so that GetProp gives null, not the previous rail's prop, when this rail is
    // refused.
    m_pProp = nullptr;
    m_points.clear();
    m_bTooMany = false;
    const size_t n = name != nullptr && length > 0 ? std::min<size_t>(static_cast<size_t>(length), 255) : 0;
    m_name.assign(name != nullptr ? name : "", n);
    // Cuts the name at its first terminator, since the given length may count padding. The size
    // test in End relies on the true length.
    m_name.resize(std::strlen(m_name.c_str()));
    m_nArea = area;
}

void RailLoaderImpl::SetPointsElement(int, float x, float y, float z) {
    // A chain never holds more points than the pool: past that the rail is
    // refused whole, without keeping what the file goes on to claim.
    const RailPointList::PointPool* pool = RailPointList::GetPointPool();
    // This is the pool's total size, not its free room. Without a pool the room is zero, so the
    // first point already marks the rail as refused.
    const size_t room = pool != nullptr ? static_cast<size_t>(pool->GetSize()) : 0;
    if (m_points.size() >= room) {
        m_bTooMany = true;
        return;
    }
    m_points.emplace_back(x, y, z);
}

// Builds the point list, then the prop that refers to it, and adds the prop to the world only when
// its model, position and heading are set. Each early return leaves no prop behind.
void RailLoaderImpl::End() {
    if (m_bTooMany) {
        std::fprintf(stderr, "placement rail \"%s\": more points than the point pool holds; the rail is left out\n",
                     m_name.c_str());
        return;
    }
    CBaseModelInfo* mi = CModelInfo::GetModelInfo(kRailModel);
    // Without the rail model's description, or the pools, there is nothing
    // to place.
    if (mi == nullptr || CPools::ms_pPropAnimPool == nullptr) return;
    RailPointList* list = RailPointList::Build(m_name.c_str(), m_points.data(), static_cast<int>(m_points.size()));
    if (list == nullptr) return;
    Trigger* placeholder = DATManager::ms_pTriggerPool != nullptr ? DATManager::ms_pTriggerPool->GetSlot(0) : nullptr;
    m_pProp = new CPropAnim(kRailModel, placeholder);
    if (m_pProp == nullptr) {
        // No prop refers to the list yet, so it has to be released here or its place would be
        // lost.
        delete list;
        return;
    }
    // Stored one above the pool index, so the first list is 1 and a placed rail never holds 0.
    // Whoever reads it must subtract one.
    m_pProp->m_nRailListIndex = static_cast<int16_t>(RailPointList::GetListPool()->GetIndexFromPool(list) + 1);
    // Needs at least one character after the prefix: "BLNC1" sets the flag, "BLNC" alone does not.
    m_pProp->SetPropFlag(12, m_name.size() > 4 && m_name.compare(0, 4, "BLNC") == 0);
    m_pProp->m_nIplIndex = static_cast<uint8_t>(m_nSlot);
    CIplStoreI::IncludeEntity(m_nSlot, m_pProp);
    m_pProp->m_nAreaCode = static_cast<uint8_t>(m_nArea);
    m_pProp->m_bHasObstacle = false;
    m_pProp->SetModelIndexNoCreate(kRailModel);
    if (mi->GetColModel() == nullptr) mi->SetColModel(CTempColModels::ms_colModelBBox, false);
    // The player meets a rail or beam through its probe, never its box: it
    // must stand in nobody's way.
    m_pProp->SetFlag(EF_USES_COLLISION, false);
    CVector centre;
    float heading = 0.0f;
    list->CalculateBoundingRadius(&centre, &heading);
    m_pProp->SetPosition(centre);
    m_pProp->SetHeading(heading);
    // Taken after the position and heading are set, so that the rectangle describes where the rail
    // really stands. A prop without a collision model counts towards slot 0.
    CColStore::GetBoundingBox(m_pProp->GetColModel() != nullptr ? m_pProp->GetColModel()->m_colSlot : 0) +=
        m_pProp->GetBoundRect();
    CWorld::Add(m_pProp);
}

namespace {

// A name of the file into a bounded buffer, whatever its length says.
template <size_t N>
void CopyPlacedName(char (&out)[N], const char* in, int length) {
    // A null name or a length of zero or less gives an empty string. A longer name is cut to leave
    // room for the terminator: 40 characters into a buffer of 24 keep the first 23.
    size_t n = in != nullptr && length > 0 ? static_cast<size_t>(length) : 0;
    if (n > N - 1) n = N - 1;
    if (n > 0) std::memcpy(out, in, n);
    out[n] = '\0';
}

}  // namespace

void PoiLoaderImpl::Begin(const char* name, int length, uint32_t value, uint32_t) {
    char text[32];
    CopyPlacedName(text, name, length);
    // If no list comes back, BeginPointsElement returns null and the points of this record are not
    // collected.
    m_points.m_pList = PointsOfInterest().NewPlacedList(m_nSlot, text, value);
}

void PoiPointsLoaderImpl::Begin(const char* gender, int genderLength, const char* name, int nameLength,
                                const char* pointType, int pointTypeLength, const char* pedType, int pedTypeLength,
                                uint32_t typeValue) {
    CopyPlacedName(m_gender, gender, genderLength);
    CopyPlacedName(m_name, name, nameLength);
    CopyPlacedName(m_type, pointType, pointTypeLength);
    CopyPlacedName(m_pedType, pedType, pedTypeLength);
    // Starts from a fresh point so that nothing of the previous one survives; position and angles
    // arrive afterwards through the setters.
    m_point = PlacedPOI();
    m_point.gender = m_gender;
    m_point.name = m_name;
    m_point.type = m_type;
    m_point.pedType = m_pedType;
    m_point.typeValue = typeValue;
}

// The last callback for a point: it adds the remaining numbers and passes the point to the list
// that PoiLoaderImpl::Begin obtained.
void PoiPointsLoaderImpl::End(const uint32_t (&values)[11], float value, uint32_t value12, uint32_t value13) {
    for (int i = 0; i < 11; ++i) m_point.values[i] = values[i];
    m_point.value = value;
    m_point.value12 = value12;
    m_point.value13 = value13;
    PointsOfInterest().AddPlacedPoint(m_pList, m_point);
}
