#pragma once
// The rats' squeaks: up to ten loops that follow running rats near the
// listener (the façade's rat check adds those within 10 m and removes the
// others), silent while a rat stands still, and the squeak of a dying rat.
#include <cstdint>

class CEntity;
class SFXItem;

class RatLoopQueue {
public:
    static constexpr int kMaxRats = 10;
    static constexpr int kReach = 10;

    static void AddRatLoopItem(CEntity* rat);
    static void RemoveRatLoopItem(const CEntity* rat);
    static bool RatLoopExists(const CEntity* rat);
    static int FindFreeRatLoopSlot();
    static int Count();
    static void Clear();
    static void ServiceRatQueue();
    // The rat died: one "RatDie" where it lies, and its loop ends.
    static void HandleDeath(CEntity* rat, bool flag);
    // The loop's sound of a rat (null none).
    static SFXItem* RatSound(const CEntity* rat);

    static void RatUpdateProc(float distance, float approach, CEntity* host, SFXItem* item);
};
