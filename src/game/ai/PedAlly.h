#pragma once
// A ped's place in an ally chain.
#include "game/world/References.h"

class CPed;

// interim(game/ai): only the two partner links, set by whoever pairs the
// peds; recruiting, following, morale and the HUD entries come with the AI.
class PedAlly {
public:
    // Has a follower.
    bool IsAllyLeader() const { return m_pAllyFollower != nullptr; }
    // Has a leader.
    bool IsAllyFollower() const { return m_pAllyLeader != nullptr; }
    // Led by a player.
    bool IsAllyOfPlayer() const;

    RefPtr<CPed> m_pAllyLeader;
    RefPtr<CPed> m_pAllyFollower;
};
