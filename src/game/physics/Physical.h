#pragma once
// The physical entity: an entity that moves by its own linear and angular
// speeds. Forces change the speeds through the mass and the turn mass; the
// world pass integrates them, sweeps the collision model along the move
// and reports what it touched. A non-static physical entity is kept in the
// world's moving list and in every sector list its bound square covers.
#include <cstdint>

#include "base/Matrix.h"
#include "base/Vector.h"
#include "game/world/Entity.h"
#include "game/world/EntryInfoNode.h"
#include "game/world/References.h"

class CColModel;
class CColPoint;
class CPtrList;
class CPtrNode;
class CSpawner;

class CPhysical : public CEntity {
public:
    // Entity flags by index that the physical step reads or writes.
    static constexpr int kEfRestSuspendPed = 5;    // a ped's rest test is off
    static constexpr int kEfRestSuspend = 6;       // no rest test; cleared by a shift
    static constexpr int kEfControlled4 = 4;       // cleared every frame
    static constexpr int kEfShifted = 7;
    static constexpr int kEfRecordsCollisions = 8;
    static constexpr int kEfControlled9 = EF_CONTROLLED9;  // cleared every frame
    static constexpr int kEfCollidedThisFrame = 12;
    static constexpr int kEfHitFixed = 24;
    static constexpr int kEfHoldUntilHit = 37;
    static constexpr int kEfNoBikeProjectiles = 56;
    static constexpr int kEfCollidesWithoutFlag1 = 57;

    // Physics flags A.
    static constexpr uint8_t kPfaSkipGroundProbe = 0x08;
    static constexpr uint8_t kPfaIgnoresImpulses = 0x20;
    static constexpr uint8_t kPfaGravity = 0x40;
    static constexpr uint8_t kPfaInLiquid = 0x80;
    // Physics flags B.
    static constexpr uint8_t kPfbLanded = 0x08;
    static constexpr uint8_t kPfbFrozen = 0x80;

    static constexpr float kGravity = 0.008f;
    static constexpr int kMaxCollisionRecords = 6;
    static constexpr uint8_t kMaxStaticFrames = 10;

    CPhysical();
    ~CPhysical() override;

    bool IsType(short id) const override { return id == GetCPhysical() || CEntity::IsType(id); }
    bool IsPhysical() const override { return true; }
    CVector GetMoveSpeed() const override { return m_vecMoveSpeed; }
    float GetMass() const override { return m_fMass; }
    static short GetCPhysical();
    static bool IsStaticType(short id) { return id == GetCPhysical() || id == GetCEntity(); }

    void Add() override;
    void Remove() override;
    CRect GetBoundRect() override;
    void ProcessControl() override;
    void ProcessShift(bool) override;

    // Appended virtual interface, in slot order.
    virtual bool GetUsesSimpleIntegration() const { return false; }
    virtual float GetGravityForce() const { return kGravity; }
    virtual void ApplyGravity();
    virtual void ApplyMoveSpeed();
    virtual void ApplyTurnSpeed();
    virtual void SetOldMat(const CMatrix&) const {}
    virtual CMatrix GetOldMat() const;
    // Number of contacts of this entity swept from `from` to its current
    // matrix with the other at its current matrix; the nearest in out.
    virtual int ProcessEntityCollision(CMatrix& from, CEntity* other, CColPoint* out, bool skipPedsAgainstPeds);

    // Sector lists and the moving list.
    void RemoveAndAdd();
    void AddToMovingList() override;
    void RemoveFromMovingList() override;
    CRect GetBoundRectIncludingMoveSpeed();

    // Speeds and forces.
    CVector GetSpeed(float x, float y, float z) const;
    CVector GetSpeed(const CVector& offset) const { return GetSpeed(offset.x, offset.y, offset.z); }
    // move speed += force / mass
    void ApplyMoveForce(float x, float y, float z);
    void ApplyMoveForce(const CVector& f) override { ApplyMoveForce(f.x, f.y, f.z); }
    // turn speed += ((point - rotated centre of mass) x force) / turn mass;
    // the point is a world offset from the entity's position.
    void ApplyTurnForce(float fx, float fy, float fz, float px, float py, float pz);
    void ApplyTurnForce(const CVector& force, const CVector& point) override {
        ApplyTurnForce(force.x, force.y, force.z, point.x, point.y, point.z);
    }
    float GetPlanarVelocity() const;
    void ApplyAirResistance();

