/*
 * Gives everything placed in the world its shared behaviour: holding a model, being filed in the
 * sector grid, answering bounds and touch questions, and checking pointers. The collision model
 * feeds much of this, its box giving the rectangle that picks sectors and its sphere serving the
 * distance tests. Add remembers the filed sectors as one range and Remove clears exactly that
 * range, so the sector lists follow a move only when the entity is removed and added again.
 */
#include "game/world/Entity.h"
#include "game/world/ExtraArea.h"

#include <algorithm>
#include <cmath>

#include "base/Hash.h"
#include "base/Maths.h"
#include "engine/actiontree/ClassId.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "game/tuning/ObjectButes.h"
#include "game/core/Navigation.h"
#include "game/core/GameState.h"
#include "game/core/Pools.h"
#include "game/core/GameTime.h"
#include "game/peds/Ped.h"
#include "game/streaming/ModelInfo.h"
#include "game/vehicles/Vehicle.h"
#include "game/peds/Accessory.h"
#include "game/world/Building.h"
#include "game/collision/ColModel.h"
#include "game/world/ColStore.h"
#include "game/world/Dummy.h"
#include "game/world/References.h"
#include "game/world/TempColModels.h"
#include "game/world/Treadable.h"
#include "game/world/World.h"

CEntity::CEntity() {
    SetStatus(4);
    // Puts the CheckInterval turns of different entities on different frames.
    m_nRandomSeed = static_cast<uint16_t>(base::Random() & 0xFFFF);
}

CEntity::~CEntity() {
    if (m_nModelIndex >= 0) {
        CColModel* col = GetColModel();
        // Another entity may own the model by now, so the link is cleared only if it still names
        // this one.
        if (col != nullptr && col->m_pOwner == this) col->SetEntity(nullptr);
    }
    DeleteQvlObject();
    ResolveReferences();
}

short CEntity::GetCEntity() {
    // The number is drawn on the first call, so it depends on the order of calls and holds for
    // this run only.
    static const short id = g_FakeRTTI_ID++;
    return id;
}

CColModel* CEntity::GetColModel() const {
    return CModelInfo::GetColModel(this);
}

void CEntity::SetModelIndex(unsigned int index, bool b) {
    // The old render object goes while the index still names its model. An index whose low 16 bits
    // are all set becomes -1 below and leaves the entity without a model.
    if (m_nModelIndex != -1) DeleteQvlObject();
    m_nModelIndex = static_cast<int16_t>(index);
    if (m_nModelIndex == -1) {
        m_flags.Set(EF_HAS_PRE_RENDER, false);
        return;
    }
    m_flags.Set(EF_HAS_PRE_RENDER, HasPreRenderEffects());
    CreateQvlObject(true, b);
}

// Leaves the render object alone, for callers that attach one themselves, as CDummyObject does.
void CEntity::SetModelIndexNoCreate(unsigned int index) {
    m_nModelIndex = static_cast<int16_t>(index);
    m_flags.Set(EF_HAS_PRE_RENDER, HasPreRenderEffects());
}

void CEntity::InitCollision() {
    CBaseModelInfo* info = CModelInfo::GetModelInfo(m_nModelIndex);
    if (info == nullptr || info->GetColModel() == nullptr) {
        m_flags.Set(EF_USES_COLLISION, false);
        return;
    }
    m_flags.Set(EF_BBOX_COLMODEL, false);
    CColModel* col = GetColModel();
    // An entity that has only the shared bounding-box model is flagged, and GetUsesCollision then
    // answers false even with EF_USES_COLLISION set.
    if (col == &CTempColModels::ms_colModelBBox) {
        m_flags.Set(EF_BBOX_COLMODEL, true);
    } else if (!col->HasCollisionData()) {
        m_flags.Set(EF_USES_COLLISION, false);
    }
    // The slot's box takes in this entity's rectangle, so the entity must already stand in its
    // place when this runs.
    if (col->m_colSlot != 0) CColStore::GetBoundingBox(col->m_colSlot) += GetBoundRect();
    static const uint32_t kDuvet = HashUCstring("DRM_BedDuvet01");
    if (info->m_type == MODELINFO_SIMPLE && info->m_nameHash == kDuvet)
        static_cast<CSimpleModelInfo*>(info)->SetNoCamCol(1);
    col->SetEntity(this);
}

