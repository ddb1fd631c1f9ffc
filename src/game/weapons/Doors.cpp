#include "game/weapons/Doors.h"

#include "base/Trace.h"

void Doors::Init() {
    MARROWFEN_TRACE("Doors::Init");
}

void Doors::UpdateAfterPeds() { MARROWFEN_TRACE("Doors::UpdateAfterPeds"); }
void Doors::UpdateAfterProps() { MARROWFEN_TRACE("Doors::UpdateAfterProps"); }
bool Doors::AddParaDoor(CPed* ped, CPropAnim* door) {
    MARROWFEN_TRACE("Doors::AddParaDoor", ped != nullptr, door != nullptr);
    return false;
}
