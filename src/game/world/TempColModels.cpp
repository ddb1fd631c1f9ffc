/*
 * Fills a fixed set of collision models with constant spheres and boxes, and reshapes one of them
 * to a ped's limbs on request. Initialise writes the volumes into file-level arrays and hangs each
 * array on a model through a CColData, so the models point at this storage and allocate none.
 * SetupSpecificPedCollision picks six joints and radii for a ped, reads the joint positions and
 * hands them to BuildSpecificPedCollision, which turns them into the ped's frame and overwrites
 * the one shared specific model. That model therefore holds the limbs of the last ped built, until
 * the next build or the next Initialise.
 */
#include "game/world/TempColModels.h"

#include <cmath>
#include <new>

#include "base/Trace.h"
#include "base/Matrix.h"
#include "engine/actiontree/ActionTreeName.h"
#include "game/anim/AnimRenObj.h"
#include "game/peds/Ped.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/PedButes.h"

namespace {

// Storage that is never destroyed: the built-in models and their volumes
// outlive every static object, and their static arrays must never reach the
// memory manager's free.
template <typename T>
T& Immortal() {
    alignas(T) static unsigned char storage[sizeof(T)];
    // Built by the first call, so the references bound during static initialisation find a
    // finished object whatever the order. Placement new into a plain byte array registers no
    // destructor.
    static T* object = new (storage) T();
    return *object;
}

// The tag exists to make the pair type differ: Model<1>() and Model<2>() get separate storage,
// while repeated calls with one tag return the same object. Two models given the same tag would
// overwrite each other.
template <int kTag>
CColModel& Model() {
    return Immortal<std::pair<CColModel, std::integral_constant<int, kTag>>>().first;
}

// Works as Model does. By convention a model and its data share a tag, so the specific model is
// Model<6> with Data<6>; a new model needs a fresh number in both.
template <int kTag>
CColData& Data() {
    return Immortal<std::pair<CColData, std::integral_constant<int, kTag>>>().first;
}

constexpr uint8_t kPed = ColPoint_SurfaceTypeEnum::SURFACE_PED;
constexpr uint8_t kPanel = ColPoint_SurfaceTypeEnum::SURFACE_CAR_PANEL;

// The models' data points straight into these arrays, so a write here changes the live model at
// once.
CColSphere gPed1Spheres[3], gFullbodySpheres[2], gCombatSpheres[4], gCrouchSpheres[2], gCrawlSpheres[1],
    gSpecificSpheres[CTempColModels::kSpecificSpheres], gGroundHitSpheres[4], gPropSpheres[1];
CColLine gCombatLines[2];
CColBox gSecondaryBoxes[6][2];

// Leaves m_pColData alone: the caller must follow with Spheres or Boxes, or set the pointer itself
// as the placeholder box does.
void Bounds(CColModel& m, const CVector& centre, float radius, const CVector& min, const CVector& max) {
    m.m_boundingSphere.Set(radius, centre);
    m.m_boundingBox.Set(min, max);
    m.m_colSlot = 0;
    m.m_linkId = 0;
    m.m_hasVolumes = 0;
}

// Stores the pointer without copying, so the array must outlive the model. The count is narrowed
// to int8_t and must stay at 127 or below; the largest here is 6.
void Spheres(CColModel& m, CColData& d, CColSphere* spheres, int count) {
    d.m_pSpheres = spheres;
    d.m_numSpheres = static_cast<int8_t>(count);
    m.m_pColData = &d;
}

void Boxes(CColModel& m, CColData& d, CColBox* boxes, int count) {
    d.m_pBoxes = boxes;
    d.m_numBoxes = static_cast<int8_t>(count);
    m.m_pColData = &d;
}

const CVector kPedMin(-0.35f, -0.35f, 0.0f);

}  // namespace

// Initialise assigns these same numbers again, so a value changed before it runs is lost, and a
// new default has to be entered in both places.
float CTempColModels::ms_PedSphereRadius = 0.35f;
float CTempColModels::ms_PlayerCombatSphereRadius = 0.54f;
float CTempColModels::ms_PlayerSwimmingSphereRadius = 0.95f;
float CTempColModels::ms_PedCenterSphereZ = 0.95f;
float CTempColModels::ms_PedTopSphereZ = 1.55f;

