/*
 * Builds the contents of a placement file while a reader walks it. The file loader hands out a
 * section loader, which in turn hands out one loader for each kind of element, stamped with what
 * it needs of the slot and the pass. An object instance becomes an animated prop, a dummy or a
 * building. In a normal pass it joins the world and its slot; in a bounds pass it is built only to
 * be measured into the slot's bounds and is then deleted. Occlusion volumes borrow the area of the
 * objects read before them.
 */
#include "game/placement/detail/IplLoaderImpl.h"

#include <cmath>
#include <cstdio>

#include "base/Quaternion.h"
#include "game/core/Navigation.h"
#include "game/core/RenderVisibility.h"
#include "game/core/Pools.h"
#include "game/core/Collectibles.h"
#include "game/core/ScriptEvents.h"
#include "game/streaming/ClumpKindModelInfos.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/SimpleModelInfo.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/placement/PropFromTrigger.h"
#include "game/world/Building.h"
#include "game/collision/ColModel.h"
#include "game/world/ColStore.h"
#include "game/areas/DATManager.h"
#include "game/world/Dummy.h"
#include "game/placement/IplDef.h"
#include "game/placement/IplStore.h"
#include "game/core/ModelIndices.h"
#include "game/world/TempColModels.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/world/World.h"

namespace {

constexpr int kFlagLamp = 43;          // a building of a lamp model
constexpr int kFlagNoShadow = 33;      // from the model's 0x800 bit
constexpr uint32_t kModelBigBuilding = 0x10;
constexpr uint32_t kModelNoShadow = 0x800;
// View distance for models that are neither simple nor animated props, and for an entity whose
// model has no info.
constexpr float kOtherLodDistance = 50.0f;

// Changes the model info, not the entity, so later instances of the same model find a collision
// model already set.
void GiveBoxWhenNone(CBaseModelInfo* mi) {
    if (mi->GetColModel() == nullptr) mi->SetColModel(CTempColModels::ms_colModelBBox, false);
}

// The collision slot a model's collision belongs to grows by the entity.
void GrowColSlot(CEntity* e) {
    const CColModel* col = e->GetColModel();
    // A model without collision counts towards slot 0.
    CColStore::GetBoundingBox(col != nullptr ? col->m_colSlot : 0) += e->GetBoundRect();
}

// An animated prop placed as a plain object instance has no trigger of its own, so it borrows the
// one in pool slot 0. Null while the trigger pool does not exist.
Trigger* PlaceholderTrigger() {
    return DATManager::ms_pTriggerPool != nullptr ? DATManager::ms_pTriggerPool->GetSlot(0) : nullptr;
}

}  // namespace

// The file's rotation is the inverse of the one the entity needs, so both branches turn it round.
// A tilt in x or y above 0.005 needs a full matrix; anything flatter is reduced to a heading,
// which spares the entity a static matrix.
void RotateEntity(CEntity* entity, const float (&q)[4]) {
    if (std::fabs(q[0]) > 0.005f || std::fabs(q[1]) > 0.005f) {
        entity->AllocateStaticMatrix();
        entity->GetMatrix()->SetRotate(CQuaternion(-q[0], -q[1], -q[2], q[3]));
        return;
    }
    // Rounding in the file can push w just past 1, where acos would give NaN and spoil the
    // heading.
    const float w = std::fmin(std::fmax(q[3], -1.0f), 1.0f);
    const float half = std::acos(w);
    // The sign is opposite to that of z, matching the negated x, y and z above. For z = -0.7071
    // and w = 0.7071, half is 0.785 and the heading is +1.571, a quarter turn.
    entity->SetHeading(q[2] < 0.0f ? 2.0f * half : -2.0f * half, false);
}

void PlaceEntity(CEntity* entity, const IplFileFormat::ObjectInstanceFileObject& o) {
    RotateEntity(entity, o.rotation);
    entity->SetPosition(o.pos[0], o.pos[1], o.pos[2]);
}

