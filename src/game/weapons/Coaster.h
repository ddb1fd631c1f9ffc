#pragma once
// The fairground rides and the house of mirrors' carts: their moving parts
// travel far from their models' origins, so the render lists' visibility
// tests may drop them. The rides and carts near the camera that the normal
// pass did not draw are drawn here after the scene, with the player while
// he rides the coaster.

class CAtomic;
class CEntity;

class Coaster {
public:
    static constexpr int kNumRides = 3;  // 0 the coaster, 1 the squid ride, 2 the Ferris wheel
    static constexpr int kMaxFunhouseCarts = 8;
    static constexpr float kNearRangeSquared = 14400.0f;  // 120 m
    static constexpr int kHouseOfMirrorsArea = 37;

    // Which rides are within reach of the camera.
    static void Update();
    // Draws what the normal pass left out, then clears the frame's marks.
    static void Render();
    // A cart asks to be drawn this frame; past eight the last is replaced.
    static void FunhouseCartNeedsRendering(CEntity* cart);
    static void FunhouseCartWasRendered(CEntity* cart);
    // The player on the coaster, drawn though his own flags hide him.
    static void RenderDudesOnRides();
    // Centres an atomic's world bounding sphere on the given position.
    static CAtomic* SetSpherePosition(CAtomic* atomic, void* position);

    // The ride slot of a model, -1 for a model that is no ride.
    static int RideSlotOf(int model);
    // A prop of a ride model takes its slot while it lives.
    static void RegisterRide(CEntity* ride, int model);
    static void ForgetRide(const CEntity* ride);
    // The normal pass drew the ride.
    static void MarkRideRendered(const CEntity* ride);
    // Empties every slot and mark (tests and restarts).
    static void Clear();

    // The rides, null for an empty slot; each ride model has a socket named
    // "Camera" that the coaster camera rides on.
    static inline CEntity* g_Rides[kNumRides] = {};
    static inline bool g_RideRendered[kNumRides] = {};
    static inline bool m_NearRide[kNumRides] = {};
    static inline CEntity* m_FunhouseCarts[kMaxFunhouseCarts] = {};
    static inline bool m_FunhouseCartsNeedRendering[kMaxFunhouseCarts] = {};
    static inline int m_NumFunhouseCarts = 0;
};
