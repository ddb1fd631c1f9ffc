#pragma once
// Query objects that collect the contacts of a simple shape (a capsule, a
// sphere, a sphere moving along a segment) with every collidable entity
// near it in the sector grid. A caller builds one on its stack, calls
// Process and reads the contacts. Each query keeps all its state (its visit
// marks, its sphere model, its capsule box) in itself, so queries may nest.
#include "base/Matrix.h"
#include "base/Vector.h"
#include "game/collision/ColModel.h"

class CEntity;
class CPtrList;
class CWorldScan;

// A segment with a radius.
class CCapsule {
public:
    CVector m_centre;
    CVector m_axis;  // unit start -> end; the raw difference for length 0
    CVector m_start;
    CVector m_end;
    float m_length = 0.0f;
    float m_radius = 0.0f;

    CCapsule() = default;
    CCapsule(const CVector& start, const CVector& end, float radius) { Create(start, end, radius); }
    void Create(const CVector& start, const CVector& end, float radius);
};

// A collision model of one sphere at the origin, owned by its holder.
class CQuerySphereModel {
public:
    explicit CQuerySphereModel(float radius);
    ~CQuerySphereModel();
    CQuerySphereModel(const CQuerySphereModel&) = delete;
    CQuerySphereModel& operator=(const CQuerySphereModel&) = delete;
    CColModel& Model() { return m_model; }

private:
    CColModel m_model;
    CColData m_data;
    CColSphere m_sphere;
};

class CapsuleCollisionQuery {
public:
    CapsuleCollisionQuery(const CCapsule& capsule, int flags, CColPoint* contacts, int maxContacts);
    ~CapsuleCollisionQuery() = default;
    int Process();
    void ProoneContacts(bool) {}

    CCapsule m_capsule;
    int m_flags;
    CVector m_boundCentre;
    float m_boundRadius = 0.0f;
    CColPoint* m_pContacts;
    int m_numContacts = 0;
    int m_maxContacts;
    CEntity** m_pCameraEntities = nullptr;
    int m_maxCameraEntities = 0;
    int m_numCameraEntities = 0;

private:
    void ProcessSectorList(CPtrList& list, const CWorldScan& scan);
};

class SphereCollisionQuery {
public:
    SphereCollisionQuery(const CVector& centre, float radius, int flags, CColPoint* contacts, int maxContacts);
    ~SphereCollisionQuery() = default;
    int Process();
    int ProcessEntity(CEntity* entity);

    CVector m_centre;
    float m_radius;
    CMatrix m_matrix;
    int m_flags;
    CColPoint* m_pContacts;
    int m_numContacts = 0;
    int m_maxContacts;

private:
    void ProcessSectorList(CPtrList& list, const CWorldScan& scan);
    void CollideWith(CEntity* entity);
    CQuerySphereModel m_sphereModel;
};

class SweptSphereCollisionQuery {
public:
    SweptSphereCollisionQuery(const CVector& from, const CVector& to, float radius, int flags, CColPoint* contact,
                              bool (*skip)(CEntity*), bool skipInvisible, bool pedSpecificModel, CEntity* ignore);
    ~SweptSphereCollisionQuery() = default;
    int Process();

    CEntity* m_pIgnore;
    CVector m_from;
    CVector m_to;
    float m_radius;
    int m_flags;
    CVector m_boundCentre;
    float m_boundRadius = 0.0f;
    CColPoint* m_pContact;
    int m_found = 0;
    float m_bestFraction = 3.4028235e38f;
    bool m_skipInvisible;
    bool m_pedSpecificModel;
    bool (*m_pSkip)(CEntity*);

private:
    void ProcessSectorList(CPtrList& list, const CWorldScan& scan, float reach);
};

// Contacts of a capsule with one entity's model placed by matrix; the
// number written (at most maxContacts).
int CCollision_CollideCapsuleColModel(CEntity* entity, CCapsule capsule, const CColModel& model,
                                      const CMatrix& matrix, CColPoint* contacts, int maxContacts);
bool CollideCapsuleSphere(const CCapsule& capsule, const CSphere& sphere, CColPoint& contact);
bool CollideCapsuleBox(const CCapsule& capsule, const CBox& box, const CMatrix& matrix, CColPoint& contact);
// The triangle is first tested against the capsule's box (grown by its
// radius); the second form is given that box.
bool CollideCapsuleTriangle(CCapsule capsule, CVector corners[3], CColPoint& contact);
bool CollideCapsuleTriangle(const CCapsule& capsule, const CVector corners[3], const CBox& capsuleBox,
                            CColPoint& contact);
bool CollideSpheres(const CVector& c1, float r1, const CVector& c2, float r2, CColPoint& contact);
void CalcContact(const CCapsule& capsule, const CVector& point, CColPoint& contact);
// The closest points of the segment p1..p2 and the box at c with rotation R
// (3 x 4, row-major, its columns the box axes) and the given sides.
void ClosestLineBoxPoints(const float p1[3], const float p2[3], const float c[3], const float R[12],
                          const float sides[3], float lineOut[3], float boxOut[3]);