    // The strongest damaging hit of the frame.
    void SetDamagedPieceRecord(unsigned short piece, float impulse, CEntity* by, const CVector& normal);
    void FlushDamagedPieceRecord();

    // The collision step (PhysicalCollision.cpp).
    bool ProcessCollisionSectorList(CMatrix& from, CPtrList* lists, CColPoint* out, bool skipPedsAgainstPeds,
                                    bool withPeds);
    bool ProcessCollisionSectorSingleList(CMatrix& from, CPtrList& list, CColPoint* out, bool skipPedsAgainstPeds);
    bool ProcessPedCombatSpheres(const CMatrix& from, const CMatrix& to, CColModel& model, const CMatrix& pedMatrix,
                                 CColModel& pedModel, CColPoint* out);
    void ProcessRotationForSweptSphere(CMatrix& from, CColPoint& point, bool);
    void AddCollisionRecord(CEntity* other, CColPoint* point, float angle);
    static void G_AddCollisionRecord(CEntity* a, CEntity* b, CColPoint* point, float angle);
    bool GetHasCollidedWith(CEntity* e) const;
    void RemoveRefsToEntity(CEntity* e) override;
    static void PlayShutterLightEffect(CEntity* light);
    static bool SwitchOffCollisionBetweenProjectileAndBike(CEntity* vehicle, CEntity* projectile);

    // Impulse and spring rules (PhysicalImpulse.cpp).
    bool ApplyCollision(CPhysical* other, CColPoint& point, float& impulseA, float& impulseB, bool flattenDownward,
                        float moveScale, float turnScale);
    bool ApplyCollision(CColPoint& point, float& impulse, float moveScale, float turnScale, CVector* offset);
    bool ApplySpringCollision(float k, CVector& dir, CVector& point, float ratio, float bias);
    bool ApplySpringCollisionAlt(float k, CVector& dir, CVector& point, float ratio, float bias, CVector& normal);
    bool ApplySpringDampening(float damping, CVector& dir, CVector& point, CVector& speed);
    static void ConvertDownwardContribution(CVector& v);

    // Bounce tuning of the shift.
    static float s_NormalPedElasticity;
    static float s_AlongPedElasticity;
    static float s_AddSpeedOfVerticalZ;
    static float s_AddSpeedNormal;
    static float s_AddSpeedVer;

    uint32_t m_nLastCollisionTime = 0;
    CVector m_vecMoveSpeed;
    CVector m_vecTurnSpeed;
    CVector m_vecAverageMoveSpeed;
    CVector m_vecAverageTurnSpeed;
    float m_fTimeScale = 1.0f;
    // Scales the gravity the physical step applies (a worn mower sinks
    // heavier).
    float m_fGravityMult = 1.0f;
    float m_fMass = 0.0f;
    float m_fTurnMass = 0.0f;
    float m_fAirResistance = 0.0f;
    float m_fElasticity = 0.0f;
    float m_fBuoyancyConstant = 0.0f;
    CVector m_vecCentreOfMass;
    CEntryInfoList m_entryInfoList;
    CPtrNode* m_pMovingListNode = nullptr;
    uint8_t m_nStaticFrames = 0;
    uint8_t m_nNumCollisionRecords = 0;
    CEntity* m_aCollisionRecords[kMaxCollisionRecords] = {};
    float m_fDistanceMoved = 0.0f;
    float m_fDamageImpulse = 0.0f;
    RefPtr<CEntity> m_pDamageEntity;
    CVector m_vecDamageNormal;
    uint16_t m_nDamagedPiece = 0;
    CSpawner* m_pSpawner = nullptr;
    uint8_t m_nPhysicsFlagsA = 0;
    uint8_t m_nPhysicsFlagsB = 0;

private:
    // Set by the ground probe when no ground was found under the entity.
    bool m_bHeldOverHole = false;
    // The sector list of this entity's type, null for types kept in none.
    static CPtrList* ListFor(int type, int sector);
};

// The physical part of an entity of a physical class (vehicles, peds,
// objects, accessories), chosen by its type bits; null for any other, also
// for null. Whether it counts as physical is its flag 53.
CPhysical* GetEntityAsPhysical(CEntity* e);