CColModel& CTempColModels::ms_colModelBBox = Model<0>();
CColModel& CTempColModels::ms_colModelPed1 = Model<1>();
CColModel& CTempColModels::ms_colModelPed1_fullbody = Model<2>();
CColModel& CTempColModels::ms_colModelPed1_PlayerCombatAndSwimming = Model<3>();
CColModel& CTempColModels::ms_colModelPed1_crouching = Model<4>();
CColModel& CTempColModels::ms_colModelPed1_crawling = Model<5>();
CColModel& CTempColModels::ms_colModelPed1_specific = Model<6>();
CColModel& CTempColModels::ms_colModelPedGroundHit = Model<7>();
CColModel& CTempColModels::ms_colModelProp = Model<8>();
CColModel& CTempColModels::ms_colModelSecondaryProp0 = Model<9>();
CColModel& CTempColModels::ms_colModelSecondaryProp1 = Model<10>();
CColModel& CTempColModels::ms_colModelSecondaryProp2 = Model<11>();
CColModel& CTempColModels::ms_colModelSecondaryProp3 = Model<12>();
CColModel& CTempColModels::ms_colModelSecondaryProp4 = Model<13>();
CColModel& CTempColModels::ms_colModelSecondaryProp5 = Model<14>();

// Can be run again: it allocates nothing and rewrites the same storage, which also puts the
// tunable radii and heights back and discards the last specific ped build.
void CTempColModels::Initialise() {
    MARROWFEN_TRACE("CTempColModels::Initialise");
    ms_PedSphereRadius = 0.35f;
    ms_PlayerCombatSphereRadius = 0.54f;
    ms_PlayerSwimmingSphereRadius = 0.95f;
    ms_PedCenterSphereZ = 0.95f;
    ms_PedTopSphereZ = 1.55f;
    const float r = ms_PedSphereRadius;
    // With radius 0.35 the three spheres cover z 0 to 0.7, 0.6 to 1.3 and 1.2 to 1.9: each
    // overlaps the next by 0.1, and the stack fills the standing box from the ground to 1.9.
    const CVector feet(0.0f, 0.0f, r), centre(0.0f, 0.0f, ms_PedCenterSphereZ), top(0.0f, 0.0f, ms_PedTopSphereZ);

    Bounds(ms_colModelBBox, {0, 0, 0}, 10.0f, {-10, -10, -10}, {10, 10, 10});
    // Bounds does not touch this pointer, so it is cleared here: the model has an extent but no
    // volumes.
    ms_colModelBBox.m_pColData = nullptr;

    Bounds(ms_colModelPed1, {0, 0, 1}, 1.0f, kPedMin, {0.35f, 0.35f, 1.9f});
    gPed1Spheres[0].Set(r, feet, kPed, 0);
    gPed1Spheres[1].Set(r, centre, kPed, 0);
    gPed1Spheres[2].Set(r, top, kPed, 0);
    Spheres(ms_colModelPed1, Data<1>(), gPed1Spheres, 3);

    // Same bounds as the standing ped but without the feet sphere, so the lowest volume starts at
    // z 0.6.
    Bounds(ms_colModelPed1_fullbody, {0, 0, 1}, 1.0f, kPedMin, {0.35f, 0.35f, 1.9f});
    gFullbodySpheres[0].Set(r, centre, kPed, 0);
    gFullbodySpheres[1].Set(r, top, kPed, 0);
    Spheres(ms_colModelPed1_fullbody, Data<2>(), gFullbodySpheres, 2);

    CColModel& combat = ms_colModelPed1_PlayerCombatAndSwimming;
    Bounds(combat, {0, 0, 1}, 1.0f, kPedMin, {0.35f, 0.35f, 1.9f});
    gCombatSpheres[0].Set(r, feet, kPed, 0);
    gCombatSpheres[1].Set(r, centre, kPed, 0);
    gCombatSpheres[2].Set(r, top, kPed, 0);
    // Added on top of the three body spheres; with radius 0.54 around z 1.1 it covers z 0.56 to
    // 1.64.
    gCombatSpheres[3].Set(ms_PlayerCombatSphereRadius, {0.0f, 0.0f, 1.1f}, kPed, 0);
    Spheres(combat, Data<3>(), gCombatSpheres, 4);
    // Two lines are carried but the count stays 0: no test sees them.
    gCombatLines[0].Set(centre, {-0.707f, 0.707f, 0.95f});
    gCombatLines[1].Set(centre, {0.707f, 0.707f, 0.95f});
    Data<3>().m_pLines = gCombatLines;
    Data<3>().m_numLines = 0;

    Bounds(ms_colModelPed1_crouching, {0, 0, 1}, 1.0f, kPedMin, {0.35f, 0.35f, 1.25f});
    gCrouchSpheres[0].Set(r, feet, kPed, 0);
    // Lowered from 0.95 so that its top, 0.9 + 0.35, meets the crouching box's 1.25.
    gCrouchSpheres[1].Set(r, {0.0f, 0.0f, 0.9f}, kPed, 0);
    Spheres(ms_colModelPed1_crouching, Data<4>(), gCrouchSpheres, 2);

    Bounds(ms_colModelPed1_crawling, {0, 0, 1}, 1.0f, kPedMin, {0.35f, 0.35f, 0.35f});
    gCrawlSpheres[0].Set(r, feet, kPed, 0);
    Spheres(ms_colModelPed1_crawling, Data<5>(), gCrawlSpheres, 1);

    Bounds(ms_colModelPed1_specific, {0, 0, 1}, 1.0f, kPedMin, {0.35f, 0.35f, 1.25f});
    // All six sit at the ped's origin until BuildSpecificPedCollision places them.
    for (CColSphere& s : gSpecificSpheres) s.Set(r, CVector(), kPed, 0);
    Spheres(ms_colModelPed1_specific, Data<6>(), gSpecificSpheres, kSpecificSpheres);

    // A body lying along y: the spheres run from y -0.75 to 0.95 and their underside, 0.1 - 0.35,
    // meets the box's floor at -0.25.
    Bounds(ms_colModelPedGroundHit, {0, 0, 0}, 2.0f, {-0.4f, -1.0f, -0.25f}, {0.4f, 1.2f, 0.5f});
    gGroundHitSpheres[0].Set(0.35f, {0.0f, -0.4f, 0.1f}, kPed, 4);
    gGroundHitSpheres[1].Set(0.35f, {0.0f, -0.1f, 0.1f}, kPed, 1);
    gGroundHitSpheres[2].Set(0.35f, {0.0f, 0.25f, 0.1f}, kPed, 0);
    gGroundHitSpheres[3].Set(0.3f, {0.0f, 0.65f, 0.1f}, kPed, 6);
    Spheres(ms_colModelPedGroundHit, Data<7>(), gGroundHitSpheres, 4);

    Bounds(ms_colModelProp, {0, 0, 0}, 0.9f, {-0.6f, -0.6f, -0.6f}, {0.6f, 0.6f, 0.6f});
    gPropSpheres[0].Set(0.35f, CVector(), kPanel, 0);
    Spheres(ms_colModelProp, Data<8>(), gPropSpheres, 1);

    Bounds(ms_colModelSecondaryProp0, {-1.3f, 0.747161f, 1.25356f}, 1.46f, {-1.37f, 0, 0}, {-1.26f, 1.3f, 2.50715f});
    // Each row has room for two boxes; a count of 1 keeps the second out of the model.
    gSecondaryBoxes[0][0].Set({-1.4f, 0, 0}, {-1.2f, 1.35f, 2.50715f}, kPanel, 0);
    Boxes(ms_colModelSecondaryProp0, Data<9>(), gSecondaryBoxes[0], 1);

    Bounds(ms_colModelSecondaryProp1, {1.3f, 0.7f, 1.25356f}, 1.46f, {1.23f, 0, 0}, {1.37f, 1.3f, 2.50715f});
    gSecondaryBoxes[1][0].Set({1.2f, 0, 0}, {1.4f, 1.35f, 2.50715f}, kPanel, 0);
    Boxes(ms_colModelSecondaryProp1, Data<10>(), gSecondaryBoxes[1], 1);

    Bounds(ms_colModelSecondaryProp2, {0, 0.747161f, 1.25356f}, 1.46f, {-0.109f, 0, 0}, {0.109f, 1.49426f, 2.50715f});
    gSecondaryBoxes[2][0].Set({-0.045f, 0, 0}, {0.045f, 1.49426f, 2.50715f}, kPanel, 0);
    Boxes(ms_colModelSecondaryProp2, Data<11>(), gSecondaryBoxes[2], 1);

    Bounds(ms_colModelSecondaryProp3, {0, 0.7f, 1.3f}, 2.0f, {-1.34f, -0.1f, -0.1f}, {1.34f, 1.34f, 2.57f});
    // Two upright boxes with a gap between them from x -1.173 to 1.185. A single box over the
    // whole width would close it.
    gSecondaryBoxes[3][0].Set({-1.3f, 0, 0}, {-1.173f, 1.262f, 2.546f}, kPanel, 0);
    gSecondaryBoxes[3][1].Set({1.185f, 0, 0}, {1.29f, 1.29f, 2.546f}, kPanel, 0);
    Boxes(ms_colModelSecondaryProp3, Data<12>(), gSecondaryBoxes[3], 2);

    Bounds(ms_colModelSecondaryProp4, {0.673f, 0.763f, 0.85f}, 1.6f, {0.546f, 0, -0.2f}, {0.755f, 1.524f, 1.864f});
    gSecondaryBoxes[4][0].Set({0.546f, 0, -0.2f}, {0.755f, 1.524f, 1.864f}, kPanel, 0);
    Boxes(ms_colModelSecondaryProp4, Data<13>(), gSecondaryBoxes[4], 1);

    Bounds(ms_colModelSecondaryProp5, {0, 0.5f, 1.4f}, 1.5f, {-1.1f, -0.1f, 0}, {1.0f, 1.1f, 2.5f});
    gSecondaryBoxes[5][0].Set({-1.0f, 0, 0}, {-0.8f, 1.0f, 2.4f}, kPanel, 0);
    gSecondaryBoxes[5][1].Set({0.8f, 0, 0}, {1.0f, 1.0f, 2.4f}, kPanel, 0);
    Boxes(ms_colModelSecondaryProp5, Data<14>(), gSecondaryBoxes[5], 2);
}