// The ground rectangle within which the entity matters: the four corners of a square reaching its
// view distance each way, taken through the entity's own transform. The entity must therefore be
// placed and rotated first.
CRect GetLodRect(CEntity* entity) {
    const CBaseModelInfo* mi = CModelInfo::GetModelInfo(entity->m_nModelIndex);
    float d = kOtherLodDistance;
    if (mi != nullptr && mi->IsSimple()) {
        d = static_cast<const CSimpleModelInfo*>(mi)->GetLodDistance();
    } else if (mi != nullptr && mi->m_type == MODELINFO_PANIM) {
        d = static_cast<const CPAnimModelInfo*>(mi)->GetStartFadingDistance();
    }
    CRect rect;
    const float signs[4][2] = {{1, 1}, {-1, -1}, {-1, 1}, {1, -1}};
    for (const auto& s : signs) {
        // With d = 50, an unrotated entity at (100, 200) gives 50 to 150 by 150 to 250; turned by
        // 45 degrees it reaches about 70.7 to each side instead.
        const CVector p = entity->TransformIntoWorldSpace(CVector(s[0] * d, s[1] * d, d));
        rect.Add(p.x, p.y);
    }
    return rect;
}

void ObjectInstanceLoaderImpl::Create(IplFileFormat::ObjectInstanceFileObject* o) {
    // Cleared first, so that each early return below, and a bounds pass, leaves no pointer to an
    // earlier or deleted entity.
    m_pEntity = nullptr;
    // Before the pools exist nothing can be placed.
    if (CPools::ms_pBuildingPool == nullptr || CPools::ms_pDummyPool == nullptr || CPools::ms_pPropAnimPool == nullptr)
        return;
    CBaseModelInfo* mi = CModelInfo::GetModelInfo(o->modelIndex);
    // A model the level does not describe places nothing.
    if (mi == nullptr) return;
    m_nAreaCode = static_cast<int>(o->areaCode);
    const int model = o->modelIndex;
    // Animated props are left out here; their branch gives the box itself, once the prop is
    // placed.
    if (mi->GetColModel() == nullptr && mi->m_type != MODELINFO_PANIM) GiveBoxWhenNone(mi);
    const short collectible = Collectibles().CollectibleIndex(o->collectibleKey);
    CEntity* e = nullptr;
    if (mi->m_type == MODELINFO_PANIM) {
        Trigger* trigger = PlaceholderTrigger();
        // With a placeholder trigger present, its streaming flag decides whether animated props
        // are made at all. Without one, the prop is made with a null trigger.
        if (trigger != nullptr && (trigger->m_nFlags & Trigger::kFlagPropStreaming) == 0) return;
        auto* prop = new CPropAnim(model, trigger);
        if (prop == nullptr) return;
        prop->m_nAreaCode = static_cast<uint8_t>(m_nAreaCode);
        prop->SetModelIndexNoCreate(static_cast<unsigned>(model));
        PlaceEntity(prop, *o);
        prop->m_nHashID = o->collectibleKey;
        GiveBoxWhenNone(mi);
        // Must follow placing, since the bounding rectangle is added in world coordinates.
        GrowColSlot(prop);
        ScriptEvents().PropCreated(prop);
        prop->PostConstructor(model, trigger);
        if (CPAnimModelInfo::IsDoor(*mi))
            Navigation().DoorPathableChanged(prop, !prop->GetPropFlag(PropFlag::kLockedToPeds));
        e = prop;
    } else if (mi->m_objectDataIndex != -1 || collectible != -1) {
        // Reached by models with object data and by collectibles. An instance that is a
        // collectible is skipped once it has been collected or while it is not available; for
        // other instances the index is -1 and this test does not apply.
        if (collectible != -1 &&
            (Collectibles().CollectibleCollected(collectible) || !Collectibles().CollectibleAvailable(collectible)))
            return;
        auto* dummy = new CDummyObject();
        if (dummy == nullptr) return;
        dummy->SetModelIndexNoCreate(static_cast<unsigned>(model));
        PlaceEntity(dummy, *o);
        GiveBoxWhenNone(mi);
        GrowColSlot(dummy);
        dummy->m_nAreaCode = static_cast<uint8_t>(m_nAreaCode);
        dummy->m_nPlacementId = o->collectibleKey;
        e = dummy;
    } else {
        auto* building = new CBuilding();
        if (building == nullptr) return;
        building->SetModelIndexNoCreate(static_cast<unsigned>(model));
        if (IsMILight(static_cast<unsigned>(model))) building->SetFlag(kFlagLamp, true);
        building->m_nAreaCode = static_cast<uint8_t>(m_nAreaCode);
        if (mi->IsSimple()) {
            const auto* simple = static_cast<const CSimpleModelInfo*>(mi);
            if (simple->m_flags & kModelBigBuilding) building->SetupBigBuilding();
            if (simple->m_flags & kModelNoShadow) building->SetFlag(kFlagNoShadow, true);
            // A simple model whose largest view distance is under 2 units stays in the world but
            // is not drawn.
            if (simple->GetLargestLodDistance() < 2.0f) building->SetFlag(EF_VISIBLE, false);
        }
        GiveBoxWhenNone(mi);
        PlaceEntity(building, *o);
        building->InitCollision();
        e = building;
    }
    if (m_bBoundsPass) {
        const CRect r = GetLodRect(e);
        // An object whose view rectangle leaves the 900-unit world does not widen the slot's
        // bounds: at x = 880 with a distance of 50 the right edge is 930, so it is left out. Its
        // area is still recorded below, and the last object measured decides the slot's area.
        if (r.left >= -900.0f && r.right <= 900.0f && r.bottom >= -900.0f && r.top <= 900.0f) m_pDef->bounds += r;
        delete e;
        m_pDef->areaCode = m_nAreaCode;
        return;
    }
    // The slot number fits the byte, since only 100 slots can stream. It is set before the world
    // and the store see the entity.
    e->m_nIplIndex = static_cast<uint8_t>(m_nSlot);
    CWorld::Add(e);
    CIplStoreI::IncludeEntity(m_nSlot, e);
    m_pEntity = e;
}

