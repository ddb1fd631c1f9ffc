#pragma once
// The gait maths of the motion track: keeping walk cycles of different
// lengths in phase by their foot-down markers, choosing and mixing the two
// gait entries around a direction of travel, raising foot-down events and
// turning the move direction at a limited rate.
#include "base/Vector.h"

// The four cycle markers of a gait, seconds into its animation: 1 the right
// foot down, 3 the left foot down.
struct GaitMarkers {
    float m[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// Lowers every marker above the length to the length.
void checkGait(float length, GaitMarkers& markers);
// The time in a target cycle (length L2, markers q) matching time t of a
// reference cycle (length L, markers p): aligned at markers 1 and 4 and
// stretched linearly in between. A time beyond the reference length is
// passed through; so is any time of a cycle without length.
float GaitMatch2(float t, float L, GaitMarkers p, float L2, GaitMarkers q);
// The same on cycle fractions relative to marker 1 (u, p4', q4'), before q1
// is added back.
float GaitMatch2Normalized(float u, float p4, float q4);
// A phase 0 to 1 as a time of the cycle: 0 at marker 1, 0.5 at marker 3.
float CycleTimeNormalize2CycleTime(float phase, float length, float p1, float p3);
// f when a >= c; the linear step from e at b to f at c; e below b.
float GetInterpolated2(float a, float b, float c, float e, float f);
float PhaseRange(float a, float b, float c, float e, float f);

// The angle of the move direction from the facing, 0 to 2π, growing to the
// right (clockwise seen from above).
float calcMoveDirectionAngle(const CVector& move, const CVector& facing);
// The plane rotation by a (counter-clockwise for a > 0).
CVector RotatePlanar(const CVector& v, float a);
// The move direction turned towards the target by at most maxTurn radians
// (a zero direction takes the target at once).
CVector TurnMoveDirection(const CVector& current, const CVector& target, float maxTurn);

// The two gait entries enclosing a direction angle, from count entries of
// ascending angles: lower the last whose angle is at most the direction
// (entry 0 when none), upper the first above it, wrapping to entry 0; -1
// when there is a single entry.
struct GaitPair {
    int lower = 0;
    int upper = -1;
    float mix = 0.0f;  // the upper entry's share, 0 to 1
};
GaitPair ChooseGaitEntries(const float* angles, int count, float directionAngle);
// The same for speed bands, each given by its lower bound: lower the band
// with the highest bound at most the speed (entry 0 when none), upper the
// band with the next higher bound (-1 above the last; no wrap).
GaitPair ChooseSpeedBands(const float* bounds, int count, float speed);

// Whether a cycle going from last to now passed marker m (wrapping when
// now is below last).
bool GaitMarkerCrossed(float last, float now, float m);