void CEntity::SetupBigBuilding() {
    m_flags.Set(EF_BIG_BUILDING, true);
    m_flags.Set(EF_BIG_BUILDING_SET, true);
    m_flags.Set(EF_USES_COLLISION, false);
    const CSimpleModelInfo* info = CModelInfo::GetSimpleModelInfo(m_nModelIndex);
    if (info != nullptr && info->m_lodDistance <= 2000.0f) m_flags.Set(EF_BIG_BUILDING_NEAR, true);
}

// The key is made on first use and then kept, so Remove looks for the same key that Add filed.
uint32_t CEntity::GetPtrNodeKey() {
    if (m_nPtrNodeKey == kKeyUnset) m_nPtrNodeKey = CPtrNode::KeyOf(this);
    return m_nPtrNodeKey;
}

void CEntity::Add() {
    const int list = CWorld::GetListIndex(GetType());
    if (list < 0 || CWorld::ms_aSectors == nullptr) return;
    int x0, y0, x1, y1;
    CWorld::GetSectorRange(GetBoundRect(), x0, y0, x1, y1);
    // An inverted range covers no sector: nothing is filed and the earlier record stays as it was.
    if (x0 > x1 || y0 > y1) return;
    const uint32_t key = GetPtrNodeKey();
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // A full node pool skips this membership.
            if (CPtrNode* node = CPtrNode::CreateFromKey(key)) node->Add(CWorld::GetSector(x, y)->m_lists[list]);
        }
    }
    // Filed twice without a removal: the record covers both.
    if (m_nFiledX0 <= m_nFiledX1) {
        // Filed over columns 3 to 4 and then 6 to 7, the record becomes 3 to 7. Remove then also
        // visits column 5, where neither filing put a node.
        x0 = std::min<int>(x0, m_nFiledX0);
        y0 = std::min<int>(y0, m_nFiledY0);
        x1 = std::max<int>(x1, m_nFiledX1);
        y1 = std::max<int>(y1, m_nFiledY1);
    }
    // The record is kept in signed bytes, so a sector index may not exceed 127.
    m_nFiledX0 = static_cast<int8_t>(x0);
    m_nFiledY0 = static_cast<int8_t>(y0);
    m_nFiledX1 = static_cast<int8_t>(x1);
    m_nFiledY1 = static_cast<int8_t>(y1);
}

void CEntity::Remove() {
    // A prop leaves the world with its own collision model switched back on.
    if (GetUseSecondaryColModel()) SetUseSecondaryColModel(false);
    // Fetched after the switch above, so this is the entity's own model and not the secondary one.
    if (CColModel* col = GetColModel()) {
        if (col->IsWalkable()) Navigation().RemoveWalkableMesh(col);
        col->SetEntity(nullptr);
    }
    const int list = CWorld::GetListIndex(GetType());
    if (list >= 0 && CWorld::ms_aSectors != nullptr) {
        const uint32_t key = GetPtrNodeKey();
        // Goes by the recorded range and not by the current bounds, so an entity that has moved
        // since Add still leaves the sectors it was filed in.
        for (int y = m_nFiledY0; y <= m_nFiledY1; ++y) {
            for (int x = m_nFiledX0; x <= m_nFiledX1; ++x) CWorld::GetSector(x, y)->m_lists[list].RemoveKey(key);
        }
    }
    // An inverted range means not filed: the loops above then run no passes, and Add does not
    // merge with it.
    m_nFiledX0 = m_nFiledY0 = 1;
    m_nFiledX1 = m_nFiledY1 = 0;
}