void ObjectInstanceLoaderImpl::CreateSpec(IplFileFormat::SpecObjectInstanceFileObject* o) {
    // The script side decides by the persistent id and key whether this instance exists; if so, it
    // is built like an ordinary one.
    if (ScriptEvents().ShouldCreatePersistent(o->persistentId, o->persistentKey)) Create(o);
}

void ProjectileInstanceLoaderImpl::Create(IplFileFormat::ProjectileInstanceFileObject* o) {
    if (m_bBoundsPass) return;
    constexpr float kDegrees = 3.1415927f / 180.0f;
    // The file holds degrees with the z angle first and a quarter turn ahead: angles (90, 0, 180)
    // become the rotation (0, 3.1416, 0) in radians.
    const CVector rotation(o->angles[1] * kDegrees, o->angles[2] * kDegrees, (o->angles[0] - 90.0f) * kDegrees);
    CEntity* projectile =
        CProjectileInfo::AddProjectileFromIpl(o->modelIndex, CVector(o->pos[0], o->pos[1], o->pos[2]), rotation);
    if (projectile == nullptr) return;
    projectile->m_nAreaCode = static_cast<uint8_t>(static_cast<int>(o->areaCode));
    projectile->m_nIplIndex = static_cast<uint8_t>(m_nSlot);
    CIplStoreI::IncludeEntity(m_nSlot, projectile);
}

// Keeps the position until End, which needs it together with the size, so this must be called
// first for each volume.
void OcclusionVolumeLoaderImpl::SetPosn(float x, float y, float z) {
    m_pos[0] = x;
    m_pos[1] = y;
    m_pos[2] = z;
}

// Every load hands its volumes on (a slot measured from the stored bounds
// has no bounds pass); the occluders keep each volume once.
void OcclusionVolumeLoaderImpl::End(float width, float length, float height, float rotation) {
    // The height is raised by half because the occluder is given its middle: z = 10 with height 4
    // is passed on as 12.
    RenderVisibility().AddOccluder(CVector(m_pos[0], m_pos[1], m_pos[2] + height * 0.5f), width, length, height, rotation,
                           m_nAreaCode);
}

void PropLoaderImpl::Begin(const char* name, int length) {
    char text[256] = {};
    // The name need not be terminated within length. The copy stops at length, at a zero byte or
    // at 255 characters, and the zeroed buffer ends the text in each case.
    for (int i = 0; i < length && i < 255 && name != nullptr && name[i] != '\0'; ++i) text[i] = name[i];
    Trigger* trigger = g_TriggerManager.GetTrigger(text);
    if (trigger == nullptr || (trigger->m_nFlags & Trigger::kFlagPropStreaming) == 0) return;
    // Whether the prop is a door transition is read from the trigger's name, and -1 keeps the
    // model the trigger gives.
    CPropAnim* prop = CreatePropFromTrigger(trigger, Trigger::IsDoorTransition(text), -1, true);
    if (prop == nullptr) return;
    prop->m_nIplIndex = static_cast<uint8_t>(m_nSlot);
    CIplStoreI::IncludeEntity(m_nSlot, prop);
}

