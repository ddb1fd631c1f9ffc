// Handles as scripts pass them with an entity type: objects by slot, vehicles
// by pool handle, peds by id, the player by type alone.
#include <gtest/gtest.h>

#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/physics/Object.h"
#include "game/script/ScriptEntities.h"
#include "game/vehicles/Automobile.h"
#include "game/world/World.h"

namespace {

TEST(ScriptEntityHandles, EachTypeReadsItsOwnHandle) {
    CPools::Initialise();
    auto* walker = new CPed(static_cast<unsigned int>(-1), 1);
    auto* rider = new CPed(static_cast<unsigned int>(-1), 1);
    auto* player = new CPed(static_cast<unsigned int>(-1), 1);
    auto* van = new CAutomobile();
    auto* crate = new CObject();
    g_Controller0Ped = player;
    rider->SetVehicle(van);
    rider->m_bInVehicle = true;
    const unsigned vanHandle = static_cast<unsigned>(CPools::ms_pVehiclePool->GetIndex(van));
    const unsigned crateHandle = static_cast<unsigned>(CPools::GetObjectIndex(crate));

    struct Case {
        unsigned handle;
        int type;
        bool noPeds;
        CEntity* entity;
    };
    const Case cases[] = {
        {crateHandle, 0, false, crate},
        {(crateHandle & ~0xFFu) | 0x7Fu, 0, false, crate},  // the reuse count is not compared
        {vanHandle, 1, false, van},
        {walker->GetUniqueId(), 2, false, walker},
        {walker->GetUniqueId(), 2, true, nullptr},
        {rider->GetUniqueId(), 2, false, van},  // a ped in a vehicle: the vehicle
        {12345u, 3, false, player},             // the player: the handle is ignored
        {walker->GetUniqueId(), 4, false, nullptr},
        {999u, 2, false, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetEntity(c.handle, static_cast<EntityTypeEnum>(c.type), c.noPeds, false), c.entity) << c.handle << " type " << c.type;

    delete crate;
    EXPECT_EQ(GetEntity(crateHandle, kScriptObject, false, false), nullptr) << "a free slot names nothing";
    rider->SetVehicle(nullptr);
    g_Controller0Ped = nullptr;
    delete van;
    delete player;
    delete rider;
    delete walker;
}

}  // namespace
