#include "game/flow/TrafficPopulationAnswers.h"

#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/ai/PedMemory.h"
#include "game/core/CameraService.h"
#include "game/core/ModelIndices.h"
#include "game/peds/AreaAmbientVehicleInfo.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedFlags.h"
#include "game/peds/PedModelsInfo.h"
#include "game/peds/PedUtil.h"
#include "game/peds/Population.h"
#include "game/peds/population/PopulationBuffers.h"
#include "game/script/Punish.h"
#include "game/vehicles/TrafficPopulation.h"
#include "game/vehicles/Vehicle.h"

namespace {

CPed* TrafficAsPed(const CEntity* e) { return GetEntityAsPed(const_cast<CEntity*>(e)); }

class TrafficPopulationAnswers final : public ITrafficPopulation {
public:
    bool StopPedProduction() const override { return CPopulation::GetStopPedProduction(); }
    bool RoomForAnotherAmbientPed() const override { return CPopulation::RoomForAnotherAmbientPed(); }
    int EvaluateAmbientVehicleModelRequest(int model) override {
        return CPopulation::EvaluateAmbientVehicleModelRequest(model);
    }
    int RandomDriverModel(int pedType, bool female) override {
        return CPopulation::GetRandomModelId(pedType, female ? GenderEnum::Female : GenderEnum::Male,
                                             CPedModelsInfo::kAnySize);
    }
    CEntity* CreatePedForBike(const CVector& at, int bikeModel) override {
        return GetPedAsEntity(CPopulation::CreatePedForBike(at, bikeModel));
    }
    CEntity* RequestPedForVehicle(int pedType, int model) override {
        // A police car's driver is whichever constable the population keeps
        // streamed. With none kept (by day the town wants no police on
        // foot) the constable who drives the police cars is asked for, as
        // the punishment system's police do, so that the car comes once he
        // has streamed in instead of never.
        if (model == -1 && pedType == PedTypeEnum::COP && !CPopulation::GetModelBuffer()->HasModelOfType(pedType))
            model = MI_TOCOP2 >= 0 ? MI_TOCOP2 : MI_TOCOP;
        return GetPedAsEntity(CPopulation::RequestPedForVehicle(pedType, model));
    }
    void SetAsleep(CEntity* e) override {
        if (CPed* ped = TrafficAsPed(e)) ped->m_PedFlags.Set(kPedFlagAsleep, true);
    }
    void WarpPedToVehicle(CEntity* e, CVehicle* vehicle) override {
        CPed* ped = TrafficAsPed(e);
        if (ped == nullptr) return;
        CPedUtil::WarpPedToVehicle(ped, vehicle);
        // A rider picks his way from the direction he means to go; one the
        // traffic has put on a bike rides on the way it faces along its
        // lane, not back against it.
        if (vehicle != nullptr && vehicle->IsBike()) {
            CVector ahead = vehicle->GetForwardVector();
            ahead.z = 0.0f;
            if (ahead.MagnitudeSqr() > 0.0f) {
                ahead.Normalize();
                ped->GetPedMemory()->m_vecWanderDirection = ahead;
            }
        }
    }
    bool IsInVehicle(const CEntity* e) const override {
        const CPed* ped = TrafficAsPed(e);
        return ped != nullptr && ped->IsInVehicle();
    }
    bool InCloseCombatWithPlayer(CEntity* e) const override {
        CPed* ped = TrafficAsPed(e);
        return ped != nullptr && CPopulation::InCloseCombatWithPlayer(ped);
    }
    bool PlayerIsMostWanted() const override {
        const CPed* wanted = Punish::GetMostWanted();
        return wanted != nullptr && wanted->IsPlayer();
    }
    bool TriggerVehicleNumbers(const CVector& at, int area, int period, CAmbientVehicleInfo& out) const override {
        const Trigger* nearest = nullptr;
        float best = 0.0f;
        const int count = g_TriggerManager.GetNTriggers();
        for (int i = 0; i < count; ++i) {
            const Trigger* trigger = g_TriggerManager.GetTrigger(i);
            if (trigger == nullptr || trigger->m_pAmbientVehicleInfo == nullptr || trigger->m_nAreaCode != area ||
                !trigger->IsPointWithin3D(at))
                continue;
            const float d = (trigger->m_vecPosition - at).Magnitude();
            if (nearest == nullptr || d < best) {
                nearest = trigger;
                best = d;
            }
        }
        if (nearest == nullptr) return false;
        out = nearest->m_pAmbientVehicleInfo->GetInfo(period);
        return true;
    }
    float CreationRange() const override { return CPopulation::GetRange(CPopulation::RANGE_VISIBLE_SPAWN_MAX); }
    bool PedIsVisible(const CVector& at) const override { return CPopulation::PedIsVisible(at); }
};

}  // namespace

ITrafficPopulation& GameTrafficPopulation() {
    static TrafficPopulationAnswers answers;
    return answers;
}