// Example: a ped at (10, 0, 0) with heading pi/2 and a limb at (10, 1, 1). The offset is (0, 1,
// 1), s is -1 and c is 0, so the local centre is (1, 0, 1). Heading is in radians, and both arrays
// must hold six entries.
void CTempColModels::BuildSpecificPedCollision(const CVector& position, float heading,
                                               const CVector centres[kSpecificSpheres],
                                               const float radii[kSpecificSpheres]) {
    // World space into the ped's frame: translate by -position, then turn
    // about z by -heading.
    const float s = std::sin(-heading), c = std::cos(-heading);
    int farthest = 0;
    // Below any squared length, so the first sphere is taken even when its centre lies at the
    // origin.
    float farthestSqr = -1.0f;
    for (int i = 0; i < kSpecificSpheres; ++i) {
        const CVector rel = centres[i] - position;
        const CVector local(c * rel.x - s * rel.y, s * rel.x + c * rel.y, rel.z);
        gSpecificSpheres[i].Set(radii[i], local, kPed, 0);
        const float d = local.MagnitudeSqr();
        if (d > farthestSqr) {
            farthestSqr = d;
            farthest = i;
        }
    }
    // The distance to the farthest centre plus that sphere's own radius: 1.5 away with radius 0.2
    // gives 1.7.
    const float reach = std::sqrt(farthestSqr) + gSpecificSpheres[farthest].GetRadius();
    CColModel& m = ms_colModelPed1_specific;
    m.m_boundingSphere.Set(reach, CVector());
    m.m_boundingBox.Set({-reach, -reach, 0.0f}, {reach, reach, reach});
    // Attached again on each build, so the volumes are in place even if Initialise has not run.
    Data<6>().m_pSpheres = gSpecificSpheres;
    Data<6>().m_numSpheres = kSpecificSpheres;
    m.m_pColData = &Data<6>();
}