bool CEntity::GetUsesCollision() const {
    if (!m_flags.Get(EF_USES_COLLISION)) return false;
    if (!m_flags.Get(EF_COLLISION_PROCESSING) && !m_flags.Get(EF_COLLIDES_ANYWAY)) return false;
    if (m_flags.Get(EF_BBOX_COLMODEL)) return false;
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(m_nModelIndex);
    // Without model info there is no chapter mask to ask, so the flags alone decide.
    if (info == nullptr) return true;
    // The mask has a bit for each of the first eight chapters only.
    const int chapter = GameTime().CurrentChapter();
    // A mask of 0x05 gives true in chapters 0 and 2 and false in chapter 1. The range check also
    // keeps the shift count valid.
    return chapter >= 0 && chapter < 8 && ((info->m_chapterMask >> chapter) & 1u) != 0;
}

CRect CEntity::GetBoundRect() {
    CRect rect;
    const CColModel* col = GetColModel();
    if (col == nullptr) {
        // Without a collision model the rectangle is the single point of the position, which can
        // still be filed in a sector.
        rect.Add(GetPosition().x, GetPosition().y);
        return rect;
    }
    // Position and heading only: pitch and roll do not widen the rectangle.
    const CSimpleTransform t = m_matrix != nullptr ? CSimpleTransform(*m_matrix) : m_transform;
    const CBox& box = col->m_boundingBox;
    // All four corners are needed, because after turning any of them may be the outermost. Their z
    // is not used.
    const CVector corners[4] = {{box.m_min.x, box.m_min.y, 0.0f},
                                {box.m_max.x, box.m_max.y, 0.0f},
                                {box.m_max.x, box.m_min.y, 0.0f},
                                {box.m_min.x, box.m_max.y, 0.0f}};
    // The heading's sine and cosine once for the four corners.
    const float s = t.m_heading == 0.0f ? 0.0f : std::sin(t.m_heading);
    const float c = t.m_heading == 0.0f ? 1.0f : std::cos(t.m_heading);
    for (const CVector& k : corners) {
        // With a heading of 90 degrees s is 1 and c is 0, so the corner (2, 1) lands at (-1, 2)
        // from the position.
        rect.Add(t.m_translate.x + (c * k.x - s * k.y), t.m_translate.y + (s * k.x + c * k.y));
    }
    return rect;
}

void CEntity::GetBoundCentre(CVector& out) const {
    const CColModel* col = GetColModel();
    out = TransformIntoWorldSpace(col != nullptr ? col->m_boundingSphere.m_center : CVector());
}

CVector CEntity::GetBoundCentre() const {
    CVector out;
    GetBoundCentre(out);
    return out;
}

float CEntity::GetBoundRadius() const {
    const CColModel* col = GetColModel();
    return col != nullptr ? col->m_boundingSphere.GetRadius() : 0.0f;
}

float CEntity::GetDistanceFromCentreOfMassToBaseOfModel() const {
    const CColModel* col = GetColModel();
    // Measured from the model's origin: a box reaching down to z = -1 gives 1.
    return col != nullptr ? -col->m_boundingBox.m_min.z : 0.0f;
}

CVector CEntity::GetClosestPoint(const CVector& p) const {
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(m_nModelIndex);
    if (info == nullptr || info->GetColModel() == nullptr) return GetPosition();
    // This is the model info's own box, which need not belong to the model GetColModel picks for
    // this entity.
    const CBox& box = info->GetColModel()->m_boundingBox;
    CMatrix m;
    GetTransform(&m);
    // In the model's space the box lies along the axes, so clamping each coordinate gives the
    // nearest point. With x limits of -1 and 1, a local point (3, 0.5, 0) becomes (1, 0.5, 0) if y
    // and z are within theirs; a point inside the box stays where it is.
    CVector local = Multiply4x3(Invert(m), p);
    local.x = std::clamp(local.x, box.m_min.x, box.m_max.x);
    local.y = std::clamp(local.y, box.m_min.y, box.m_max.y);
    local.z = std::clamp(local.z, box.m_min.z, box.m_max.z);
    return Multiply4x3(m, local);
}

bool CEntity::GetIsTouching(const CVector& p, float r) const {
    const float reach = r + GetBoundRadius();
    // Squared lengths spare a square root. Spheres that just meet do not count as touching.
    return (GetBoundCentre() - p).MagnitudeSqr() < reach * reach;
}

