#pragma once
// The rolling, turning and skidding of a ped on a skateboard, driven from
// the ped's frame through the managed loops. One slot: a second rider while
// it is held gets no sound.
#include <cstdint>
#include <string>

#include "base/Vector.h"
#include "game/core/SFXItem.h"

class CEntity;

// What the skateboard sound reads of its rider each frame.
struct SkateboarderState {
    CEntity* ped = nullptr;
    CVector position;
    CVector forward;
    CVector moveSpeed;
    // The turn speed about the vertical axis.
    float turnSpeed = 0.0f;
    float powerSlide = 0.0f;
    int surface = 0;
    bool player = false;
    bool inVehicle = false;
    // The riding reference is set.
    bool riding = false;
    // The power-slide control on pad 0 (players only).
    float slideControl = 1.0f;
};

class SkateboardSoundType {
public:
    void Init(CEntity* ped);
    void UpdateSkateboarder(const SkateboarderState& state);
    // The road and turn sounds' names for a surface and a turn value (turn
    // "" going straight).
    static void GetRoadSoundNames(int surface, float turnValue, std::string& road, std::string& turn);
    static void GetRoadSounds(int surface, uint32_t& road, uint32_t& turn, float turnValue);

    CEntity* m_pPed = nullptr;
    int m_nCountdown = 0;
    SFXItemPtr m_RoadLoop;
    SFXItemPtr m_SkidLoop;
    float m_fTurn = 0.0f;
    float m_fSpeed = 0.0f;
};

class SkateboardSoundMgr {
public:
    static void Update();
    static void UpdateSkateboarder(const SkateboarderState& state);
    static const SkateboardSoundType& Slot() { return Queue[0]; }
    static void Reset() { Queue[0] = SkateboardSoundType(); }

private:
    static inline SkateboardSoundType Queue[1];
};
