#pragma once
// The objective of running away from something: it only names the entity
// fled from, which the flee track and target selection read. It never
// completes by itself; the flee track's node ends the flight.
#include "game/ai/Objective.h"
#include "game/world/References.h"

class CEntity;

class FleeObjective : public Objective {
    AT_CLASS_ID(FleeObjective, Objective)
public:
    static constexpr ObjectiveEnum kKind = kObjectiveFlee;
    // threat may be null: a flight from nothing in particular.
    FleeObjective(CPed* owner, CEntity* threat);
    CEntity* GetThreat() const { return m_pThreat; }

    // Registered, so a deleted threat reads null.
    CEntityPtr m_pThreat;
};
