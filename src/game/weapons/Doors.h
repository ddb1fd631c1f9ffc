#pragma once
// interim(game/weapons): the door states; only the three flags kept under a
// trigger's name hash for doors without a prop exist.
#include <cstdint>
#include <map>

#include "base/Vector.h"

class CPed;
class CPropAnim;

class Doors {
public:
    static void Init();
    // interim(game/weapons): the door steps of the world pass only name
    // themselves.
    static void UpdateAfterPeds();
    static void UpdateAfterProps();
    // interim(game/weapons): doors keep no collision of their own yet;
    // switching it for the player or the other peds does nothing.
    static void TurnCollisionOnForPlayer(bool) {}
    static void TurnCollisionOffForPeds(bool) {}
    // interim(game/weapons): parallel doors are not kept yet; a ped walking
    // out through a door is not led and the door is only named (refused).
    bool AddParaDoor(CPed* ped, CPropAnim* door);
    // The footprint of one box of a door's secondary collision model in the
    // world, anticlockwise, for the peds' avoidance.
    struct ObstacleData {
        CVector2D m_centre;
        float m_fRadius = 0.0f;
        CVector2D m_corners[4];
    };
    // interim(game/weapons): not cached per door; the record is made again
    // on each call and holds until the next. Null when the door has no such box.
    static const ObstacleData* GetObstacleDataForDoor(const CPropAnim* door, int box);

    static Doors& GetInstance() {
        static Doors doors;
        return doors;
    }
    void SetOpened(uint32_t hash, bool on) { m_states[hash].opened = on; }
    bool GetOpened(uint32_t hash) const { return Find(hash).opened; }
    void SetLocked(uint32_t hash, bool on) { m_states[hash].locked = on; }
    bool GetLocked(uint32_t hash) const { return Find(hash).locked; }
    void SetLockedToPeds(uint32_t hash, bool on) { m_states[hash].lockedToPeds = on; }
    bool GetLockedToPeds(uint32_t hash) const { return Find(hash).lockedToPeds; }
    void Clear() { m_states.clear(); }

private:
    struct State {
        bool opened = false;
        bool locked = false;
        bool lockedToPeds = false;
    };
    State Find(uint32_t hash) const {
        auto it = m_states.find(hash);
        return it != m_states.end() ? it->second : State{};
    }
    std::map<uint32_t, State> m_states;
};
