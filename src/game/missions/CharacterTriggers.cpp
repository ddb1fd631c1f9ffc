#include "game/missions/CharacterTriggers.h"

#include "base/Trace.h"

void CharacterTriggers::Update() {
    MARROWFEN_TRACE("CharacterTriggers::Update");
}

void CharacterTriggers::ShutDown() {}

void CharacterTriggers::AddCharacterTrigger(int model, int areaCode, const CVector& position, float, float,
                                            const char*, const char*, int, int, int, bool, int, int, const char*,
                                            const char*, bool, int mission, bool, int, ActionNode*) {
    MARROWFEN_TRACE("CharacterTriggers::AddCharacterTrigger", model, areaCode, position.x, position.y, mission);
}

void CharacterTriggers::RemoveCharacterTrigger(int areaCode, const CVector& position) {
    MARROWFEN_TRACE("CharacterTriggers::RemoveCharacterTrigger", areaCode, position.x, position.y);
}
