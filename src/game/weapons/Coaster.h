#pragma once
// interim(game/weapons): ride carts; nothing places a ride in the ride
// slots yet.

class CEntity;

class Coaster {
public:
    static void Update();
    static void Render();

    // The fairground rides, null for an empty slot; each ride model has a
    // socket named "Camera" that the coaster camera rides on.
    static constexpr int kNumRides = 3;
    static inline CEntity* g_Rides[kNumRides] = {};
};
