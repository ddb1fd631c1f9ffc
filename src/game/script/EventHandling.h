#pragma once
#include "base/Trace.h"


class CObject;
class CPropAnim;

namespace EventHandling {
class EventTriggers {
public:
    // interim(game/script): the script event handlers come with the script
    // runtime.
    static void TriggerOnPropCreated(CPropAnim* prop) { (void)prop; }
    // interim(game/script): the broken-object event only names itself.
    static void TriggerOnObjectBroken(CObject* object) {
        (void)object;
        MARROWFEN_TRACE("EventTriggers::TriggerOnObjectBroken");
    }
};
}  // namespace EventHandling
