/*
 * Answers the collision queries between models, swept spheres and lines with no hit: the counting
 * functions return 0 and the testing ones false. The parameters are unnamed and unread, so contact
 * points, fractions and counts passed by pointer or reference stay as the caller set them.
 */
#include "game/world/Collision.h"

// The int reference is not written, so a caller that adds up contacts over several calls finds its
// total unchanged.
int CCollision::ProcessColModels(const CMatrix&, const CColModel&, const CMatrix&, const CColModel&, CColPoint*,
                                 CColPoint*, float*, int&, int) {
    return 0;
}
int CCollision::ProcessColModels(const CMatrix&, const CColModel&, const CMatrix&, const CColModel&, CColPoint*,
                                 CColPoint*, float*) {
    return 0;
}
bool CCollision::ProcessColModelsLines(const CMatrix&, const CColModel&, const CMatrix&, const CColModel&,
                                       CColPoint*, float*) {
    return false;
}
bool CCollision::ProcessColModelsNew(const CMatrix&, const CMatrix&, const CColModel&, const CMatrix&,
                                     const CMatrix&, const CColModel&, CColPoint*, bool, bool, bool, bool, bool,
                                     int, CEdgeDetection*, bool) {
    return false;
}
// The contact and the fraction are left alone, so a caller may read them only after a true result.
bool CCollision::ProcessSweptSphere(const CVector&, const CVector&, float, const CMatrix&, const CColModel&,
                                    CColPoint&, float&, int, int, bool) {
    return false;
}
bool CCollision::ProcessLineOfSight(const CColLine&, const CMatrix&, const CColModel&, CColPoint&, float&, int,
                                    bool) {
    return false;
}
bool CCollision::TestLineOfSight(const CColLine&, const CMatrix&, const CColModel&, int, bool) { return false; }
bool CCollision::ProcessVerticalLine(const CColLine&, const CMatrix&, const CColModel&, CColPoint&, float&, int,
                                     int, CStoredCollPoly*) {
    return false;
}
bool CCollision::IsStoredPolyStillValidVerticalLine(const CVector&, float, CColPoint&, CStoredCollPoly*) {
    return false;
}