IplLoaderImpl::IplLoaderImpl(int slot, IplDef* def, bool boundsPass, bool untimed)
    : IplLoader(def), m_pDef(def), m_nSlot(slot), m_bBoundsPass(boundsPass) {
    m_bUntimed = untimed;
    // The definition may be null, and then no file name is set.
    if (def != nullptr) SetFileName(def->name);
}

void IplLoaderImpl::Begin() { PerimeterLoaderImpl::BeginFile(); }

IplFileFormat::SectionLoader* IplLoaderImpl::BeginSectionsElement(int) {
    // One section loader serves every section, so its state is copied in on each call. The pointer
    // returned is to a member: it stays owned by this loader and must not outlive it.
    m_sections.m_pDef = m_pDef;
    m_sections.m_nSlot = m_nSlot;
    m_sections.m_bBoundsPass = m_bBoundsPass;
    m_sections.m_bUntimed = m_bUntimed;
    return &m_sections;
}

using Section = IplLoaderImpl::SectionLoaderImpl;

IplFileFormat::ObjectInstanceLoader* Section::BeginObjectInstancesElement(int) {
    // Handed out in both passes, because the object instances are what a bounds pass measures; the
    // flag tells Create which ending to take.
    m_objects.m_pDef = m_pDef;
    m_objects.m_bBoundsPass = m_bBoundsPass;
    m_objects.m_nSlot = m_nSlot;
    return &m_objects;
}

IplFileFormat::ProjectileInstanceLoader* Section::BeginProjectileInstancesElement(int) {
    // Also handed out in both passes, but Create returns at once when the flag is set.
    m_projectiles.m_bBoundsPass = m_bBoundsPass;
    m_projectiles.m_nSlot = m_nSlot;
    return &m_projectiles;
}

IplFileFormat::OcclusionVolumeLoader* Section::BeginOcclusionVolumesElement(int) {
    m_occlusion.m_bBoundsPass = m_bBoundsPass;
    // The area is copied now from the last object instance whose model was known, so objects must
    // be read before the volumes that share their area.
    m_occlusion.m_nAreaCode = m_objects.m_nAreaCode;
    return &m_occlusion;
}

// World data made in a bounds pass would belong to a slot that is not
// loaded, and nothing would ever remove it: a bounds pass makes none.
IplFileFormat::PerimeterLoader* Section::BeginPerimetersElement(int) {
    // A signed byte holds up to 127, enough for the 100 slots that can stream.
    m_perimeters.m_nSlot = static_cast<int8_t>(m_nSlot);
    return m_bBoundsPass ? nullptr : &m_perimeters;
}

IplFileFormat::TriggerLoader* Section::BeginTriggersElement(int) {
    m_triggers.m_nSlot = static_cast<int8_t>(m_nSlot);
    return m_bBoundsPass ? nullptr : &m_triggers;
}

IplFileFormat::PointLoader* Section::BeginPointsElement(int) {
    m_points.m_nSlot = static_cast<int8_t>(m_nSlot);
    return m_bBoundsPass ? nullptr : &m_points;
}

IplFileFormat::PathLoader* Section::BeginPathsElement(int) {
    m_paths.m_nSlot = static_cast<int8_t>(m_nSlot);
    return m_bBoundsPass ? nullptr : &m_paths;
}

IplFileFormat::PropLoader* Section::BeginPropsElement(int) {
    m_props.m_nSlot = m_nSlot;
    return &m_props;
}

IplFileFormat::PoiLoader* Section::BeginPoisElement(int) {
    m_pois.m_nSlot = static_cast<int8_t>(m_nSlot);
    return m_bBoundsPass ? nullptr : &m_pois;
}

IplFileFormat::RailLoader* Section::BeginRailsElement(int) {
    // The slot is stamped on what this loader makes, as with the other world data, so it has to be
    // set before the loader is handed out.
    m_rails.m_nSlot = static_cast<int8_t>(m_nSlot);
    return m_bBoundsPass ? nullptr : &m_rails;
}