bool CEntity::GetIsTouchingMoving(const CVector& p, float r) const {
    const CColModel* col = GetColModel();
    CMatrix m;
    GetTransform(&m);
    const CVector centre = Multiply4x3(m, col != nullptr ? col->m_boundingSphere.m_center : CVector());
    float reach = r + GetBoundRadius();
    if (GetFlag(EF_PHYSICAL) && IsPhysical()) {
        const CVector v = GetMoveSpeed();
        // The sum of the absolute components is never less than the speed's length, so the reach
        // errs on the wide side: a speed of (0.3, -0.4, 0) adds 0.7, though its length is 0.5.
        reach += std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z);
    }
    return (centre - p).MagnitudeSqr() < reach * reach;
}

bool CEntity::GetIsTouching(const Vector3& p, float r, float* dist) const {
    const CVector centre = GetBoundCentre();
    const float d = (centre - CVector(p.x, p.y, p.z)).Magnitude();
    // The distance runs to the bound centre, not to the surface, and is written whether or not the
    // two touch.
    if (dist != nullptr) *dist = d;
    return d < r + GetBoundRadius();
}

// True on roughly one frame in n when n is a power of two: for n = 8 when v is 8, 16, 24 and so
// on. Other values act as the next power of two, so 5 behaves as 8. Above 32768 it is never true,
// as v has no higher bit.
bool CEntity::CheckInterval(int n) const {
    if (n <= 1) return true;
    // v runs from 1 to 65535 and skips 65536, so the gap across the wrap is longer: 15 frames for
    // n = 8.
    const uint32_t v = ((CTimer::m_FrameCounter + m_nRandomSeed) % 65535u) + 1u;
    // The lowest set bit of v (v is never 0).
    const uint32_t lowest = v & (~v + 1u);
    return lowest >= static_cast<uint32_t>(n);
}

uint32_t CEntity::GetClassHashName() const {
    // An object answers from its object data (CObject overrides this).
    if (GetType() != ENTITY_TYPE_PROPANIM) return 0;
    const CPAnimModelInfo* mi = CModelInfo::GetPAnimModelInfo(m_nModelIndex);
    const PropButes* butes = mi != nullptr ? mi->GetPropButes() : nullptr;
    return butes != nullptr ? butes->m_nClassName.GetValue() : 0;
}

bool CEntity::IsInCurrentArea() const {
    // The code is read as a signed byte, so 255 compares as -1. Area 1 counts as present whatever
    // the current area is.
    const int area = static_cast<int8_t>(m_nAreaCode);
    return area == CGameState::currArea || area == 1 || (CExtraArea::ms_bEnabled && area == CExtraArea::ms_Area);
}

bool CEntity::IsDamageable() const { return IsBreakableLight(); }

bool CEntity::HasObstacle() const {
    if (GetType() == ENTITY_TYPE_DUMMY) return false;
    const CSimpleModelInfo* info = CModelInfo::GetSimpleModelInfo(m_nModelIndex);
    return info != nullptr && (info->m_flags & CSimpleModelInfo::FLAG_PED_AVOID) != 0;
}

namespace {
template <typename T, typename U>
bool InPool(const CPool<T, U>* pool, const CEntity* e) {
    if (pool == nullptr) return false;
    // An index shows only that the address fits the pool; the slot must also be in use, or the
    // entity there is already gone.
    const int slot = pool->GetIndexFromPool(static_cast<const T*>(e));
    return slot >= 0 && !pool->GetIsFree(slot);
}
}  // namespace

