#pragma once
// interim(game/missions): character triggers.

#include "base/Vector.h"

class ActionNode;
class CPed;

class CharacterTriggers {
public:
    // interim(game/missions): no character triggers exist, so no ped is one.
    static bool IsPedTrigger(const CPed*) { return false; }
    static void Update();
    static void ShutDown();
    // interim(game/missions): character triggers are not kept; adding and
    // removing one (from a mission's character trigger track) names itself.
    static void AddCharacterTrigger(int model, int areaCode, const CVector& position, float heading, float radius,
                                    const char* startNode, const char* conversationFile, int attitude,
                                    int attitudeOperator, int radarIcon, bool blipFlag, int giftMenu, int gift,
                                    const char* acceptText, const char* refuseText, bool missionDisplay,
                                    int mission, bool movePeds, int weaponModel, ActionNode* idleAction);
    static void RemoveCharacterTrigger(int areaCode, const CVector& position);
};
