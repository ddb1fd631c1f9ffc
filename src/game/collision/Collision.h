#pragma once
// The collision tests: between two primitives (sphere, box, line, triangle),
// and between a whole model and another model, a line, a vertical probe or a
// moving sphere, placed in the world by matrices.
//
// Test... answers whether two volumes touch. Process... also fills a
// contact and keeps the best one: it succeeds only when its own value
// (the fraction along a line, or the squared distance for spheres) is
// strictly below the running value the caller passes, which it then lowers.
#include <cstdint>

#include "base/Matrix.h"
#include "base/Vector.h"
#include "game/collision/ColModel.h"

// How a swept contact was made, for the callers that want to know.
struct CEdgeDetection {
    uint8_t m_faceFlag = 0;  // the sweep test's face-contact flag
    uint8_t m_several = 0;       // more than one volume was struck
    uint8_t m_set = 0;
    CVector m_normal;
};

class CCollision {
public:
    // Query flags these tests read (the world queries read the rest).
    static constexpr int kSkipSeeThrough = 0x40;
    static constexpr int kSkipShootThrough = 0x100;
    static constexpr int kWalkableMesh = 0x200;
    // Volume mask bits.
    static constexpr int kVolSpheres = 0x1;
    static constexpr int kVolBoxes = 0x2;
    static constexpr int kVolTriangles = 0x8;

    static void Init();

    // Surface classes the line-of-sight filters use.
    static bool IsSeeThrough(int surface);
    static bool IsShootThrough(int surface);

    // Primitives, all in one space.
    static bool TestSphereBox(const CSphere& sphere, const CVector& min, const CVector& max);
    static bool ProcessSphereBox(const CColSphere& sphere, const CColBox& box, CColPoint& point, float& minDistSq);
    static bool ProcessSphereSphere(const CColSphere& a, const CColSphere& b, CColPoint& point, float& minDistSq);
    static bool TestSphereTriangle(const CColSphere& sphere, const CompressedVector* vertices,
                                   const CColTriangle* triangle);
    static bool ProcessSphereTriangle(const CColSphere& sphere, const CompressedVector* vertices,
                                      const CColTriangle* triangle, CColPoint& point, float& minDistSq);
    static bool TestLineBox(const CColLine& line, const CVector& min, const CVector& max);
    static bool TestLineBox(const CColLine& line, const CBox& box) { return TestLineBox(line, box.m_min, box.m_max); }
    static bool ProcessLineBox(const CColLine& line, const CColBox& box, CColPoint& point, float& minT);
    // A line of no length is a point: true when it lies in or on the sphere.
    static bool TestLineSphere(const CColLine& line, const CColSphere& sphere);
    static bool ProcessLineSphere(const CColLine& line, const CColSphere& sphere, CColPoint& point, float& minT);
    static bool TestLineTriangle(const CColLine& line, const CompressedVector* vertices, const CColTriangle* triangle);
    static bool ProcessLineTriangle(const CColLine& line, const CompressedVector* vertices,
                                    const CColTriangle* triangle, CColPoint& point, float& minT);
    // axisCase: 0/1 x dominant (positive/not), 2/3 y, 4/5 z.
    static void CalculatePlane(const CVector& v0, const CVector& v1, const CVector& v2, CVector& normal,
                               float* distance, unsigned char* axisCase);
    static void CalculatePlaneNormal(const CVector& v0, const CVector& v1, const CVector& v2, CVector& normal);
    // The point lies in the plane of the ordered corners; edges count inside.
    static bool PointInTriangleProjected(const CVector& v0, const CVector& v1, const CVector& v2, int axisCase,
                                         const CVector& p);
    static void ProcessLineLine(const CColLine& l1, const CColLine& l2, CVector* closest1, CVector* closest2);
    static float DistToLineSqr(const CVector& a, const CVector& b, const CVector& p);
    static float DistToLine(const CVector& a, const CVector& b, const CVector& p);
    static float DistToLine2D(const CVector& a, const CVector& b, const CVector& p);

    // Whole models. A model without data gives false or 0.
    //
    // Static contacts of A's spheres and lines against B. numSpherePoints is
    // the first free slot of spherePoints on entry and the new total on
    // return; the result is the number of sphere contacts added. Each
    // sphere of A keeps its own nearest contact. linePoints and lineDists
    // (one entry per line of A, fractions set by the caller) may be null
    // when A has no lines to test.
    static int ProcessColModels(const CMatrix& matA, const CColModel& modelA, const CMatrix& matB,
                                const CColModel& modelB, CColPoint* spherePoints, CColPoint* linePoints,
                                float* lineDists, int& numSpherePoints, int maxSpherePoints);
    static int ProcessColModels(const CMatrix& matA, const CColModel& modelA, const CMatrix& matB,
                                const CColModel& modelB, CColPoint* spherePoints, CColPoint* linePoints,
                                float* lineDists);
    static bool ProcessColModelsLines(const CMatrix& matA, const CColModel& modelA, const CMatrix& matB,
                                      const CColModel& modelB, CColPoint* linePoints, float* lineDists);
    // Earliest contact of A's spheres moving from the 0 to the 1 matrices
    // against B moving likewise; the contact's depth is the fraction.
    static bool ProcessColModelsNew(const CMatrix& matA0, const CMatrix& matA1, const CColModel& modelA,
                                    const CMatrix& matB0, const CMatrix& matB1, const CColModel& modelB,
                                    CColPoint* contact, bool firstSphereOnly, bool perSphereMotion,
                                    bool stopAtFirstKind, bool insideBoxFallback, bool skipPieces, int volumeMask,
                                    CEdgeDetection* edge, bool useTestNormal);
    // One sphere moving from `from` to `to` against a still model; the
    // contact's depth is the running best and is not reset.
    static bool ProcessSweptSphere(const CVector& from, const CVector& to, float radius, const CMatrix& matrix,
                                   const CColModel& model, CColPoint& contact, float& fraction, int flags,
                                   int volumeMask, bool useTestNormal);
    static bool ProcessLineOfSight(const CColLine& line, const CMatrix& matrix, const CColModel& model,
                                   CColPoint& contact, float& fraction, int flags, bool skipInvisible);
    static bool TestLineOfSight(const CColLine& line, const CMatrix& matrix, const CColModel& model, int flags,
                                bool skipInvisible);
    static bool ProcessVerticalLine(const CColLine& line, const CMatrix& matrix, const CColModel& model,
                                    CColPoint& contact, float& fraction, int flags, int volumeMask,
                                    CStoredCollPoly* poly);
    static bool IsStoredPolyStillValidVerticalLine(const CVector& position, float bottomZ, CColPoint& contact,
                                                   CStoredCollPoly* poly);
};
