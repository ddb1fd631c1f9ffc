/*
 * Stores the threat and tags the objective with its own kind.
 */
#include "game/ai/FleeObjective.h"

FleeObjective::FleeObjective(CPed* owner, CEntity* threat) : Objective(owner, kKind), m_pThreat(threat) {}
