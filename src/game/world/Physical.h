#pragma once
// The physical entity: an entity that moves by its own linear and angular
// speeds. Forces change the speeds through the mass and the turn mass; a
// non-static physical entity is kept in the world's moving list.
#include "base/Vector.h"
#include "game/world/Entity.h"
#include "game/world/EntryInfoNode.h"

class CPtrNode;

// interim(game/world): the speed integration, gravity, air resistance, the
// rest test, the sector lists by entry-info nodes, the collision step and
// the constructor's flags and static matrix come with the physical entity;
// only the speeds, the mass properties, the two forces and the moving list
// exist yet.
class CPhysical : public CEntity {
public:
    CPhysical() = default;
    ~CPhysical() override { RemoveFromMovingList(); }

    // move speed += force / mass
    void ApplyMoveForce(float x, float y, float z);
    void ApplyMoveForce(const CVector& f) { ApplyMoveForce(f.x, f.y, f.z); }
    // turn speed += ((point - rotated centre of mass) x force) / turn mass;
    // the point is a world offset from the entity's position.
    void ApplyTurnForce(float fx, float fy, float fz, float px, float py, float pz);
    void ApplyTurnForce(const CVector& force, const CVector& point) {
        ApplyTurnForce(force.x, force.y, force.z, point.x, point.y, point.z);
    }
    void AddToMovingList();
    void RemoveFromMovingList();

    CVector m_vecMoveSpeed;
    CVector m_vecTurnSpeed;
    float m_fMass = 0.0f;
    float m_fTurnMass = 0.0f;
    CVector m_vecCentreOfMass;
    CPtrNode* m_pMovingListNode = nullptr;
    // interim(game/world): the fields objects use, named as the physical
    // entity names them: the time of the last collision or accepted hit
    // (ms), the frames a static entity has rested, the two physics flag
    // bytes (A 0x40 gravity).
    uint32_t m_nLastCollisionTime = 0;
    uint8_t m_nStaticFrames = 0;
    uint8_t m_nPhysicsFlagsA = 0;
    uint8_t m_nPhysicsFlagsB = 0;
    CEntryInfoList m_entryInfoList;
};

// The physical part of an entity of a physical class (vehicles, peds,
// objects, accessories), chosen by its type bits; null for any other, also
// for null. Whether it counts as physical is its flag 53.
CPhysical* GetEntityAsPhysical(CEntity* e);
