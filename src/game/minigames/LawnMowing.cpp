#include "game/minigames/LawnMowing.h"

#include "game/vehicles/Automobile.h"

namespace {

void MarkPair(CVehicle* mower) {
    if (mower != nullptr && mower->m_vehicleType == VEHICLE_TYPE_CAR) static_cast<CAutomobile*>(mower)->SetAs2PlayerMower(true);
}

}  // namespace

void PLawnMowing::Start(CVehicle* first, CVehicle* second) {
    if (first == nullptr || second == nullptr) return;
    MarkPair(first);
    MarkPair(second);
}
