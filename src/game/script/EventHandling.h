#pragma once

class CPropAnim;

namespace EventHandling {
class EventTriggers {
public:
    // interim(game/script): the script event handlers come with the script
    // runtime.
    static void TriggerOnPropCreated(CPropAnim* prop) { (void)prop; }
};
}  // namespace EventHandling