void CTempColModels::SetupSpecificPedCollision(CPed* ped) {
    // The shared model then keeps the limbs of whichever ped was built last.
    if (ped == nullptr) return;
    // The ped model's own fight collision record, else the default one: six
    // (joint, radius) pairs.
    const FightCollisionButes* butes = nullptr;
    if (const CBaseModelInfo* info = CModelInfo::GetModelInfo(ped->m_nModelIndex)) {
        // The record is looked up under "Fighting", then by the model's name hash. The cast below
        // is unchecked and rests on the class name passed to Find.
        ActionTreeName path[2] = {ActionTreeName("Fighting"), ActionTreeName::FromKey(info->m_nameHash)};
        butes = static_cast<const FightCollisionButes*>(
            GlobalButes::Find(ActionTreeNamePath(2, path), FightCollisionButes::m_MembersClassName));
    }
    if (butes == nullptr) butes = FightCollisionButes::s_pFightCollisionButes;
    int joints[kSpecificSpheres];
    float radii[kSpecificSpheres];
    // Used when there is neither a model record nor a default one: joint -1 names no bone, and the
    // radius is the standard ped radius.
    for (int i = 0; i < kSpecificSpheres; ++i) {
        joints[i] = -1;
        radii[i] = ms_PedSphereRadius;
    }
    if (butes != nullptr) {
        const int fromButes[kSpecificSpheres] = {butes->m_nBone0, butes->m_nBone1, butes->m_nBone2,
                                                 butes->m_nBone3, butes->m_nBone4, butes->m_nBone5};
        const float radiiFromButes[kSpecificSpheres] = {butes->m_fRadius0, butes->m_fRadius1, butes->m_fRadius2,
                                                        butes->m_fRadius3, butes->m_fRadius4, butes->m_fRadius5};
        for (int i = 0; i < kSpecificSpheres; ++i) {
            joints[i] = fromButes[i];
            radii[i] = radiiFromButes[i];
        }
    }
    // A limb without a joint matrix (no skeleton, or a joint outside it)
    // sits at the ped's position.
    CVector centres[kSpecificSpheres];
    for (int i = 0; i < kSpecificSpheres; ++i) {
        const CMatrix* joint = ped->m_pAnimInstance != nullptr ? ped->m_pAnimInstance->GetJointMatrix(joints[i])
                                                              : nullptr;
        // Joint positions are taken as world space, because the build subtracts the ped's
        // position. The fallback therefore ends up at local (0, 0, 0).
        centres[i] = joint != nullptr ? joint->pos : ped->GetPosition();
    }
    BuildSpecificPedCollision(ped->GetPosition(), ped->GetHeading(), centres, radii);
}