bool CEntity::IsEntityPointerValid(CEntity* e) {
    if (e == nullptr) return false;
    // Compared by address before anything is read through the pointer. The type read next picks
    // the pool, so any other pointer must lead to readable memory.
    if (e == RefPtrIgnore::s_pIgnoreSelfReference) return true;
    switch (e->GetType()) {
    case ENTITY_TYPE_BUILDING:
        // Treadables carry the building type too, so either pool may hold the entity.
        return InPool(CPools::ms_pBuildingPool, e) || InPool(CPools::ms_pTreadablePool, e);
    case ENTITY_TYPE_VEHICLE: return InPool(CPools::ms_pVehiclePool, e);
    case ENTITY_TYPE_PED: return InPool(CPools::ms_pPedPool, e);
    case ENTITY_TYPE_OBJECT: {
        if (CPools::ms_pObjectPool == nullptr) return false;
        const int i = CPools::ms_pObjectPool->GetJustIndex_NoFreeAssertDerived(e);
        // Only the address is compared, as the index above is found: an
        // object's entity part starts it.
        return i >= 0 && i < CPools::ms_pObjectPool->GetNumSlotsDerived() &&
               CPools::ms_pObjectPool->GetSlotDerived(i, true) == static_cast<const void*>(e);
    }
    case ENTITY_TYPE_DUMMY: return InPool(CPools::ms_pDummyPool, e);
    case ENTITY_TYPE_PROPANIM: {
        // Its slot as the pool set files it (this folder knows props only by
        // name).
        if (CPools::ms_pPropAnimPool == nullptr) return false;
        // Starts at -1 so that a lookup that leaves it untouched fails the test below.
        int type = POOL_TYPE_NONE, slot = -1;
        CPools::GetIndexFromPool(e, &type, &slot);
        return slot >= 0 && !CPools::ms_pPropAnimPool->GetIsFree(slot);
    }
    case ENTITY_TYPE_ACCESSORY: return InPool(CPools::ms_pAccessoryPool, e);
    default: return false;
    }
}

// The conversion to the base needs the full definition of CPed; code that has only its declaration
// can call this instead.
CEntity* GetPedAsEntity(CPed* ped) { return ped; }
const CEntity* GetPedAsEntity(const CPed* ped) { return ped; }

// Quarters of a turn from the heading: 0 ahead, 1 left, 2 behind, 3 right. The added eighth of a
// turn centres each quarter on its direction. With heading 0, the offset (-1, 0) gives 90 + 45 =
// 135 degrees, and 135 / 90 cuts to 1.
int CEntity::GetLocalDirection(const CVector2D& offset) const {
    float a = std::atan2(-offset.x, offset.y) - GetHeading() + CMaths::PI / 4.0f;
    a = std::fmod(a, CMaths::TWO_PI);
    if (a < 0.0f) a += CMaths::TWO_PI;
    // A tiny negative angle plus a full turn can round to the full turn itself, and a NaN fails
    // both comparisons; either becomes 0.
    if (!(a >= 0.0f && a < CMaths::TWO_PI)) a = 0.0f;
    return static_cast<int>(a / CMaths::HALF_PI) & 3;
}

CPed* GetEntityAsPed(CEntity* e) {
    return e != nullptr && e->GetType() == ENTITY_TYPE_PED ? static_cast<CPed*>(e) : nullptr;
}
CVehicle* GetEntityAsVehicle(CEntity* e) {
    return e != nullptr && e->GetType() == ENTITY_TYPE_VEHICLE ? static_cast<CVehicle*>(e) : nullptr;
}
// Null and entities of another type come back as null from GetEntityAsVehicle, so one null test
// covers both.
CVehicle* GetEntityAsBike(CEntity* e) {
    CVehicle* v = GetEntityAsVehicle(e);
    return v != nullptr && v->m_vehicleType == 1 ? v : nullptr;
}
// Splits the contact into position and normal, both null when there is no contact. The pointers
// reach into the caller's CColPoint, which must outlive the call.
bool CEntity::ReactToHit(float damage, float force, CPed* attacker, int weapon, CColPoint* point, int piece,
                         float angle, CollisionType type, float reactionA, float reactionB) {
    return PlayHitReaction(damage, force, attacker, weapon, point != nullptr ? &point->m_point : nullptr,
                           point != nullptr ? &point->m_normal : nullptr, nullptr, false, nullptr, false, reactionA,
                           reactionB, false, false, false, piece, angle, type);
}
